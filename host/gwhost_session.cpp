#include "host/gwhost_session.h"

#include "host/gwhost_commands.h"
#include "host/gwhost_dialog_commands.h"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <istream>
#include <optional>
#include <ostream>
#include <sstream>
#include <system_error>
#include <utility>
#include <vector>

#include "host/dialog_driver.h"
#include "host/host_os.h"
#include "host/line_input.h"
#include "host/message_box_hook.h"
#include "host/terminal_text.h"
#include "platform/platform.h"

namespace gw::gwhost {

namespace fs = std::filesystem;

namespace {

// The directories go to the host as text ending in a separator. A separator already there, of
// either kind, is kept, and an empty path stays empty.
std::string with_separator(const fs::path &p) {
    std::string s = p.string();
    if (!s.empty() && s.back() != '/' && s.back() != '\\')
        s += static_cast<char>(fs::path::preferred_separator);
    return s;
}

bool same_directory(const fs::path &a, const fs::path &b) {
    std::error_code ec;
    // Compares the directories themselves and not their spelling, so a link or a relative path to
    // the same place matches. A missing directory equals nothing.
    return fs::exists(a, ec) && fs::exists(b, ec) && fs::equivalent(a, b, ec);
}

std::vector<std::string> split_words(const std::string &line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

std::string trimmed(const std::string &line) {
    size_t begin = line.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return {};
    size_t end = line.find_last_not_of(" \t\r");
    return line.substr(begin, end - begin + 1);
}

constexpr auto kQuiet = std::chrono::milliseconds(300);
constexpr auto kMostSettle = std::chrono::seconds(3);

} // namespace

Layout layout_of(const fs::path &target_dir) {
    return {target_dir / "plugins" / testing::kPluginFileName,
            target_dir / "simulator" / testing::kServiceFileName,
            target_dir / "languages" / "English"};
}

fs::path demo_script_path() {
    fs::path exe = testing::executable_path();
    return exe.empty() ? fs::path("gwhost-demo.txt") : exe.parent_path() / "gwhost-demo.txt";
}

fs::path default_target_dir() {
    fs::path exe = testing::executable_path();
    if (exe.empty()) return {};
    // Two levels up from the program: for /dist/x/bin/gwhost it gives /dist/x.
    return exe.parent_path().parent_path();
}

std::string demo_settings() {
    // The simulated service's default world knows the user demo/demo. The
    // plug-in takes a clear-text password of an older file as it stands and
    // stores it protected at its next save.
    return "[novell]\r\n"
           "[profile 0]\r\n"
           "username=demo\r\n"
           "password=demo\r\n"
           "server=sim.local\r\n"
           "port=8300\r\n"
           "auto_connect=1\r\n"
           "always_accept_conf=1\r\n"
           "reconnect=1\r\n"
           "reconnect_attempts=3\r\n"
           "reconnect_seconds=2\r\n";
}

// Leaves an existing novell.ini untouched and writes the demo account only when there is none. A
// directory that could not be created shows up as the failed write.
bool ensure_settings(const fs::path &dir, std::string &error) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    fs::path file = dir / "novell.ini";
    if (fs::exists(file, ec)) return true;
    if (!testing::write_file(file, demo_settings())) {
        error = std::string("cannot write ") + file.string();
        return false;
    }
    return true;
}

// ---- printing --------------------------------------------------------------------

Printer::Printer(std::ostream &out)
    : out_(out), start_(std::chrono::steady_clock::now()), ui_(std::this_thread::get_id()) {}

void Printer::line(const std::string &text) { line_from(std::this_thread::get_id(), text); }

void Printer::line_from(std::thread::id thread, const std::string &text) {
    double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    std::lock_guard<std::mutex> lock(mutex_);
    std::string marker = "ui";
    if (thread != ui_) {
        auto it = others_.find(thread);
        if (it == others_.end())
            it = others_.emplace(thread, static_cast<int>(others_.size()) + 1).first;
        marker = std::string("t") + std::to_string(it->second);
    }
    out_ << '[' << std::fixed << std::setprecision(3) << std::setw(8) << t << ' ' << std::setw(3)
         << marker << "] " << text << '\n';
    out_.flush();
}

void Printer::plain(const std::string &text) {
    std::lock_guard<std::mutex> lock(mutex_);
    out_ << text << '\n';
    out_.flush();
}

// ---- the run -------------------------------------------------------------------------

Session::Session(Options options, std::ostream &out)
    : options_(std::move(options)), printer_(out),
      model_([this](const ViewLine &line) { show(line); }) {
    styled_ = &out == &std::cout && testing::stdout_is_terminal();
    add_basic_commands(*this);
    add_host_commands(*this);
    add_dialog_commands(*this);
}

// The handler set in prepare() holds a pointer to this session, so it must not outlive it.
Session::~Session() { testing::set_message_box_handler({}); }

void Session::show(const ViewLine &line) {
    std::string plain = line.is_html ? terminal_text(line.html, false) : line.html;
    std::string shown = line.is_html && styled_ ? terminal_text(line.html, true) : plain;
    std::string prefix = line.label.empty() ? std::string() : "[" + line.label + "] ";
    {
        std::lock_guard<std::mutex> lock(view_mutex_);
        view_.push_back(prefix + plain);
    }
    view_changed_.notify_all();
    printer_.plain(prefix + shown);
}

void Session::say(const std::string &text) { show(ViewLine{0, -1, "", text}); }

bool Session::prepare(std::string &error) {
    fs::path target =
        options_.target_dir.empty() ? default_target_dir() : fs::path(options_.target_dir);
    std::error_code ec;
    if (!target.empty()) target = fs::absolute(target, ec);
    Layout layout = layout_of(target);
    if (!fs::is_regular_file(layout.plugin, ec)) {
        error = std::string("no plug-in at ") + layout.plugin.string();
        return false;
    }
    fs::path service = layout.simulator;
    if (!options_.service_dir.empty()) {
        service = fs::absolute(options_.service_dir, ec) / layout.simulator.filename();
        if (!fs::is_regular_file(service, ec)) {
            error = std::string("no service library ") + layout.simulator.filename().string() +
                    " in " + options_.service_dir;
            return false;
        }
    }

    // The plug-in binds the service library from its own directory, so both
    // run from a directory of their own: the staged plug-ins directory never
    // gets a service library beside the plug-in.
    if (options_.run_dir.empty()) {
        temp_run_ = std::make_unique<testing::TempDir>("gwhost-run");
        run_dir_ = temp_run_->path();
    } else {
        run_dir_ = fs::absolute(options_.run_dir, ec);
        fs::create_directories(run_dir_, ec);
    }
    if (same_directory(run_dir_, layout.plugin.parent_path())) {
        error = "the run directory must not be the plug-ins directory";
        return false;
    }
    plugin_copy_ = run_dir_ / layout.plugin.filename();
    if (!fs::copy_file(layout.plugin, plugin_copy_, fs::copy_options::overwrite_existing, ec)) {
        error = std::string("cannot copy the plug-in to ") + run_dir_.string() + std::string(": ") +
                ec.message();
        return false;
    }
    if (fs::is_regular_file(service, ec)) {
        service_copy_ = run_dir_ / service.filename();
        fs::copy_file(service, service_copy_, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            error = std::string("cannot copy the service library: ") + ec.message();
            return false;
        }
    } else {
        say(std::string("gwhost: no service library at ") + service.string() +
            "; the plug-in runs without one");
    }

    if (options_.settings_dir.empty()) {
        temp_settings_ = std::make_unique<testing::TempDir>("gwhost-settings");
        settings_dir_ = temp_settings_->path();
    } else {
        settings_dir_ = fs::absolute(options_.settings_dir, ec);
    }
    if (!ensure_settings(settings_dir_, error)) return false;
    languages_dir_ = layout.languages;
    if (!fs::is_directory(languages_dir_, ec))
        say(std::string("gwhost: no language directory at ") + languages_dir_.string());

    host_ = std::make_unique<testing::TestHost>();
    host_->set_directories(with_separator(settings_dir_), with_separator(languages_dir_));
    Printer *printer = &printer_;
    if (options_.trace) {
        host_->set_listener([printer](const testing::Call &c) {
            std::string text = c.text;
            if (c.answer != 0) text += std::string(" -> ") + std::to_string(c.answer);
            printer->line_from(c.thread, text);
        });
    }
    HostModel *model = &model_;
    host_->on("*",
              [model](const testing::Call &c, void *record) { return model->observe(c, record); });
    testing::set_message_box_handler(
        [this](void *, const char *text, const char *caption, unsigned style) {
            return answer_box(text, caption, style);
        });

    if (options_.trace) {
        printer_.line(std::string("gwhost: plug-in ") + plugin_copy_.string());
        printer_.line(std::string("gwhost: settings ") + host_->settings_directory() +
                      std::string(", languages ") + host_->language_directory());
    }
    // The host opens the service library too (the same instance as the
    // plug-in's), to play the simulated world's other users.
    if (!service_copy_.empty() && !service_.open(service_copy_.string()) &&
        options_.service_dir.empty())
        say("gwhost: " + service_copy_.filename().string() +
            " is not the simulated service (or cannot be loaded: " + platform::library_error() +
            "); peer commands are off");
    std::string load_error;
    if (!host_->load(plugin_copy_.string(), &load_error)) {
        error = "the plug-in is missing or damaged: " + load_error;
        return false;
    }
    return true;
}

int Session::answer_box(const char *text, const char *caption, unsigned style) {
    bool question = (style & 0xF) == 4;
    int answer = question ? (options_.answer.value_or(false) ? 6 : 7) : 1;
    say(std::string("[box] ") + caption + ": " + text + " -> " +
        (answer == 6   ? "Yes"
         : answer == 7 ? "No"
                       : "OK"));
    return answer;
}

int Session::call(const char *event) {
    int r = host_->call_main(event);
    if (options_.trace)
        printer_.line(std::string("plugin_main ") + event + std::string(" -> ") +
                      std::to_string(r));
    return r;
}

void Session::pump() {
    // The plug-in's modeless dialogs live on this thread: their messages
    // are handed out here, as a host's message loop does.
    pump_window_messages(model_.dialog_windows());
    if (size_t n = host_->pump(); n && options_.trace)
        printer_.line(std::string("gwhost: handed ") + std::to_string(n) +
                      " message(s) back to the plug-in");
}

void Session::wait_seconds(int seconds) {
    // Uses the steady clock, so setting the system time does not change the length of the wait.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until) {
        pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Catches what arrived during the last sleep, and makes a wait of 0 seconds pump once.
    pump();
}

bool Session::settle(uint64_t mark) {
    auto until = std::chrono::steady_clock::now() + kMostSettle;
    uint64_t seen = host_->mark();
    auto quiet_since = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < until) {
        pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        uint64_t now = host_->mark();
        if (now != seen) {
            seen = now;
            quiet_since = std::chrono::steady_clock::now();
        } else if (std::chrono::steady_clock::now() - quiet_since >= kQuiet) {
            break;
        }
    }
    return host_->mark() != mark;
}

