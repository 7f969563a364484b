#include "host/gwhost_options.h"

#include <charconv>

namespace gw::gwhost {

namespace {
constexpr int kDemoSeconds = 8;
constexpr int kMaxSeconds = 24 * 3600;
} // namespace

std::string usage() {
    return "usage: gwhost [--target-dir DIR] [--settings DIR] [--run-dir DIR] [--demo]\n"
           "              [--seconds N] [--answer yes|no]\n"
           "  --target-dir DIR  the staged tree (plugins/, simulator/, languages/); default:\n"
           "                    the parent of this program's directory\n"
           "  --settings DIR    the settings directory handed to the plug-in; a demo\n"
           "                    novell.ini is written there when it has none\n"
           "  --run-dir DIR     where the plug-in and the service library are copied to\n"
           "                    and loaded from (default: a temporary directory)\n"
           "  --demo            run the lifecycle against the simulated service and stop\n"
           "  --seconds N       stop after N seconds (demo default: 8)\n"
           "  --answer yes|no   how question boxes are answered (default: no)\n";
}

bool parse_options(const std::vector<std::string> &args, Options &out, std::string &error) {
    out = Options{};
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        auto value = [&](std::string &v) {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                error = a + " needs a value";
                return false;
            }
            v = args[++i];
            return true;
        };
        if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (a == "--demo") {
            out.demo = true;
        } else if (a == "--target-dir") {
            if (!value(out.target_dir)) return false;
        } else if (a == "--settings") {
            if (!value(out.settings_dir)) return false;
        } else if (a == "--run-dir") {
            if (!value(out.run_dir)) return false;
        } else if (a == "--seconds") {
            std::string v;
            if (!value(v)) return false;
            int n = 0;
            auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            if (ec != std::errc() || end != v.data() + v.size() || n < 0 || n > kMaxSeconds) {
                error = std::string("--seconds takes a whole number from 0 to ") +
                        std::to_string(kMaxSeconds);
                return false;
            }
            out.seconds = n;
        } else if (a == "--answer") {
            std::string v;
            if (!value(v)) return false;
            if (v != "yes" && v != "no") {
                error = "--answer takes yes or no";
                return false;
            }
            out.answer = v == "yes";
        } else {
            error = std::string("unknown option ") + a;
            return false;
        }
    }
    return true;
}

std::optional<int> run_seconds(const Options &o) {
    if (o.seconds) return o.seconds;
    if (o.demo) return kDemoSeconds;
    return std::nullopt;
}

} // namespace gw::gwhost
