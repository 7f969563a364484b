// Conference handles that cross a boundary: the shared refs that keep a
// window's handle alive while another thread uses it, and the invitations
// whose handle travels to the worker and to the host and back.
#include <gtest/gtest.h>

#include "host/temp_dir.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/command_conversation_invitations.h"
#include "engine/command_strings.h"
#include "engine/conference_handles.h"
#include "engine/engine.h"
#include "engine/registry.h"
#include "engine/service_library.h"
#include "host/test_host.h"
#include "hostapi/host_api.h"
#include "hostapi/host_callbacks.h"
#include "settings/language.h"
#include "settings/settings_file.h"
#include "ui/conference_invite.h"

namespace {

// ---- a service that only records what is done with conferences -----------

std::mutex g_mutex;
// Filled by the fake service calls below in the order they are made, so a test can check order as
// well as number. It is guarded by g_mutex and emptied by SetUp.
std::vector<std::string> g_calls; // "leave 0x10", "release 0x10", ...

// The handle is written in decimal, so handle(16) passed to fake_leave is recorded as "leave 16",
// the same text that call("leave", 16) builds for the comparison.
void note(const char *what, NMCONFERENCE c) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_calls.push_back(std::string(what) + " " + std::to_string(reinterpret_cast<intptr_t>(c)));
}
// Returns a copy made under the lock, so a test compares a snapshot and not a vector that may
// still grow.
std::vector<std::string> calls() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_calls;
}
std::string call(const char *what, intptr_t handle) {
    return std::string(what) + " " + std::to_string(handle);
}

// Leaves the handle as it is, because the release that follows a leave still needs it.
NMERR NM_CALL fake_leave(NMCONFERENCE *c, const char *) {
    note("leave", *c);
    return 0;
}
NMERR NM_CALL fake_release(NMCONFERENCE *c) {
    // Recorded before the pointer is cleared; the other way round each release would be logged as
    // 0.
    note("release", *c);
    *c = nullptr;
    return 0;
}
NMERR NM_CALL fake_reject(NMCONFERENCE *c) {
    note("reject", *c);
    return 0;
}
NMERR NM_CALL fake_join(NMCONFERENCE c, int) {
    note("join", c);
    return 0;
}

// Turns a small number into a handle that points at nothing. This works only because the fakes
// treat handles as numbers and never follow them.
NMCONFERENCE handle(intptr_t value) { return reinterpret_cast<NMCONFERENCE>(value); }

// Allocates with malloc because the handler under test takes ownership of the string. The extra
// byte carries the terminating zero, so even an empty echo is a valid one-byte block.
char *heap(const std::string &s) {
    char *p = static_cast<char *>(std::malloc(s.size() + 1));
    std::memcpy(p, s.c_str(), s.size() + 1);
    return p;
}

using gw::testing::host_path;

class ConferenceHandles : public ::testing::Test {
  protected:
    void SetUp() override {
        api = gw::failing_service_api();
        api.NMLeaveConference = fake_leave;
        api.NMReleaseConference = fake_release;
        api.NMRejectConference = fake_reject;
        api.NMJoinConference = fake_join;
        gw::set_service_api(&api);
        gw::set_host_send(gw::testing::TestHost::send_function());
        gw::LoadLanguage(host_path(GW_LANGUAGE_DIR).c_str());
        gw::reset_profiles_for_start();
        std::lock_guard<std::mutex> lock(g_mutex);
        g_calls.clear();
    }
    void TearDown() override {
        gw::set_conference_invite_presenter(nullptr);
        gw::release_all_pending_invitations();
        {
            gw::RegistryLock lock;
            for (gw::ConferenceEntry *e : gw::conferences())
                gw::remove_conference(e);
        }
        for (const auto &c : host.calls("messageMenuAdd"))
            if (auto *t = static_cast<MenuTarget *>(c.ptr("menu.target"))) {
                MenuEntry *holder = gw::new_menu_entry();
                holder->target = t;
                gw::free_menu_tree(holder);
            }
        gw::engine_reset_for_start();
        gw::set_host_send(nullptr);
        gw::set_service_api(nullptr);
    }

    gw::ServiceApi api;
    gw::testing::TestHost host;
};

