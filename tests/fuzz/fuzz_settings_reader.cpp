// The settings file reader and writer against each other. Input: the file's
// bytes. What was read is written back (every password as if its key were
// missing, so its stored text goes back unchanged); that file must read as
// the same accounts and kept sections, and write back the same bytes.
#include "settings/settings_values.h"

#include "fuzz_check.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace {

struct Read {
    std::unordered_map<std::string, std::unique_ptr<gw::AccountProfile>> owned;
    gw::SettingsContent content;
    std::vector<gw::AccountProfile> profiles; // in file order, unread passwords set
};

void read_into(Read &r, std::string_view text) {
    r.content = gw::read_settings_text(text, [&](const std::string &name) {
        auto &p = r.owned[name];
        if (!p) {
            p = std::make_unique<gw::AccountProfile>();
            p->username = name;
        }
        return p.get();
    });
    for (const gw::ReadAccount &a : r.content.accounts) {
        r.profiles.push_back(*a.profile);
        r.profiles.back().unread_password = a.stored_password;
    }
}

auto persisted(const gw::AccountProfile &p) {
    return std::tie(p.username, p.unread_password, p.server, p.port, p.section, p.echoed_name,
                    p.auto_connect, p.reconnect, p.reconnect_attempts, p.reconnect_seconds,
                    p.save_passwords, p.status, p.last_connect, p.status_text,
                    p.always_accept_conf);
}

std::string write(const Read &r) {
    return gw::format_settings(r.profiles, r.content.kept, [](const std::string &) {
        gw_fuzz::check(false, "no password is set in clear");
        return std::optional<std::string>();
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string_view text(reinterpret_cast<const char *>(data), size);
    Read first;
    read_into(first, text);
    std::string written = write(first);

    Read second;
    read_into(second, written);
    gw_fuzz::check(second.profiles.size() == first.profiles.size(), "accounts lost or gained");
    for (size_t i = 0; i < first.profiles.size(); ++i)
        gw_fuzz::check(persisted(second.profiles[i]) == persisted(first.profiles[i]),
                       "an account reads back differently");
    gw_fuzz::check(second.content.kept == first.content.kept, "kept sections differ");
    gw_fuzz::check(write(second) == written, "the file written back is not stable");
    return 0;
}
