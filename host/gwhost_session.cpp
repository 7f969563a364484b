#include "host/gwhost_session.h"

#include "host/gwhost_conversation.h"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <iomanip>
#include <istream>
#include <optional>
#include <ostream>
#include <sstream>
#include <system_error>
#include <utility>
#include <vector>

#include "host/host_os.h"
#include "host/message_box_hook.h"

namespace gw::gwhost {

namespace fs = std::filesystem;

namespace {

#if defined(_WIN32)
constexpr const char *kPluginFile = "gwmessenger.dll";
constexpr const char *kServiceFile = "nmenv1.dll";
#else
constexpr const char *kPluginFile = "libgwmessenger.so";
constexpr const char *kServiceFile = "libnmenv1.so";
#endif

std::string with_separator(const fs::path &p) {
    std::string s = p.string();
    if (!s.empty() && s.back() != '/' && s.back() != '\\')
        s += static_cast<char>(fs::path::preferred_separator);
    return s;
}

bool same_directory(const fs::path &a, const fs::path &b) {
    std::error_code ec;
    return fs::exists(a, ec) && fs::exists(b, ec) && fs::equivalent(a, b, ec);
}

std::vector<std::string> split_words(const std::string &line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

} // namespace

Layout layout_of(const fs::path &target_dir) {
    return {target_dir / "plugins" / kPluginFile, target_dir / "simulator" / kServiceFile,
            target_dir / "languages" / "English"};
}

fs::path default_target_dir() {
    fs::path exe = testing::executable_path();
    if (exe.empty()) return {};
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
           "always_accept_conf=1\r\n";
}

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

// ---- the run -------------------------------------------------------------------------

Session::Session(Options options, std::ostream &out) : options_(std::move(options)), printer_(out) {
    add_basic_commands(*this);
    add_conversation_commands(*this);
}

Session::~Session() { testing::set_message_box_handler({}); }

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
    if (fs::is_regular_file(layout.simulator, ec)) {
        fs::copy_file(layout.simulator, run_dir_ / layout.simulator.filename(),
                      fs::copy_options::overwrite_existing, ec);
        if (ec) {
            error = std::string("cannot copy the service library: ") + ec.message();
            return false;
        }
    } else {
        printer_.line(std::string("gwhost: no service library at ") + layout.simulator.string() +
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
        printer_.line(std::string("gwhost: no language directory at ") + languages_dir_.string());

    host_ = std::make_unique<testing::TestHost>();
    host_->set_directories(with_separator(settings_dir_), with_separator(languages_dir_));
    Printer *printer = &printer_;
    host_->set_listener([printer](const testing::Call &c) {
        std::string text = c.text;
        if (c.answer != 0) text += std::string(" -> ") + std::to_string(c.answer);
        printer->line_from(c.thread, text);
    });
    testing::set_message_box_handler(
        [this](void *, const char *text, const char *caption, unsigned style) {
            return answer_box(text, caption, style);
        });

    printer_.line(std::string("gwhost: plug-in ") + plugin_copy_.string());
    printer_.line(std::string("gwhost: settings ") + host_->settings_directory() +
                  std::string(", languages ") + host_->language_directory());
    if (!host_->load(plugin_copy_.string(), &error)) return false;
    return true;
}

int Session::answer_box(const char *text, const char *caption, unsigned style) {
    bool question = (style & 0xF) == 4;
    int answer = question ? (options_.answer.value_or(false) ? 6 : 7) : 1;
    std::ostringstream line;
    line << "box caption=\"" << caption << "\" text=\"" << text << "\" style=" << style << " -> "
         << (answer == 6   ? "yes"
             : answer == 7 ? "no"
                           : "ok");
    printer_.line(line.str());
    return answer;
}

int Session::call(const char *event) {
    int r = host_->call_main(event);
    printer_.line(std::string("plugin_main ") + event + std::string(" -> ") + std::to_string(r));
    return r;
}

void Session::pump() {
    if (size_t n = host_->pump())
        printer_.line(std::string("gwhost: handed ") + std::to_string(n) +
                      " message(s) back to the plug-in");
}

void Session::wait_seconds(int seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until) {
        pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    pump();
}

bool Session::execute(const std::string &line) {
    std::vector<std::string> words = split_words(line);
    if (words.empty()) return true;
    for (const Command &c : commands_) {
        if (c.name == words[0]) {
            words.erase(words.begin());
            if (words.size() < c.min_args) {
                printer_.line("usage: " + c.name + " " + c.arguments);
                return true;
            }
            return c.run(*this, words);
        }
    }
    printer_.line(std::string("unknown command ") + words[0] + " (try help)");
    return true;
}

namespace {

// Lines read from the console on a thread of their own, so that the host's
// thread stays free to hand the plug-in what the host owes it.
struct LineQueue {
    std::mutex mutex; // guards everything below
    std::condition_variable changed;
    std::deque<std::string> lines;
    bool ended = false;
};

} // namespace

void Session::command_loop(std::istream &in) {
    printer_.line("gwhost: ready; type help for the commands");
    auto queue = std::make_shared<LineQueue>();
    std::thread reader([queue, &in] {
        for (std::string line; std::getline(in, line);) {
            std::lock_guard<std::mutex> lock(queue->mutex);
            queue->lines.push_back(line);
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
        if (line) go_on = execute(*line);
    }
    pump();
    // The reader may sit in a read of the console that nothing can cut
    // short; it is left to end with the process then.
    std::unique_lock<std::mutex> lock(queue->mutex);
    bool ended =
        queue->changed.wait_for(lock, std::chrono::milliseconds(200), [&] { return queue->ended; });
    lock.unlock();
    if (ended)
        reader.join();
    else
        reader.detach();
}

int Session::run(std::istream &in) {
    std::string error;
    if (!prepare(error)) {
        printer_.line(std::string("gwhost: ") + error);
        return 1;
    }
    printer_.line(std::string("plugin_version -> ") + std::to_string(host_->plugin_version()));
    call("informationRequest");
    call("load");
    call("start");
    // A window's menus hand the host a target each; a host gives every one
    // back with "menu-destroy" when it discards the window.
    auto targets = std::make_shared<std::vector<std::pair<plugin_callback_fn, MenuTarget *>>>();
    auto targets_mutex = std::make_shared<std::mutex>();
    host_->on("messageMenuAdd",
              [targets, targets_mutex](const testing::Call &, void *record) -> std::optional<int> {
                  auto *r = static_cast<WindowMenuRecord *>(record);
                  if (r->menu && r->menu->target) {
                      std::lock_guard<std::mutex> lock(*targets_mutex);
                      targets->emplace_back(r->menu->callback, r->menu->target);
                  }
                  return std::nullopt;
              });
    if (options_.demo)
        run_demo_conversation(*this, run_seconds(options_).value_or(8));
    else if (auto seconds = run_seconds(options_))
        wait_seconds(*seconds);
    else
        command_loop(in);
    call("stop");
    host_->on("messageMenuAdd", {});
    for (auto [callback, target] : *targets)
        if (callback) testing::TestHost::invoke(callback, "menu-destroy", nullptr, target);
    call("unload");
    host_->unload_module();
    printer_.line(std::string("gwhost: done, ") + std::to_string(host_->calls().size()) +
                  " host requests");
    return 0;
}

// ---- commands ------------------------------------------------------------------------

void add_basic_commands(Session &s) {
    s.add_command({"help", "", "lists the commands", [](Session &session, const auto &) {
                       for (const Command &c : session.commands())
                           session.printer().line(
                               std::string("  ") + c.name +
                               (c.arguments.empty() ? "" : std::string(" ") + c.arguments) +
                               std::string(": ") + c.help);
                       return true;
                   }});
    s.add_command({"quit", "", "stops the plug-in and leaves",
                   [](Session &, const auto &) { return false; }});
    s.add_command(
        {"wait", "SECONDS", "lets the plug-in run", [](Session &session, const auto &args) {
             int n = args.empty() ? 1 : std::atoi(args[0].c_str());
             session.wait_seconds(n < 0 ? 0 : n);
             return true;
         }});
    s.add_command({"calls", "[EVENT]", "prints the requests so far, or those of one event",
                   [](Session &session, const auto &args) {
                       auto calls =
                           args.empty() ? session.host().calls() : session.host().calls(args[0]);
                       for (const auto &c : calls)
                           session.printer().line(std::string("  #") + std::to_string(c.seq) +
                                                  std::string(" ") + c.text);
                       session.printer().line(std::to_string(calls.size()) + " requests");
                       return true;
                   }});
}

} // namespace gw::gwhost