TEST_F(ConferenceHandles, TheLastCopyGivesTheReferenceBackOnce) {
    using Ref = gw::ConferenceRef;
    struct Case {
        const char *what;
        std::function<void()> run;
        std::vector<std::string> expected;
    } cases[] = {
        {"copies share one reference",
         [] {
             Ref first = Ref::adopt(handle(16));
             Ref second = first, third = first;
             first.reset();
             second.reset();
             EXPECT_TRUE(calls().empty()) << "released while a copy is held";
             EXPECT_EQ(third.get(), handle(16));
         },
         {call("release", 16)}},
        {"one copy asks to leave, another goes last",
         [] {
             Ref entry = Ref::adopt(handle(16));
             Ref in_use = entry;
             entry.leave_on_release();
             entry.reset();
             EXPECT_TRUE(calls().empty());
         },
         {call("leave", 16), call("release", 16)}},
        {"a declined invitation",
         [] { Ref::adopt(handle(32)).reject_on_release(); },
         {call("reject", 32), call("release", 32)}},
        {"no handle, nothing to give back",
         [] {
             Ref none = Ref::adopt(nullptr);
             EXPECT_FALSE(none);
             none.leave_on_release();
         },
         {}},
        {"dropped under the registry lock: given back once it is let go",
         [] {
             gw::RegistryLock lock;
             Ref::adopt(handle(48)).leave_on_release();
             EXPECT_TRUE(calls().empty()) << "service called under the registry lock";
         },
         {call("leave", 48), call("release", 48)}},
        {"copies dropped on many threads at once",
         [] {
             Ref shared = Ref::adopt(handle(64));
             std::vector<std::thread> threads;
             for (int t = 0; t < 8; ++t)
                 threads.emplace_back([copy = shared]() mutable {
                     for (int i = 0; i < 1000; ++i) {
                         Ref again = copy;
                         again.reset();
                     }
                 });
             shared.reset();
             for (std::thread &t : threads)
                 t.join();
         },
         {call("release", 64)}},
    };
    for (const Case &k : cases) {
        {
            std::lock_guard<std::mutex> lock(g_mutex);
            g_calls.clear();
        }
        k.run();
        EXPECT_EQ(calls(), k.expected) << k.what;
    }
}

// What the invitation dialog was asked to show.
std::vector<gw::ConferenceInvitePrompt> g_prompts;
// The presenter is set as a plain function, so the prompts go into a vector at file level, which
// the test clears before use.
void record_prompt(const gw::ConferenceInvitePrompt &p) { g_prompts.push_back(p); }

TEST_F(ConferenceHandles, OnlyPendingInvitationsOfThatConnectionReachTheUser) {
    gw::ConnectionPtr c = gw::create_connection("demo", "demo", "srv", "8300");
    gw::ConnectionPtr other = gw::create_connection("demo2", "demo2", "srv", "8300");
    gw::add_pending_invitation(c->id, handle(4096));
    g_prompts.clear();
    gw::set_conference_invite_presenter(record_prompt);

    const std::string id = std::to_string(c->id);
    struct Case {
        std::string echo;
        bool shown;
    } cases[] = {
        {id + ":" + gw::escape_field("Bob: the builder") + ":4096", true},
        {id + ":bob:4097", false},                             // a handle nobody raised
        {std::to_string(other->id) + ":bob:4096", false},      // another connection's
        {std::to_string(other->id + 50) + ":bob:4096", false}, // no such connection
        {id + ":bob", false},                                  // not three parts
        {"garbage", false},
        {"", false},
    };
    for (const Case &k : cases) {
        size_t before = g_prompts.size();
        // The handler owns the string: under the sanitizers a leak or a
        // double free shows here.
        EXPECT_EQ(gw::handle_open_conference_ask(heap(k.echo)), 0);
        EXPECT_EQ(g_prompts.size(), before + (k.shown ? 1 : 0)) << k.echo;
    }
    EXPECT_EQ(gw::handle_open_conference_ask(nullptr), 0);
    ASSERT_EQ(g_prompts.size(), 1u);
    // The inviter's name arrives whole, colon included, and is decoded for display.
    EXPECT_EQ(g_prompts[0].ids, id + ":4096");
    EXPECT_EQ(g_prompts[0].text, "Bob: the builder invites you to a conversation.");
    EXPECT_FALSE(g_prompts[0].always_accept);
    EXPECT_TRUE(calls().empty()) << "an echo alone must not touch the conference";
}

