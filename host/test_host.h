// The test host: stands in for the messaging client around the plug-in.
//
// It hands the plug-in a `host_send` that records every request with a copy
// of its record and a readable decoding, answers the few requests whose
// result the plug-in uses, and lets a test (or the reference host) call the
// plug-in's entry points and callbacks.
//
// Two ways to use it:
//  - in-process: a test linked with the plug-in's code installs
//    `TestHost::send_function()` with gw::set_host_send and calls internal
//    functions directly;
//  - a loaded module: `load(path)` opens gwmessenger.dll / libgwmessenger.so
//    and `call_main(event)` drives its lifecycle.
//
// One host is current per process (the last one constructed); the C entry
// function forwards to it.
#ifndef GW_HOST_TEST_HOST_H
#define GW_HOST_TEST_HOST_H

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "host/message_box_hook.h"
#include "host/record_fields.h"
#include "hostapi/host_records.h"

namespace gw::testing {

// The files of the plug-in and of the service library, as built and staged.
#if defined(_WIN32)
inline constexpr char kPluginFileName[] = "gwmessenger.dll";
inline constexpr char kServiceFileName[] = "nmenv1.dll";
#else
inline constexpr char kPluginFileName[] = "libgwmessenger.so";
inline constexpr char kServiceFileName[] = "libnmenv1.so";
#endif

// Generous: a wait only runs this long when the awaited call never comes.
inline constexpr std::chrono::milliseconds kDefaultWait{20000};

// One request of the plug-in, as the host saw it.
struct Call {
    uint64_t seq = 0; // 1, 2, ... in the order the host received them
    std::string plugin_id;
    std::string event;
    // The record's bytes, copied when the call came in (its strings are
    // the plug-in's and die with the call: use the fields for them).
    std::vector<unsigned char> bytes;
    // "contactlistUpdate conn=0 name=alice display=\"Alice Archer\" ..."
    std::string text;
    // The decoded record, strings copied out. Nested records use dotted
    // keys ("from.window", "options.size", "menu.target.command"). For
    // "xmlGenerateTree" it shows the record as answered (its tree).
    Fields fields;
    std::thread::id thread;
    unsigned long os_thread = 0; // the system's id of the calling thread
    int answer = 0;              // what host_send returned
    bool answered = false;       // false while the host still works on it

    bool has(std::string_view key) const { return fields.has(key); }
    std::string str(std::string_view key) const { return fields.str(key); }
    long long num(std::string_view key, long long fallback = 0) const {
        return fields.num(key, fallback);
    }
    void *ptr(std::string_view key) const { return fields.ptr(key); }

    // The copied bytes as a record (zero-filled past the copy). Its pointer
    // fields still point into the plug-in: callbacks and menu entries stay
    // valid, strings usually do not.
    template <typename R> R record() const {
        static_assert(std::is_trivially_copyable_v<R>);
        R r;
        std::memset(&r, 0, sizeof r);
        std::memcpy(&r, bytes.data(), bytes.size() < sizeof r ? bytes.size() : sizeof r);
        return r;
    }
};

// What the test may do inside host_send, after the call is recorded and
// before the host answers. `record` is the plug-in's live record. Return a
// value to replace the host's answer. The hook may call into the plug-in,
// which may call host_send again.
using Hook = std::function<std::optional<int>(const Call &call, void *record)>;

// Told about every call once it is answered (the reference host prints it).
using Listener = std::function<void(const Call &call)>;

using PluginVersionFn = int(GW_CDECL *)(void);
using PluginMainFn = int(GW_CDECL *)(char *event, void *data);

class TestHost {
  public:
    TestHost();  // becomes the current host
    ~TestHost(); // unloads a loaded module, frees trees left over
    TestHost(const TestHost &) = delete;
    TestHost &operator=(const TestHost &) = delete;

    static TestHost *current();
    // The C entry function handed to the plug-in; forwards to current().
    static int GW_CDECL host_send(char *plugin_id, char *event, void *record);
    static host_send_fn send_function() { return &TestHost::host_send; }

    // ---- the recorded calls (all thread-safe) ------------------------------
    std::vector<Call> calls() const;
    std::vector<Call> calls(std::string_view event) const;
    std::optional<Call> last(std::string_view event) const;
    size_t count(std::string_view event) const;
    // The readable line of every call so far, in order.
    std::vector<std::string> lines() const;
    // The seq of the latest call, to wait only for calls after a point.
    uint64_t mark() const;
    void clear_calls();