bool Session::expect(const std::string &text, std::chrono::milliseconds timeout) {
    auto until = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(view_mutex_);
            for (size_t i = expect_from_; i < view_.size(); ++i) {
                if (view_[i].find(text) != std::string::npos) {
                    expect_from_ = i + 1;
                    return true;
                }
            }
            if (std::chrono::steady_clock::now() >= until) return false;
            view_changed_.wait_for(lock, std::chrono::milliseconds(50));
        }
        pump(); // the awaited line may need what the plug-in sent itself
    }
}

std::string Session::prompt() const {
    if (current_window_ > 0)
        if (auto w = model_.window(current_window_))
            return "#" + std::to_string(w->id) + " " + (w->title.empty() ? w->name : w->title) +
                   "> ";
    return "gwhost> ";
}

const Command *Session::find_command(const std::string &name) const {
    for (const Command &c : commands_)
        if (c.name == name) return &c;
    return nullptr;
}

std::string join_arguments(const std::vector<std::string> &args, size_t first) {
    std::string out;
    for (size_t i = first; i < args.size(); ++i)
        out += (out.empty() ? "" : " ") + args[i];
    return out;
}

Outcome Session::execute(const std::string &line) {
    std::vector<std::string> words = split_words(line);
    if (words.empty() || words[0][0] == '#') return Outcome::done;
    const Command *c = find_command(words[0]);
    if (!c) {
        say("unknown command " + words[0] + " (try help)");
        return Outcome::usage;
    }
    words.erase(words.begin());
    Outcome outcome = words.size() < c->min_args ? Outcome::usage : c->run(*this, words);
    if (outcome == Outcome::usage)
        say("usage: " + c->name + (c->arguments.empty() ? "" : " " + c->arguments));
    return outcome;
}

