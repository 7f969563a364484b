/*
 * Turns the command line into an Options value and supplies the usage text. parse_options goes
 * through the words from left to right, letting an option that needs a value consume the next
 * word, and checks which options go together only after the last word, so their order does not
 * matter. A failure returns false with a message in `error`, and printing is left to the caller.
 */
#include "host/gwhost_options.h"

#include <charconv>

namespace gw::gwhost {

namespace {
// One day, 86400 seconds; the limit itself is accepted, and the error message quotes it.
constexpr int kMaxSeconds = 24 * 3600;
} // namespace

// Written by hand, so an option added to parse_options has to be added here as well.
std::string usage() {
    return "usage: gwhost [--target-dir DIR] [--settings DIR] [--run-dir DIR] [--service DIR]\n"
           "              [--demo [--interactive] | --script FILE | --seconds N]\n"
           "              [--answer yes|no] [--trace]\n"
           "  --target-dir DIR  the staged tree (plugins/, simulator/, languages/); default:\n"
           "                    the parent of this program's directory\n"
           "  --settings DIR    the settings directory handed to the plug-in; a demo\n"
           "                    novell.ini is written there when it has none\n"
           "  --run-dir DIR     where the plug-in and the service library are copied to\n"
           "                    and loaded from (default: a temporary directory)\n"
           "  --service DIR     take the service library from DIR (the vendor's nmenv1)\n"
           "                    in place of the simulated service\n"
           "  --demo            run the demo session against the simulated service\n"
           "  --interactive     with --demo: leave the prompt to the user after the login\n"
           "  --script FILE     run the commands of FILE, then stop\n"
           "  --seconds N       only let the plug-in run for N seconds, then stop\n"
           "  --trace           also print every request of the plug-in, one line each\n"
           "  --answer yes|no   how question boxes are answered (default: no)\n";
}

bool parse_options(const std::vector<std::string> &args, Options &out, std::string &error) {
    // Clears whatever an earlier call left. After a failure `out` holds the options read up to
    // that point, so it is meant for use only when the result is true.
    out = Options{};
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        // Captures the loop index by reference, so taking a value also moves the loop past it. A
        // missing or empty next word fails; one that looks like an option is taken as it stands,
        // so "--script --demo" names a script "--demo".
        auto value = [&](std::string &v) {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                error = a + " needs a value";
                return false;
            }
            v = args[++i];
            return true;
        };
        if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad word later on still makes the whole call fail.
            out.help = true;
        } else if (a == "--demo") {
            out.demo = true;
        } else if (a == "--interactive") {
            out.interactive = true;
        } else if (a == "--trace") {
            out.trace = true;
        } else if (a == "--script") {
            if (!value(out.script)) return false;
        } else if (a == "--service") {
            if (!value(out.service_dir)) return false;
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
            // from_chars stops at the first character that does not fit, so the end test is what
            // refuses "10s". A number too large for int shows in `ec`, and "-5" parses but fails
            // the range test.
            if (ec != std::errc() || end != v.data() + v.size() || n < 0 || n > kMaxSeconds) {
                error = std::string("--seconds takes a whole number from 0 to ") +
                        std::to_string(kMaxSeconds);
                return false;
            }
            // Being optional, a given 0 stays distinct from no --seconds at all, which the count
            // of modes below depends on.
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
    if (out.interactive && !out.demo) {
        error = "--interactive goes with --demo";
        return false;
    }
    // Each mode given adds 1: "--demo --seconds 0" makes 2 and is refused, while none at all makes
    // 0 and passes. A script name cannot be empty once given, so a non-empty one means --script
    // was used.
    if (out.demo + !out.script.empty() + out.seconds.has_value() > 1) {
        error = "choose one of --demo, --script and --seconds";
        return false;
    }
    return true;
}

// Empty when --seconds was not given, so the caller must check before using the number.
std::optional<int> run_seconds(const Options &o) { return o.seconds; }

} // namespace gw::gwhost
