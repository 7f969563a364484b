// The reference host: its command line, and whole runs against a staged
// tree holding the stand-in plug-in.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "host/gwhost_options.h"
#include "host/gwhost_session.h"
#include "host/host_os.h"
#include "host/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using gw::gwhost::Options;
using gw::gwhost::Session;
using gw::testing::TempDir;

// Checks the command line parser by rendering each result as one short string, then runs whole
// sessions in process against temporary directories. Most session tests build a StagedTree, take
// Options from it that name separate run and settings directories, and let the Session constructor
// and run do the rest. Commands come in through a string stream or a script file, and everything
// the session prints is read back from one output stream. The return value separates the outcomes:
// 0 for a completed run, 1 for a setup that was refused, 2 for a script that stopped at a bad
// line.
TEST(GwhostOptions, CommandLines) {
    const struct {
        std::vector<std::string> args;
        bool ok;
        // An "i" follows the demo digit for an interactive demo, and "-" stands for a value that
        // was not given. The script and service directory are appended only when there is a
        // script, so "--script f --service d" reads "0 - - ,, f d".
        const char *check; // what the parsed options show, as "demo seconds answer dirs"
    } cases[] = {
        {{}, true, "0 - - ,,"},
        {{"--demo"}, true, "1 - - ,,"},
        {{"--demo", "--interactive", "--trace"}, true, "1i - - ,,"},
        {{"--seconds", "3", "--answer", "yes"}, true, "0 3 yes ,,"},
        {{"--target-dir", "t", "--settings", "s", "--run-dir", "r"}, true, "0 - - t,s,r"},
        {{"--script", "f", "--service", "d"}, true, "0 - - ,, f d"},
        {{"--seconds"}, false, ""},
        {{"--seconds", "-1"}, false, ""},
        {{"--seconds", "5x"}, false, ""},
        {{"--answer", "maybe"}, false, ""},
        {{"--settings", ""}, false, ""},
        {{"--frobnicate"}, false, ""},
        {{"--interactive"}, false, ""},
        {{"--demo", "--script", "f"}, false, ""},
        {{"--script", "f", "--seconds", "1"}, false, ""},
    };
    for (const auto &c : cases) {
        // Serves twice: it names the failing case in messages, and the trace check at the end of
        // the loop searches it for "--trace".
        std::string joined;
        for (const auto &a : c.args)
            joined += a + " ";
        Options o;
        std::string error;
        ASSERT_EQ(gw::gwhost::parse_options(c.args, o, error), c.ok) << joined;
        if (!c.ok) {
            // A refused command line must come with a message. The options are not looked at then,
            // so what a failed parse leaves in them is unspecified here.
            EXPECT_FALSE(error.empty()) << joined;
            continue;
        }
        auto seconds = gw::gwhost::run_seconds(o);
        // For "--seconds 3 --answer yes" this builds "0", " ", "3", " ", "yes", " " and two bare
        // commas, giving "0 3 yes ,,". A new option that should be covered needs a place both here
        // and in every expected string.
        std::string shown = std::to_string(o.demo) + (o.interactive ? "i" : "") + " " +
                            (seconds ? std::to_string(*seconds) : "-") + " " +
                            (o.answer ? (*o.answer ? "yes" : "no") : "-") + " " + o.target_dir +
                            "," + o.settings_dir + "," + o.run_dir +
                            (o.script.empty() ? "" : " " + o.script + " " + o.service_dir);
        EXPECT_EQ(shown, c.check) << joined;
        EXPECT_EQ(o.trace, joined.find("--trace") != std::string::npos) << joined;
    }
}

using gw::testing::kPluginFileName;
using gw::testing::kServiceFileName;
#if defined(_WIN32)
// The module's name as it lies beside the test executable. StagedTree copies it under
// kPluginFileName, the name the session tests then expect in the run directory.
const char *const kFakePlugin = "fake_plugin.dll";
#else
const char *const kFakePlugin = "libfake_plugin.so";
#endif

// dist/<target> as the build stages it, with the stand-in plug-in.
struct StagedTree {
    TempDir root{"gwhost-target"};
    StagedTree() {
        fs::path bin = fs::path(gw::testing::executable_path()).parent_path();
        fs::create_directories(root.path() / "plugins");
        fs::create_directories(root.path() / "simulator");
        fs::create_directories(root.path() / "languages" / "English");
        fs::copy_file(bin / kFakePlugin, root.path() / "plugins" / kPluginFileName);
        // Plain text is enough because the tests only check that this file is found and copied;
        // its content is compared after the run.
        gw::testing::write_file(root.path() / "simulator" / kServiceFileName, "service library");
    }
    // Fills in only the three directories. Duration, script, service directory and trace are left
    // to the test, and the run and settings directories need not exist yet.
    Options options(const fs::path &run, const fs::path &settings) const {
        Options o;
        o.target_dir = root.path().string();
        o.run_dir = run.string();
        o.settings_dir = settings.string();
        return o;
    }
};

