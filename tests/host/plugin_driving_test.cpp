// Driving a plug-in: loading a module and its lifecycle, the callbacks the
// host calls, and calls back into the plug-in from inside host_send.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include "host/host_os.h"
#include "host/temp_dir.h"
#include "host/test_host.h"

namespace {

using gw::testing::Call;
using gw::testing::TempDir;
using gw::testing::TestHost;

// Drives plug-in code through TestHost in two ways: as a module loaded from disk, and as a
// callback linked into the test. The module test walks the lifecycle in order and then judges it
// by the messages the plug-in sent back. The callback test nests requests: a hook on one request
// invokes the plug-in, which sends further requests before the first is answered.
std::string fake_plugin_path() {
    auto dir = std::filesystem::path(gw::testing::executable_path()).parent_path();
#if defined(_WIN32)
    return (dir / "fake_plugin.dll").string();
#else
    return (dir / "libfake_plugin.so").string();
#endif
}

TEST(PluginDriving, LoadedModuleRunsItsLifecycleAgainstTheHost) {
    TestHost host;
    TempDir settings, language;
    std::string error;
    ASSERT_TRUE(host.load(fake_plugin_path(), &error)) << error;
    // The settings path goes in without its trailing separator and the language path with it; the
    // plug-in must be given both with one.
    host.set_directories(settings.path().string(), language.dir());
    host.set_sections({std::nullopt, "Friends", "Work"});
    EXPECT_EQ(host.settings_directory(), settings.dir()); // separator added

    EXPECT_EQ(host.plugin_version(), 2);
    EXPECT_EQ(host.call_main("informationRequest"), 1);
    EXPECT_STREQ(host.info().name, "Fake");
    auto update = host.last("pluginInformationUpdate");
    ASSERT_TRUE(update);
    EXPECT_EQ(update->str("name"), "Fake");
    EXPECT_EQ(update->str("settings"), settings.dir());
    EXPECT_EQ(update->str("language"), language.dir());
    EXPECT_EQ(update->plugin_id, "fake-plugin");
    EXPECT_EQ(update->str("id"), "fake-plugin");

    EXPECT_EQ(host.call_main("load"), 0);
    EXPECT_EQ(host.call_main("start"), 0);
    // Both queued deliveries are gone after one pump although it returns 1, so its result is not
    // the number of entries taken off the queue.
    EXPECT_EQ(host.pending_deliveries(), 2u);
    EXPECT_EQ(host.pump(), 1u);
    EXPECT_EQ(host.pending_deliveries(), 0u);
    EXPECT_EQ(host.call_main("languageChange"), 0);
    EXPECT_EQ(host.call_main("stop"), 0);
    EXPECT_EQ(host.call_main("unload"), 0);

    std::vector<std::string> texts;
    std::vector<std::thread::id> threads;
    // The messages are compared by position, so the order of the lifecycle calls above is part of
    // the test: the sections text follows the directories and the thread's message, the echo
    // follows, and languageChange adds the last.
    for (const Call &c : host.calls("messageReceive")) {
        texts.push_back(c.str("text"));
        threads.push_back(c.thread);
    }
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[0], "dirs " + settings.dir() + " " + language.dir());
    EXPECT_EQ(texts[1], "from a thread");
    EXPECT_NE(threads[1], std::this_thread::get_id());
    EXPECT_EQ(threads[0], std::this_thread::get_id());
    EXPECT_EQ(texts[2], "sections start,0,Friends,Work");
    EXPECT_EQ(texts[3], "echo 0:bob:42");
    EXPECT_EQ(threads[3], std::this_thread::get_id());
    EXPECT_EQ(texts[4], "language " + language.dir());
    // The plug-in has to give back the number it was handed at registration; TestHost starts those
    // at 1000.
    EXPECT_EQ(host.last("eventsStatusUnregister")->num("registration"), 1000);
    host.unload_module();
    EXPECT_FALSE(host.loaded());
}