// Follows two invitations on one connection to their two ends: 100 is declined and 200 accepted.
// An answer is the connection id and the handle with a colon between them.
TEST_F(ConferenceHandles, AnswersActOnceAndOnlyOnPendingInvitations) {
    gw::ConnectionPtr c = gw::create_connection("demo", "demo", "srv", "8300");
    const std::string id = std::to_string(c->id);
    gw::add_pending_invitation(c->id, handle(100));
    gw::add_pending_invitation(c->id, handle(200));

    // Forged or malformed answers do nothing.
    gw::accept_conference_invitation((id + ":300").c_str(), false);
    // The connection exists but 300 was never added to it, so neither answer may reach the
    // service.
    gw::decline_conference_invitation((id + ":300").c_str());
    gw::decline_conference_invitation("no colon");
    gw::accept_conference_invitation(nullptr, false);
    EXPECT_TRUE(calls().empty());

    // Declining rejects and releases, once.
    gw::decline_conference_invitation((id + ":100").c_str());
    // The first decline took 100 off the pending list, so this one finds nothing and the calls
    // stay at one reject and one release.
    gw::decline_conference_invitation((id + ":100").c_str());
    EXPECT_EQ(calls(), (std::vector<std::string>{call("reject", 100), call("release", 100)}));
    EXPECT_FALSE(gw::is_pending_invitation(c->id, handle(100)));

    // Accepting joins into a new group window and keeps the check box.
    gw::accept_conference_invitation((id + ":200").c_str(), true);
    EXPECT_EQ(calls().back(), call("join", 200));
    // The true passed with the acceptance ends up as 1 in the account's profile, not just in this
    // conversation.
    EXPECT_EQ(gw::profile_snapshot(*c->profile).always_accept_conf, 1);
    auto open = host.last("messageOpen");
    ASSERT_TRUE(open);
    EXPECT_EQ(open->str("name"), "Group Conversation");
    EXPECT_EQ(gw::pending_invitation_count(), 0u);
    // The handle belongs to the window now: closing it leaves and releases.
    auto close = gw::make_record<WindowRecord>();
    // The host's answer to messageOpen is the window id, and the close must carry the same id for
    // the plug-in to find the window.
    close.window_id = static_cast<int32_t>(open->answer);
    gw::testing::TestHost::invoke(&gw::medium_callback, "MEDIUM_windowClose", &close);
    EXPECT_EQ(calls(), (std::vector<std::string>{call("reject", 100), call("release", 100),
                                                 call("join", 200), call("leave", 200),
                                                 call("release", 200)}));
    // The registry is read under its lock, as in TearDown.
    gw::RegistryLock lock;
    EXPECT_TRUE(gw::conferences().empty());
}

TEST_F(ConferenceHandles, UnansweredInvitationsAreRejectedWhenTheirConnectionGoes) {
    gw::add_pending_invitation(7, handle(1));
    gw::add_pending_invitation(7, handle(1)); // reported twice: two references
    gw::add_pending_invitation(8, handle(2));
    // Still queued for the worker: never shown, so neither an echo nor an
    // answer finds it, and it is given back without a rejection.
    gw::hold_queued_invitation(7, gw::ConferenceRef::adopt(handle(3)));
    EXPECT_FALSE(gw::is_pending_invitation(7, handle(3)));
    EXPECT_FALSE(gw::claim_pending_invitation(7, handle(3)));
    EXPECT_FALSE(gw::take_queued_invitation(7, handle(1)));
    gw::release_pending_invitations(7);
    EXPECT_EQ(calls(),
              (std::vector<std::string>{call("reject", 1), call("release", 1), call("reject", 1),
                                        call("release", 1), call("release", 3)}));
    EXPECT_TRUE(gw::is_pending_invitation(8, handle(2)));
    gw::release_all_pending_invitations();
    EXPECT_EQ(calls().back(), call("release", 2));
    EXPECT_EQ(gw::pending_invitation_count(), 0u);
}

} // namespace
