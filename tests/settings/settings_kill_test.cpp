// A process killed in the middle of saving the settings file leaves the old
// file or the new one, whole: a child saves over and over, each save with
// every account in a new state, and is killed at a random point after a
// random number of finished saves.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "host/temp_dir.h"
#include "hostapi/plugin_state.h"
#include "settings/account_profile.h"
#include "settings/settings_file.h"
#include "settings/settings_values.h"

namespace {

using gw::AccountProfile;

constexpr int kAccounts = 400;

void set_round(int round) {
    for (int i = 0; i < kAccounts; ++i) {
        AccountProfile *p = gw::find_or_create_profile("user" + std::to_string(i));
        gw::with_profile(*p, [&](AccountProfile &q) {
            q.status_text = "round " + std::to_string(round) + std::string(100, '.');
            q.status = round;
        });
    }
}

// The round the file is whole for, or -1: every account there, all of one
// round, and the file exactly what that state writes.
int whole_round(const std::string &text) {
    std::vector<std::unique_ptr<AccountProfile>> owned;
    auto content = gw::read_settings_text(text, [&](const std::string &name) {
        owned.push_back(std::make_unique<AccountProfile>());
        owned.back()->username = name;
        return owned.back().get();
    });
    if (content.accounts.size() != static_cast<size_t>(kAccounts)) return -1;
    std::vector<AccountProfile> profiles;
    for (const auto &a : content.accounts)
        profiles.push_back(*a.profile);
    int round = profiles.front().status;
    for (const AccountProfile &p : profiles)
        if (p.status != round) return -1;
    auto no_password = [](const std::string &) { return std::optional<std::string>(); };
    return gw::format_settings(profiles, {}, no_password) == text ? round : -1;
}

TEST(SettingsDurability, AKillDuringSavesLeavesTheOldOrTheNewFileWhole) {
    gw::testing::TempDir dir{"gw-settings-kill"};
    gw::set_settings_directory(dir.dir());
    gw::reset_profiles_for_start();
    std::mt19937 rng(20240611);
    for (int trial = 0; trial < 100; ++trial) {
        SCOPED_TRACE(trial);
        set_round(0);
        gw::save_settings();
        // The child writes a byte before its first save and after each one.
        int events[2];
        ASSERT_EQ(pipe(events), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(events[0]);
            for (int round = 1;; ++round) {
                set_round(round);
                if (write(events[1], "s", 1) != 1) _exit(2);
                gw::save_settings();
            }
        }
        close(events[1]);
        int finished = std::uniform_int_distribution<int>(0, 3)(rng);
        for (int i = 0; i <= finished; ++i) {
            char c = 0;
            ASSERT_EQ(read(events[0], &c, 1), 1);
        }
        usleep(std::uniform_int_distribution<unsigned>(0, 5000)(rng));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        close(events[0]);

        int round = whole_round(gw::testing::read_file(dir.path() / "novell.ini"));
        EXPECT_GE(round, 0) << "the file is neither the old one nor a new one";
        EXPECT_GE(round, finished) << "a finished save was lost";
    }
    gw::reset_profiles_for_start();
    gw::set_settings_directory("");
}

} // namespace
