#include "host/test_host.h"

#include <algorithm>
#include <atomic>

#include "host/host_os.h"
#include "host/record_decoder.h"
#include "host/xml_tree.h"
#include "platform/platform.h"

namespace gw::testing {

namespace {

std::atomic<TestHost *> g_current{nullptr};
// host_send calls under way; a host being destroyed waits for them, so that
// a late call from a plug-in thread never runs on a dead host.
std::atomic<int> g_in_flight{0};

// An empty path stays empty, because a lone separator would name the root directory.
std::string with_separator(std::string dir) {
    if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') {
#if defined(_WIN32)
        dir += '\\';
#else
        dir += '/';
#endif
    }
    return dir;
}

} // namespace

TestHost::TestHost() {
    g_current.store(this);
    set_message_box_handler(
        [this](void *owner, const char *text, const char *caption, unsigned style) {
            return answer_box(owner, text, caption, style);
        });
}

TestHost::~TestHost() {
    TestHost *self = this;
    if (g_current.compare_exchange_strong(self, nullptr)) set_message_box_handler({});
    while (g_in_flight.load() > 0)
        std::this_thread::yield();
    unload_module();
    for (XmlElementNode *t : trees_)
        free_xml_tree(t);
}

TestHost *TestHost::current() { return g_current.load(); }

int GW_CDECL TestHost::host_send(char *plugin_id, char *event, void *record) {
    // Counted before g_current is read. The destructor clears the pointer first and reads the
    // count second, so a call either finds no host or is waited for.
    ++g_in_flight;
    int answer = 0;
    if (TestHost *host = g_current.load()) {
        // When a hook throws, the call stays recorded but unanswered, so wait_for() and
        // wait_for_count() pass over it.
        try {
            answer = host->handle(plugin_id, event, record);
        } catch (...) {
            answer = 0; // nothing may unwind into the plug-in
        }
    }
    --g_in_flight;
    return answer;
}

// Runs on the calling thread in three steps: store the call under the lock, get the answer without
// it, then lock again to complete the stored entry. Hooks may therefore send further requests,
// which get higher numbers and can be answered before this one.
int TestHost::handle(char *plugin_id, char *event, void *record) {
    Call call;
    call.plugin_id = plugin_id ? plugin_id : "";
    call.event = event ? event : "";
    call.thread = std::this_thread::get_id();
    call.os_thread = os_thread_id();
    // Bytes and fields are taken before the hook runs, so they show the record as the plug-in sent
    // it even if the hook changes it.
    call.bytes = copy_record(call.event, record);
    call.fields = decode_record(call.event, record);
    call.text = call.event + call.fields.line();

    Hook hook;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Numbering and appending happen under one lock, which keeps calls_ sorted by seq for the
        // binary search below.
        call.seq = next_seq_++;
        calls_.push_back(call);
        auto it = hooks_.find(call.event);
        // An event's own hook wins over "*"; the two are not both run.
        if (it == hooks_.end()) it = hooks_.find("*");
        // The hook is copied so that it can run unlocked and survive on() replacing it meanwhile.
        // State held by value inside the hook changes only in the copy, so anything to be kept
        // between calls must be captured by reference or pointer.
        if (it != hooks_.end()) hook = it->second;
    }

    std::optional<int> answer;
    if (hook) answer = hook(call, record);
    // A hook that returns no value only observes or edits the record; the default still runs, on
    // the record as the hook left it.
    if (!answer) answer = default_answer(call.event, record);
    call.answer = *answer;
    call.answered = true;
    if (call.event == "xmlGenerateTree") {
        // The host fills this record in: keep what the plug-in gets back.
        call.fields = decode_record(call.event, record);
        call.text = call.event + call.fields.line();
    }

    Listener listener;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Looked up again by seq, since nested calls may have moved the vector's elements and
        // clear_calls() may have dropped this one. With 8 and 9 left, a search for 7 lands on 8,
        // and the check below then skips the update.
        auto it = std::lower_bound(calls_.begin(), calls_.end(), call.seq,
                                   [](const Call &c, uint64_t seq) { return c.seq < seq; });
        if (it != calls_.end() && it->seq == call.seq) {
            it->answer = call.answer;
            it->answered = true;
            it->fields = call.fields;
            it->text = call.text;
        }
        listener = listener_;
    }
    changed_.notify_all();
    // Waiters are woken first, so a waiting test may go on before the listener has seen the call.
    if (listener) listener(call);
    return call.answer;
}