TEST(Gwhost, TimedRunCopiesThePluginAwayWritesSettingsAndRunsTheLifecycle) {
    StagedTree tree;
    TempDir work;
    fs::path run = work.path() / "run", settings = work.path() / "settings";
    Options o = tree.options(run, settings);
    // A timed run of zero seconds goes on to stop and unload by itself, which is why the empty
    // input stream is enough.
    o.seconds = 0;
    o.trace = true;
    std::ostringstream out;
    std::istringstream in;
    int rc = Session(o, out).run(in);
    std::string log = out.str();
    EXPECT_EQ(rc, 0) << log;

    // Plug-in and service library side by side in the run directory; the
    // staged plug-ins directory keeps only the plug-in.
    EXPECT_TRUE(fs::exists(run / kPluginFileName));
    EXPECT_EQ(gw::testing::read_file(run / kServiceFileName), "service library");
    EXPECT_FALSE(fs::exists(tree.root.path() / "plugins" / kServiceFileName));
    // No settings file existed before the run, so the session had to write the demo one.
    // ExistingSettingsAreKept covers the opposite case.
    EXPECT_EQ(gw::testing::read_file(settings / "novell.ini"), gw::gwhost::demo_settings());

    // Each text only has to occur somewhere; their order is not checked. The "ui]" and "t1]" parts
    // tell the threads apart: stop is called on the first, while the message "from a thread" comes
    // from another.
    for (const char *expected :
         {"plugin_version -> 2", "plugin_main informationRequest -> 1", "plugin_main start -> 0",
          "eventsStatusRegister", "-> 1000", "ui] plugin_main stop -> 0", "plugin_main unload -> 0",
          "t1] messageReceive", "text=\"from a thread\""})
        EXPECT_NE(log.find(expected), std::string::npos) << expected << "\n" << log;
    // The plug-in was handed the settings directory, with its separator.
    std::string settings_dir = settings.string() + static_cast<char>(fs::path::preferred_separator);
    // The space after the path pins its end, so a missing or doubled separator would make the
    // search fail.
    EXPECT_NE(log.find("dirs " + settings_dir + " "), std::string::npos) << log;
}

TEST(Gwhost, ExistingSettingsAreKept) {
    StagedTree tree;
    TempDir work;
    fs::create_directories(work.path() / "settings");
    const std::string mine = "[novell]\r\n[profile 0]\r\nusername=me\r\n";
    // The final comparison proves nothing unless the file was there before the run, hence the
    // assertion.
    ASSERT_TRUE(gw::testing::write_file(work.path() / "settings" / "novell.ini", mine));
    Options o = tree.options(work.path() / "run", work.path() / "settings");
    o.seconds = 0;
    std::ostringstream out;
    std::istringstream in;
    EXPECT_EQ(Session(o, out).run(in), 0) << out.str();
    EXPECT_EQ(gw::testing::read_file(work.path() / "settings" / "novell.ini"), mine);
}

TEST(Gwhost, RefusesRunsItCannotSetUp) {
    StagedTree tree;
    TempDir work, empty_target, damaged_target;
    fs::create_directories(damaged_target.path() / "plugins");
    gw::testing::write_file(damaged_target.path() / "plugins" / kPluginFileName, "not a library");
    // Three different obstacles to one result: a run directory that would overwrite the staged
    // tree, a target without a plug-in, and a plug-in file that exists but cannot be loaded. Each
    // case has its own settings directory.
    const struct {
        const char *what;
        Options options;
    } cases[] = {
        {"run directory is the plug-ins directory",
         tree.options(tree.root.path() / "plugins", work.path() / "s1")},
        {"no plug-in staged",
         [&] {
             // Starts from the good options and changes the target alone, so nothing else can
             // explain the refusal.
             Options o = tree.options(work.path() / "run2", work.path() / "s2");
             o.target_dir = empty_target.path().string();
             return o;
         }()},
        {"a damaged plug-in",
         [&] {
             Options o = tree.options(work.path() / "run3", work.path() / "s3");
             o.target_dir = damaged_target.path().string();
             return o;
         }()},
    };
    for (const auto &c : cases) {
        Options o = c.options;
        o.seconds = 0;
        std::ostringstream out;
        std::istringstream in;
        EXPECT_EQ(Session(o, out).run(in), 1) << c.what << "\n" << out.str();
        EXPECT_EQ(out.str().find("plugin_main"), std::string::npos) << c.what;
    }
    // Guards the first case: had the session copied before comparing the directories, the service
    // library would now lie among the staged plug-ins.
    EXPECT_FALSE(fs::exists(tree.root.path() / "plugins" / kServiceFileName));
}