TEST(PluginDriving, ModulesThatCannotServeAreRefused) {
    TestHost host;
    TempDir dir;
    ASSERT_TRUE(gw::testing::write_file(dir.path() / "not-a-module.dll", "plain text"));
    const std::string cases[] = {
        (dir.path() / "missing.dll").string(), (dir.path() / "not-a-module.dll").string(),
        "fake_plugin.dll", // relative: never through a search order
    };
    for (const auto &path : cases) {
        std::string error;
        EXPECT_FALSE(host.load(path, &error)) << path;
        EXPECT_FALSE(error.empty()) << path;
        EXPECT_FALSE(host.loaded());
    }
    // The answer 0 is also what a successful start gives, so only loaded() can tell the two apart.
    EXPECT_EQ(host.call_main("start"), 0); // nothing loaded: nothing called
}

// The callbacks of a plug-in linked into the test.
int GW_CDECL menu_callback(int a, int b, char *event, void *record, void *user_data) {
    // The host's answer to a request made from inside the host's own call.
    WindowRecord w{};
    w.record_size = sizeof w;
    // The outer connectionAdd is still in progress here. A host that held a plain lock while
    // running its hooks would hang on this call.
    int window = TestHost::host_send(nullptr, const_cast<char *>("messageOpen"), &w);
    MessageRecord m{};
    m.record_size = sizeof m;
    // With the arguments the test passes, this becomes "menu-open 0 demo 1": event, sum, user
    // data, and the number of the window just opened.
    std::string text = std::string(event) + " " + std::to_string(a + b) + " " +
                       static_cast<const char *>(user_data) + " " + std::to_string(window);
    m.text = text.data();
    // The entry's kind travels in the window field merely so that the test can read it back from
    // the recorded call.
    m.window_id = static_cast<MenuEntry *>(record)->kind;
    return TestHost::host_send(nullptr, const_cast<char *>("messageReceive"), &m);
}

TEST(PluginDriving, HooksMayCallBackIntoThePluginFromInsideHostSend) {
    TestHost host;
    std::vector<std::string> heard;
    host.set_listener([&](const Call &c) { heard.push_back(c.event); });
    host.on("connectionAdd", [](const Call &call, void *record) -> std::optional<int> {
        auto *r = static_cast<ConnectionRecord *>(record);
        EXPECT_EQ(call.num("conn"), r->connection_id);
        char who[] = "demo";
        return TestHost::invoke(r->menu->callback, "menu-open", r->menu, who) + 40;
    });
    host.set_answer("messageReceive", 2);

    MenuEntry root{};
    root.kind = MENU_KIND_ROOT;
    root.callback = menu_callback;
    ConnectionRecord r{};
    r.record_size = sizeof r;
    r.connection_id = 3;
    r.menu = &root;
    // The callback returns the answer to its messageReceive, set to 2, and the hook adds 40.
    EXPECT_EQ(TestHost::host_send(nullptr, const_cast<char *>("connectionAdd"), &r), 42);

    // Calls are recorded in order of arrival, so the outer one comes first, whereas the listener
    // hears each call once it is answered and so gets the outer one last.
    auto calls = host.calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].event, "connectionAdd");
    EXPECT_EQ(calls[0].answer, 42);
    EXPECT_EQ(calls[1].event, "messageOpen");
    EXPECT_EQ(calls[1].answer, 1);
    EXPECT_EQ(calls[2].str("text"), "menu-open 0 demo 1");
    EXPECT_EQ(calls[2].num("window"), MENU_KIND_ROOT);
    // Inner calls are answered first.
    EXPECT_EQ(heard, (std::vector<std::string>{"messageOpen", "messageReceive", "connectionAdd"}));

    // A hook for every event, and removing hooks.
    host.on("*", [](const Call &, void *) -> std::optional<int> { return 9; });
    host.on("connectionAdd", {});
    host.on("messageReceive", {});
    EXPECT_EQ(TestHost::host_send(nullptr, const_cast<char *>("connectionAdd"), &r), 9);
    host.on("*", {});
    EXPECT_EQ(TestHost::host_send(nullptr, const_cast<char *>("connectionAdd"), &r), 0);
}

} // namespace