int TestHost::default_answer(const std::string &event, void *record) {
    // These counters come before the null check because they do not read the record. Registrations
    // count up from 1000 and windows from 1; a morph takes a new window number just as an open
    // does.
    if (event == "eventsStatusRegister") {
        std::lock_guard<std::mutex> lock(mutex_);
        return next_registration_++;
    }
    if (event == "messageOpen" || event == "messageMorph") {
        std::lock_guard<std::mutex> lock(mutex_);
        return next_window_++;
    }
    if (!record) return 0;
    if (event == "xmlGenerateTree") {
        auto *r = static_cast<XmlTreeRequest *>(record);
        // The answer travels in the record, not in the return value: a null root means no tree was
        // built.
        r->root = r->path ? build_xml_tree(r->path) : nullptr;
        if (r->root) {
            std::lock_guard<std::mutex> lock(mutex_);
            trees_.push_back(r->root);
        }
        return 0;
    }
    if (event == "xmlFreeTree") {
        auto *r = static_cast<XmlTreeRequest *>(record);
        bool ours = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            auto it = std::find(trees_.begin(), trees_.end(), r->root);
            if (r->root && it != trees_.end()) {
                // Taken off the list under the lock before it is freed, so of two threads passing
                // the same root only one frees it.
                trees_.erase(it);
                ours = true;
            }
        }
        // Only trees this host made are freed, each once.
        if (ours) {
            free_xml_tree(r->root);
            r->root = nullptr;
        }
        return 0;
    }
    if (event == "pluginExternalSend") {
        auto *r = static_cast<ExternalSendRecord *>(record);
        std::lock_guard<std::mutex> lock(mutex_);
        // Target and event are copied, but data is kept as a bare pointer and must stay valid
        // until pump() has delivered it.
        deliveries_.push_back({r->target ? r->target : "", r->event ? r->event : "", r->data});
        return 0;
    }
    if (event == "contactlistSectionEnumerate") {
        enumerate_sections(static_cast<SectionEnumRecord *>(record));
        return 0;
    }
    return 0;
}

// Calls back once with "enum_start" and then once per section. For a default section followed by
// Work that makes three callbacks, the second with a null section.
void TestHost::enumerate_sections(SectionEnumRecord *record) {
    if (!record->callback) return;
    std::vector<std::optional<std::string>> sections;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A copy, so the callback can send requests or change the sections without a deadlock. The
        // names handed out point into it and are valid only until this method returns.
        sections = sections_;
    }
    SectionEnumItem item{};
    item.record_size = sizeof item;
    record->callback(0, 0, const_cast<char *>("enum_start"), &item, record->user_data);
    for (auto &s : sections) {
        // Reset each time, so nothing the callback wrote into the item carries over to the next
        // section.
        item = SectionEnumItem{};
        item.record_size = sizeof item;
        item.section = s ? s->data() : nullptr;
        record->callback(0, 0, const_cast<char *>("enum_add"), &item, record->user_data);
    }
}

// ---- recorded calls ------------------------------------------------------------

std::vector<Call> TestHost::calls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
}

std::vector<Call> TestHost::calls(std::string_view event) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Call> out;
    for (const Call &c : calls_)
        if (c.event == event) out.push_back(c);
    return out;
}

std::optional<Call> TestHost::last(std::string_view event) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it)
        if (it->event == event) return *it;
    return std::nullopt;
}