    // Waits for an answered call of `event` with seq > `after` for which
    // `pred` holds (any such call when `pred` is empty); calls made before
    // the wait count. `pred` runs under the host's lock: it may only look at
    // the call.
    std::optional<Call> wait_for(std::string_view event,
                                 std::function<bool(const Call &)> pred = {},
                                 std::chrono::milliseconds timeout = kDefaultWait,
                                 uint64_t after = 0) const;
    // Waits until `count` calls of `event` have been recorded.
    bool wait_for_count(std::string_view event, size_t count,
                        std::chrono::milliseconds timeout = kDefaultWait) const;

    // ---- answers ------------------------------------------------------------
    // Sections handed out by "contactlistSectionEnumerate"; std::nullopt is
    // the host's default section (name 0). Default: just the default section.
    void set_sections(std::vector<std::optional<std::string>> sections);
    // One hook per event name; "*" runs for every event without its own.
    // An empty hook removes it.
    void on(const std::string &event, Hook hook);
    // Shorthand: `event` answers `value`.
    void set_answer(const std::string &event, int value);
    void set_listener(Listener listener);
    // XML trees handed out by "xmlGenerateTree" and not yet freed.
    size_t open_trees() const;

    // ---- message boxes ---------------------------------------------------------
    // Answers for the next boxes, in order; when none is queued a box is
    // answered OK (1), or No (7) for a Yes/No box.
    void queue_box_answers(std::vector<int> answers);
    std::vector<MessageBoxCall> boxes() const;
    bool wait_for_boxes(size_t count, std::chrono::milliseconds timeout = kDefaultWait) const;

    // ---- calling the plug-in ------------------------------------------------------
    // Opens the plug-in module by full path and resolves its two exports.
    bool load(const std::string &module_path, std::string *error = nullptr);
    bool loaded() const { return main_ != nullptr; }
    void unload_module();
    // Drive a plug-in linked into the test the same way.
    void set_entry_points(PluginVersionFn version, PluginMainFn main);

    // Directories handed over with "informationRequest", "load" and
    // "languageChange"; a missing final separator is added.
    void set_directories(const std::string &settings_dir, const std::string &language_dir);
    const std::string &settings_directory() const { return settings_dir_; }
    const std::string &language_directory() const { return language_dir_; }

    int plugin_version();
    // Raw call of plugin_main.
    int call_main(const char *event, void *data);
    // Lifecycle call with the record the event takes: the host's
    // PluginInfoRecord for "informationRequest" and "load" (kept, see
    // info()), a language record for "languageChange", nothing otherwise.
    int call_main(const char *event);
    // The information record as the plug-in last filled it.
    const PluginInfoRecord &info() const { return info_; }

    // "pluginExternalSend" messages wait here until the thread that drives
    // the plug-in (the host's own) hands them to plugin_main; pump() does
    // that and returns how many it delivered. The plug-in owns their data.
    size_t pump();
    size_t pending_deliveries() const;

    // Calls one of the plug-in's callbacks (medium, accounts, menu, alert,
    // section enumeration) the way the host does.
    static int invoke(plugin_callback_fn fn, const char *event, void *record,
                      void *user_data = nullptr);

    // ---- used by the message-box hook ------------------------------------------------
    int answer_box(void *owner, const char *text, const char *caption, unsigned style);

  private:
    int handle(char *plugin_id, char *event, void *record);
    int default_answer(const std::string &event, void *record);
    void enumerate_sections(SectionEnumRecord *record);
    bool matches(const Call &c, std::string_view event,
                 const std::function<bool(const Call &)> &pred, uint64_t after) const;

    // Guards everything below up to the module fields; never held while
    // the plug-in or a hook runs.
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<Call> calls_;
    uint64_t next_seq_ = 1;
    std::map<std::string, Hook, std::less<>> hooks_;
    Listener listener_;
    std::vector<std::optional<std::string>> sections_{std::nullopt};
    int next_registration_ = 1000;
    int next_window_ = 1;
    std::vector<XmlElementNode *> trees_;
    std::vector<int> box_answers_;
    std::vector<MessageBoxCall> boxes_;
    struct Delivery {
        std::string target;
        std::string event;
        void *data;
    };
    std::vector<Delivery> deliveries_;

    // Used from the thread that drives the plug-in only.
    void *library_ = nullptr;
    PluginVersionFn version_ = nullptr;
    PluginMainFn main_ = nullptr;
    std::string settings_dir_;
    std::string language_dir_;
    PluginInfoRecord info_{};
    LanguageChangeRecord language_record_{};
};

} // namespace gw::testing

#endif
