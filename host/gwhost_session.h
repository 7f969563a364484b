// One run of the reference host: finds the staged plug-in, copies it with
// the service library into a run directory, prepares a settings directory,
// drives the plug-in's lifecycle, shows what a user of the host would see
// and runs the user's commands (from the console or a command file).
#ifndef GW_HOST_GWHOST_SESSION_H
#define GW_HOST_GWHOST_SESSION_H

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/gwhost_options.h"
#include "host/host_model.h"
#include "host/service_control.h"
#include "host/temp_dir.h"
#include "host/test_host.h"

namespace gw::gwhost {

// Where a staged tree keeps what the host needs.
struct Layout {
    std::filesystem::path plugin;    // plugins/gwmessenger.dll | libgwmessenger.so
    std::filesystem::path simulator; // simulator/nmenv1.dll | libnmenv1.so
    std::filesystem::path languages; // languages/English
};
Layout layout_of(const std::filesystem::path &target_dir);
// The tree this program was staged into: the parent of its own directory.
std::filesystem::path default_target_dir();

// The demo account: user demo on the simulated server, connected at start.
std::string demo_settings();
// Writes the demo file as novell.ini into `dir` unless one is there.
bool ensure_settings(const std::filesystem::path &dir, std::string &error);

// Prints lines: plain ones (the view) and trace lines with the time since
// start and a marker of the thread ("ui" for the one that drives the
// plug-in, t1, t2, ... for others). Safe from any thread.
class Printer {
  public:
    explicit Printer(std::ostream &out);
    void line(const std::string &text);
    void line_from(std::thread::id thread, const std::string &text);
    void plain(const std::string &text);

  private:
    std::mutex mutex_; // guards the stream and the thread names
    std::ostream &out_;
    std::chrono::steady_clock::time_point start_;
    std::thread::id ui_;
    std::map<std::thread::id, int> others_;
};

class Session;

enum class Outcome { done, leave, usage };

// A command's arguments from `first` on, as one text with single blanks.
std::string join_arguments(const std::vector<std::string> &args, size_t first);

// A console command.
struct Command {
    std::string name;
    std::string arguments;
    std::string help;
    std::function<Outcome(Session &, const std::vector<std::string> &args)> run;
    // Fewer arguments than this print the usage instead of running.
    size_t min_args = 0;
};

class Session {
  public:
    Session(Options options, std::ostream &out);
    ~Session();
    // The whole run; the exit code (0 done, 1 the run could not be set up,
    // 2 a script stopped on a bad line). Commands are read from `in` when
    // the run has neither a script nor a fixed length.
    int run(std::istream &in);

    testing::TestHost &host() { return *host_; }
    HostModel &model() { return model_; }
    ServiceControl &service() { return service_; }
    Printer &printer() { return printer_; }
    const Options &options() const { return options_; }
    const std::vector<Command> &commands() const { return commands_; }
    void add_command(Command c) { commands_.push_back(std::move(c)); }
    const Command *find_command(const std::string &name) const;

    // Runs one command line.
    Outcome execute(const std::string &line);
    // A line of the host to its user.
    void say(const std::string &text);
    // True when the output shows terminal attributes (bold, colours).
    bool styled() const { return styled_; }
    // Lets the plug-in run on its own threads for a while, handing it what
    // it sent itself through the host.
    void wait_seconds(int seconds);
    void pump();
    // Waits until the plug-in has been quiet for a moment (it works on its
    // own threads after most requests); true when it made any request since
    // `mark`.
    bool settle(uint64_t mark);
    // Waits for a line of the view holding `text`, after the one the last
    // expectation matched; false when none came in time.
    bool expect(const std::string &text, std::chrono::milliseconds timeout);

    // The conversation the prompt belongs to (0: none).
    int current_window() const { return current_window_; }
    void set_current_window(int id) { current_window_ = id; }
    std::string prompt() const;

    // Set up by run(): where the plug-in and its settings live.
    const std::filesystem::path &run_dir() const { return run_dir_; }
    const std::filesystem::path &settings_dir() const { return settings_dir_; }

  private:
    bool prepare(std::string &error);
    int call(const char *event);
    void command_loop(std::istream &in);
    // Runs a command file; 0, or 2 when a line stopped it.
    int run_script(const std::filesystem::path &file, bool until_handover);
    void show(const ViewLine &line);
    void finish();
    int answer_box(const char *text, const char *caption, unsigned style);

    Options options_;
    Printer printer_;
    bool styled_ = false; // terminal attributes on the output
    std::vector<Command> commands_;
    std::unique_ptr<testing::TempDir> temp_run_, temp_settings_;
    std::filesystem::path run_dir_, settings_dir_, languages_dir_, plugin_copy_, service_copy_;
    int current_window_ = 0;
    mutable std::mutex view_mutex_; // guards view_ and expect_from_
    std::condition_variable view_changed_;
    std::vector<std::string> view_; // every line shown, plain
    size_t expect_from_ = 0;
    ServiceControl service_;
    HostModel model_;
    std::unique_ptr<testing::TestHost> host_; // last member: goes first
};

// The commands every console host has (help, quit, wait, expect, calls).
void add_basic_commands(Session &s);
// Where the demo's command file is staged: beside the program.
std::filesystem::path demo_script_path();

} // namespace gw::gwhost

#endif