// Counts calls still being answered too, unlike wait_for_count().
size_t TestHost::count(std::string_view event) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<size_t>(std::count_if(calls_.begin(), calls_.end(),
                                             [&](const Call &c) { return c.event == event; }));
}

std::vector<std::string> TestHost::lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> out;
    out.reserve(calls_.size());
    for (const Call &c : calls_)
        out.push_back(c.text);
    return out;
}

uint64_t TestHost::mark() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // 0 before the first call. With five calls received it gives 5, and wait_for() with that value
    // accepts seq 6 and up.
    return next_seq_ - 1;
}

void TestHost::clear_calls() {
    std::lock_guard<std::mutex> lock(mutex_);
    // next_seq_ is left alone, so marks taken earlier still work.
    calls_.clear();
}

bool TestHost::matches(const Call &c, std::string_view event,
                       const std::function<bool(const Call &)> &pred, uint64_t after) const {
    // The predicate is tested last, so it sees only answered calls whose fields are final.
    return c.answered && c.seq > after && c.event == event && (!pred || pred(c));
}

std::optional<Call> TestHost::wait_for(std::string_view event,
                                       std::function<bool(const Call &)> pred,
                                       std::chrono::milliseconds timeout, uint64_t after) const {
    std::unique_lock<std::mutex> lock(mutex_);
    std::optional<Call> found;
    // The stored calls are checked before any waiting and again after each wake-up, oldest first.
    // On a timeout found stays empty.
    changed_.wait_for(lock, timeout, [&] {
        for (const Call &c : calls_) {
            if (matches(c, event, pred, after)) {
                found = c;
                return true;
            }
        }
        return false;
    });
    return found;
}

bool TestHost::wait_for_count(std::string_view event, size_t count,
                              std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] {
        size_t n = 0;
        for (const Call &c : calls_)
            if (c.answered && c.event == event) ++n;
        return n >= count;
    });
}

// ---- answers --------------------------------------------------------------------

void TestHost::set_sections(std::vector<std::optional<std::string>> sections) {
    std::lock_guard<std::mutex> lock(mutex_);
    sections_ = std::move(sections);
}

void TestHost::on(const std::string &event, Hook hook) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (hook)
        hooks_[event] = std::move(hook);
    else
        hooks_.erase(event);
}

void TestHost::set_answer(const std::string &event, int value) {
    // Because it always returns a value, the default answer is skipped along with its side
    // effects: a fixed answer for "pluginExternalSend" queues no delivery.
    on(event, [value](const Call &, void *) -> std::optional<int> { return value; });
}

void TestHost::set_listener(Listener listener) {
    std::lock_guard<std::mutex> lock(mutex_);
    listener_ = std::move(listener);
}

size_t TestHost::open_trees() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return trees_.size();
}

// ---- message boxes -------------------------------------------------------------------

void TestHost::queue_box_answers(std::vector<int> answers) {
    std::lock_guard<std::mutex> lock(mutex_);
    box_answers_.insert(box_answers_.end(), answers.begin(), answers.end());
}

std::vector<MessageBoxCall> TestHost::boxes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return boxes_;
}

bool TestHost::wait_for_boxes(size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(mutex_);
    // boxes_ is not emptied, so count means all boxes since the host was made, not new ones.
    return changed_.wait_for(lock, timeout, [&] { return boxes_.size() >= count; });
}

int TestHost::answer_box(void *owner, const char *text, const char *caption, unsigned style) {
    MessageBoxCall box;
    box.owner = owner;
    box.text = text ? text : "";
    box.caption = caption ? caption : "";
    box.style = style;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Taking the answer and storing the box under one lock gives each queued answer to exactly
        // one box, even when several threads ask at once.
        if (!box_answers_.empty()) {
            box.answer = box_answers_.front();
            box_answers_.erase(box_answers_.begin());
        } else {
            box.answer = default_box_answer(style);
        }
        boxes_.push_back(box);
    }
    changed_.notify_all();
    return box.answer;
}