namespace {

// Lines read from the console on a thread of their own, so that the host's
// thread stays free to hand the plug-in what the host owes it. The reader
// asks for the next line only once the previous one has run, so that the
// prompt shows the conversation the user is in.
struct LineQueue {
    std::mutex mutex; // guards everything below
    std::condition_variable changed;
    std::deque<std::string> lines;
    std::string prompt;
    bool want = true; // the reader may read the next line
    bool ended = false;
    bool closing = false;
};

} // namespace

void Session::command_loop(std::istream &in) {
    say("gwhost: ready; type help for the commands");
    auto queue = std::make_shared<LineQueue>();
    auto input = std::make_shared<LineInput>(in, &in == &std::cin);
    std::vector<std::string> words;
    for (const Command &c : commands_)
        words.push_back(c.name);
    input->set_words(words);
    queue->prompt = prompt();
    std::thread reader([queue, input] {
        for (;;) {
            std::string prompt;
            {
                std::unique_lock<std::mutex> lock(queue->mutex);
                queue->changed.wait(lock, [&] { return queue->want || queue->closing; });
                if (queue->closing) break;
                queue->want = false;
                prompt = queue->prompt;
            }
            std::optional<std::string> line = input->read(prompt);
            std::lock_guard<std::mutex> lock(queue->mutex);
            if (!line) break;
            queue->lines.push_back(*line);
            queue->changed.notify_all();
        }
        std::lock_guard<std::mutex> lock(queue->mutex);
        queue->ended = true;
        queue->changed.notify_all();
    });
    for (bool go_on = true; go_on;) {
        pump();
        std::optional<std::string> line;
        {
            std::unique_lock<std::mutex> lock(queue->mutex);
            queue->changed.wait_for(lock, std::chrono::milliseconds(50),
                                    [&] { return !queue->lines.empty() || queue->ended; });
            if (!queue->lines.empty()) {
                line = std::move(queue->lines.front());
                queue->lines.pop_front();
            } else if (queue->ended) {
                break;
            }
        }
        if (!line) continue;
        go_on = execute(*line) != Outcome::leave;
        std::lock_guard<std::mutex> lock(queue->mutex);
        queue->prompt = prompt();
        queue->want = true;
        queue->changed.notify_all();
    }
    pump();
    // The reader may sit in a read of the console that nothing can cut
    // short; it is left to end with the process then.
    std::unique_lock<std::mutex> lock(queue->mutex);
    queue->closing = true;
    queue->changed.notify_all();
    bool ended =
        queue->changed.wait_for(lock, std::chrono::milliseconds(200), [&] { return queue->ended; });
    lock.unlock();
    if (ended)
        reader.join();
    else
        reader.detach();
}