TEST(Gwhost, CommandLoopRunsUntilQuitThenStops) {
    StagedTree tree;
    TempDir work;
    Options o = tree.options(work.path() / "run", work.path() / "settings");
    std::ostringstream out;
    o.trace = true;
    // With neither a duration nor a script, commands are read from this stream. The blank line,
    // the unknown command and "open" without a contact do not end the loop or change the return
    // value, unlike a bad line in a command file.
    std::istringstream in("help\n\nbogus\ncalls eventsStatusRegister\nopen\nquit\ncalls\n");
    EXPECT_EQ(Session(o, out).run(in), 0);
    std::string log = out.str();
    for (const char *expected :
         {"quit: stops the plug-in", "unknown command bogus",
          "eventsStatusRegister status=- display=-", "\n1 requests", "usage: open CONTACT"})
        EXPECT_NE(log.find(expected), std::string::npos) << expected << "\n" << log;
    // Nothing after quit runs (the second "calls" would list again); stop
    // follows it.
    size_t listed = log.find("\n1 requests\n");
    EXPECT_GT(log.find("plugin_main stop"), listed);
    // The first count line matches " requests\n" at listed + 2, so searching from listed + 10
    // skips it. The next match must be the tail of " host requests\n", five characters in, after "
    // host". A second listing from "calls" would put an earlier match in between.
    EXPECT_EQ(log.find(" requests\n", listed + 10), log.find(" host requests\n") + 5) << log;
}

// The dialog commands check their arguments before anything else; with no
// dialog to drive they say why.
TEST(Gwhost, DialogCommandsWithoutADialog) {
    StagedTree tree;
    TempDir work;
    Options o = tree.options(work.path() / "run", work.path() / "settings");
    std::ostringstream out;
    // The first three commands are well formed and get as far as looking for a dialog. The next
    // six are each malformed: a bad ID, an unknown action, a bad check value, an extra argument, a
    // missing one, and an ID of 0.
    std::istringstream in("dialogs\ndialog text 1011\ndialog click 1\n"
                          "dialog text x\ndialog frob 1\ndialog check 1031 maybe\n"
                          "dialog click 1 2\ndialog select 1032\ndialog text 0 a\nquit\n");
    EXPECT_EQ(Session(o, out).run(in), 0);
    std::string log = out.str();
    const std::string none = "no dialog is open";
    auto count = [&](const std::string &what) {
        size_t n = 0;
        for (size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count(none), 3u) << log;
    // One usage text beginning with these words serves every dialog command, so six bad commands
    // give six matches whichever action was meant.
    EXPECT_EQ(count("usage: dialog text ID"), 6u) << log;
}

// A command file stops at its first bad line, naming it; the plug-in is
// stopped and unloaded all the same.
TEST(Gwhost, CommandFileStopsAtABadLine) {
    StagedTree tree;
    const struct {
        const char *script;
        const char *shown;
    } cases[] = {
        {"# comment\n\nhelp quit\nfrobnicate now\nquit\n",
         "cmds.txt:4: unknown command frobnicate"},
        {"wait 0\nsend\nhelp\n", "cmds.txt:2: the script stops here"},
        {"wait soon\n", "usage: wait SECONDS"},
    };
    for (const auto &c : cases) {
        // A new directory for each script keeps the run and settings files of one case out of the
        // next, while the staged tree is shared.
        TempDir work;
        ASSERT_TRUE(gw::testing::write_file(work.path() / "cmds.txt", c.script));
        Options o = tree.options(work.path() / "run", work.path() / "settings");
        o.script = (work.path() / "cmds.txt").string();
        o.trace = true;
        std::ostringstream out;
        std::istringstream in;
        EXPECT_EQ(Session(o, out).run(in), 2) << c.script;
        std::string log = out.str();
        EXPECT_NE(log.find(c.shown), std::string::npos) << c.shown << "\n" << log;
        // This is text of the full help listing. "help quit" in the first script runs before the
        // bad line and does not print it, so a match could only come from a command that should
        // not have run.
        EXPECT_EQ(log.find("help: lists"), std::string::npos) << log; // nothing after it ran
        EXPECT_NE(log.find("plugin_main unload -> 0"), std::string::npos) << log;
    }
}

TEST(Gwhost, ServiceDirectoryWithoutTheLibraryIsRefused) {
    StagedTree tree;
    TempDir work, service;
    Options o = tree.options(work.path() / "run", work.path() / "settings");
    // The staged tree does hold a service library under simulator, so the refusal shows that a
    // directory given explicitly is not quietly replaced by that one.
    o.service_dir = service.path().string();
    o.seconds = 0;
    std::ostringstream out;
    std::istringstream in;
    EXPECT_EQ(Session(o, out).run(in), 1);
    EXPECT_NE(out.str().find(std::string("no service library ") + kServiceFileName),
              std::string::npos)
        << out.str();
}

} // namespace