// ---- driving the plug-in -----------------------------------------------------------------

bool TestHost::load(const std::string &module_path, std::string *error) {
    unload_module();
    void *lib = platform::library_open(module_path);
    if (!lib) {
        if (error) *error = "cannot load " + module_path + ": " + platform::library_error();
        return false;
    }
    auto version =
        reinterpret_cast<PluginVersionFn>(platform::library_symbol(lib, "plugin_version"));
    auto main = reinterpret_cast<PluginMainFn>(platform::library_symbol(lib, "plugin_main"));
    if (!version || !main) {
        if (error) *error = module_path + " does not export plugin_version and plugin_main";
        platform::library_close(lib);
        return false;
    }
    library_ = lib;
    version_ = version;
    main_ = main;
    return true;
}

void TestHost::unload_module() {
    // The entry points lead into the module, so they are cleared together with it. This also drops
    // any given through set_entry_points().
    if (library_) platform::library_close(library_);
    library_ = nullptr;
    version_ = nullptr;
    main_ = nullptr;
}

void TestHost::set_entry_points(PluginVersionFn version, PluginMainFn main) {
    version_ = version;
    main_ = main;
}

// The records handed to the plug-in point into these two strings, so changing them can leave it
// with stale pointers until the next call that passes them on.
void TestHost::set_directories(const std::string &settings_dir, const std::string &language_dir) {
    settings_dir_ = with_separator(settings_dir);
    language_dir_ = with_separator(language_dir);
}

int TestHost::plugin_version() { return version_ ? version_() : 0; }

int TestHost::call_main(const char *event, void *data) {
    if (!main_) return 0;
    return main_(const_cast<char *>(event), data);
}

int TestHost::call_main(const char *event) {
    std::string e = event ? event : "";
    if (e == "informationRequest" || e == "load") {
        // Wipes what the plug-in wrote earlier, its identifier included, before asking it to fill
        // the record again. The record is a member, so pointers to it stay valid after the call.
        std::memset(&info_, 0, sizeof info_);
        info_.record_size = static_cast<int32_t>(sizeof info_);
        info_.settings_directory = settings_dir_.data();
        info_.language_directory = language_dir_.data();
        info_.host_send = send_function();
        return call_main(event, &info_);
    }
    if (e == "languageChange") {
        std::memset(&language_record_, 0, sizeof language_record_);
        language_record_.record_size = static_cast<int32_t>(sizeof language_record_);
        language_record_.language_directory = language_dir_.data();
        return call_main(event, &language_record_);
    }
    return call_main(event, nullptr);
}

size_t TestHost::pump() {
    std::vector<Delivery> due;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Swapped out so that delivery runs unlocked. A message sent while another is being
        // delivered waits for the next pump(), which keeps this loop finite.
        due.swap(deliveries_);
    }
    // Addressed to the plug-in this host drives: its identifier, or any
    // while it has not told one.
    const char *id_begin = info_.identifier;
    // Bounded by the array size, as the plug-in may fill the identifier without a final zero.
    const char *id_end = std::find(id_begin, id_begin + sizeof info_.identifier, '\0');
    std::string own(id_begin, id_end);
    size_t delivered = 0;
    for (Delivery &d : due) {
        // Skipped messages are dropped, not queued again, and are not counted: three due with one
        // for another target return 2. Without an entry point the whole batch is lost.
        if (!main_ || (!own.empty() && d.target != own)) continue;
        call_main(d.event.c_str(), d.data);
        ++delivered;
    }
    return delivered;
}

size_t TestHost::pending_deliveries() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return deliveries_.size();
}

int TestHost::invoke(plugin_callback_fn fn, const char *event, void *record, void *user_data) {
    // A missing callback gives 0, the same as a callback that answers 0.
    if (!fn) return 0;
    return fn(0, 0, const_cast<char *>(event), record, user_data);
}

} // namespace gw::testing