int Session::run_script(const fs::path &file, bool until_handover) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        say("gwhost: cannot read the command file " + file.string());
        return 2;
    }
    int number = 0;
    for (std::string raw; std::getline(in, raw);) {
        ++number;
        std::string line = trimmed(raw);
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> words = split_words(line);
        if (words[0] == "handover") {
            if (until_handover) return 0;
            continue;
        }
        const std::string where = file.filename().string() + ":" + std::to_string(number);
        if (!find_command(words[0])) {
            say(where + ": unknown command " + words[0] + "; the script stops here");
            return 2;
        }
        printer_.plain(prompt() + line);
        Outcome outcome = execute(line);
        if (outcome == Outcome::usage) {
            say(where + ": the script stops here");
            return 2;
        }
        if (outcome == Outcome::leave) return 0;
    }
    return 0;
}

void Session::finish() {
    // What the plug-in sent itself is delivered before it stops: the data of
    // each message is the plug-in's to free.
    pump();
    call("stop");
    // Whatever the plug-in handed the host to give back: the targets of the
    // window menus, and the tray alerts (with their user data).
    for (auto [callback, target] : model_.take_window_menus())
        if (callback) testing::TestHost::invoke(callback, "menu-destroy", nullptr, target);
    for (const AlertView &a : model_.take_alerts())
        if (a.callback)
            testing::TestHost::invoke(a.callback, "alert_destroy", nullptr, a.user_data);
    call("unload");
    host_->unload_module();
}

