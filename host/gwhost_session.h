// One run of the reference host: finds the staged plug-in, copies it with
// the service library into a run directory, prepares a settings directory,
// drives the plug-in's lifecycle and prints every request it makes.
#ifndef GW_HOST_GWHOST_SESSION_H
#define GW_HOST_GWHOST_SESSION_H

#include <chrono>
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

// Prints lines with the time since start and a marker of the thread ("ui"
// for the one that drives the plug-in, t1, t2, ... for others). Safe from
// any thread.
class Printer {
  public:
    explicit Printer(std::ostream &out);
    void line(const std::string &text);
    void line_from(std::thread::id thread, const std::string &text);

  private:
    std::mutex mutex_; // guards the stream and the thread names
    std::ostream &out_;
    std::chrono::steady_clock::time_point start_;
    std::thread::id ui_;
    std::map<std::thread::id, int> others_;
};

class Session;
// A console command; false leaves the command loop.
struct Command {
    std::string name;
    std::string arguments;
    std::string help;
    std::function<bool(Session &, const std::vector<std::string> &args)> run;
    // Fewer arguments than this print the usage instead of running.
    size_t min_args = 0;
};

class Session {
  public:
    Session(Options options, std::ostream &out);
    ~Session();
    // The whole run; the exit code. Commands are read from `in` when the run
    // has no fixed length.
    int run(std::istream &in);

    testing::TestHost &host() { return *host_; }
    Printer &printer() { return printer_; }
    const std::vector<Command> &commands() const { return commands_; }
    void add_command(Command c) { commands_.push_back(std::move(c)); }
    // Runs one command line; false when it asks to leave.
    bool execute(const std::string &line);
    // Lets the plug-in run on its own threads for a while, handing it what
    // it sent itself through the host.
    void wait_seconds(int seconds);
    void pump();

    // Set up by run(): where the plug-in and its settings live.
    const std::filesystem::path &run_dir() const { return run_dir_; }
    const std::filesystem::path &settings_dir() const { return settings_dir_; }

  private:
    bool prepare(std::string &error);
    int call(const char *event);
    void command_loop(std::istream &in);
    int answer_box(const char *text, const char *caption, unsigned style);

    Options options_;
    Printer printer_;
    std::vector<Command> commands_;
    std::unique_ptr<testing::TempDir> temp_run_, temp_settings_;
    std::filesystem::path run_dir_, settings_dir_, languages_dir_, plugin_copy_;
    std::unique_ptr<testing::TestHost> host_; // last member: goes first
};

// The commands every console host has (help, quit, wait, calls, boxes).
void add_basic_commands(Session &s);

} // namespace gw::gwhost

#endif