int Session::run(std::istream &in) {
    std::string error;
    if (!prepare(error)) {
        say(std::string("gwhost: ") + error);
        return 1;
    }
    int version = host_->plugin_version();
    if (options_.trace) printer_.line(std::string("plugin_version -> ") + std::to_string(version));
    if (version != 2) {
        say("gwhost: the plug-in answers interface version " + std::to_string(version) +
            ", this host speaks version 2");
        host_->unload_module();
        return 1;
    }
    call("informationRequest");
    call("load");
    call("start");
    int rc = 0;
    if (options_.demo) {
        fs::path script = demo_script_path();
        rc = run_script(script, options_.interactive);
        if (rc == 0 && options_.interactive) command_loop(in);
    } else if (!options_.script.empty()) {
        rc = run_script(options_.script, false);
    } else if (auto seconds = run_seconds(options_)) {
        wait_seconds(*seconds);
    } else {
        command_loop(in);
    }
    finish();
    say(std::string("gwhost: done, ") + std::to_string(host_->calls().size()) + " host requests");
    return rc;
}

// ---- commands ------------------------------------------------------------------------

void add_basic_commands(Session &s) {
    s.add_command({"help", "[COMMAND]", "lists the commands, or tells how one is used",
                   [](Session &session, const auto &args) {
                       for (const Command &c : session.commands()) {
                           if (!args.empty() && args[0] != c.name) continue;
                           session.say(std::string("  ") + c.name +
                                       (c.arguments.empty() ? "" : " " + c.arguments) + ": " +
                                       c.help);
                       }
                       return Outcome::done;
                   }});
    s.add_command({"quit", "", "stops the plug-in and leaves",
                   [](Session &, const auto &) { return Outcome::leave; }});
    s.add_command({"wait", "SECONDS", "lets the plug-in run",
                   [](Session &session, const auto &args) {
                       int n = std::atoi(args[0].c_str());
                       if (n < 0 || args[0].find_first_not_of("0123456789") != std::string::npos)
                           return Outcome::usage;
                       session.wait_seconds(n);
                       return Outcome::done;
                   },
                   1});
    s.add_command({"expect", "TEXT...",
                   "waits (at most 20 seconds) until the view shows a line holding TEXT",
                   [](Session &session, const std::vector<std::string> &args) {
                       std::string text;
                       for (const auto &a : args)
                           text += (text.empty() ? "" : " ") + a;
                       if (!session.expect(text, std::chrono::seconds(20)))
                           session.say("(not seen: " + text + ")");
                       return Outcome::done;
                   },
                   1});
    s.add_command({"calls", "[EVENT]", "prints the requests so far, or those of one event",
                   [](Session &session, const auto &args) {
                       auto calls =
                           args.empty() ? session.host().calls() : session.host().calls(args[0]);
                       for (const auto &c : calls)
                           session.say(std::string("  #") + std::to_string(c.seq) + " " + c.text);
                       session.say(std::to_string(calls.size()) + " requests");
                       return Outcome::done;
                   }});
}

} // namespace gw::gwhost
