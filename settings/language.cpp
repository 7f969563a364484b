// The translation table and the language resource library.
//
// The table is built on the UI thread at every load and looked up from every
// thread, so it is never changed in place: a load builds a new immutable
// table and swaps the shared pointer under `g_table_mutex`; a look-up takes a
// reference under the same mutex and searches without it, so a table in use
// stays alive until its last reader lets go.
#include "settings/language.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "hostapi/host_api.h"
#include "hostapi/host_callbacks.h"
#include "hostapi/plugin_state.h"
#include "hostapi/status_entries.h"
#include "platform/platform.h"
#include "settings/translation_table.h"

namespace gw {

namespace {

std::mutex g_table_mutex;
std::shared_ptr<const TranslationTable> g_table; // guarded by g_table_mutex

// Only the UI thread loads; dialogs read the handle from the UI thread too,
// but it is atomic so that any thread may ask.
std::atomic<void *> g_resources{nullptr};
std::string g_directory; // UI thread only

constexpr const char *kErrorCaption = "Quorvane Error";
constexpr const char *kNoLanguageFile =
    "Unable to locate language file for Novell plugin - literals will not function during this "
    "load.  Please ensure that your language pack is installed correctly.";
[[maybe_unused]] constexpr const char *kNoResourceFile =
    "Unable to locate language resource file for Novell plugin - resources will not function "
    "during this load.  Please ensure that your language pack is installed correctly.";

std::shared_ptr<const TranslationTable> current_table() {
    std::lock_guard<std::mutex> lock(g_table_mutex);
    return g_table;
}

void install_table(std::shared_ptr<const TranslationTable> table) {
    std::lock_guard<std::mutex> lock(g_table_mutex);
    g_table = std::move(table);
}

void announce_status_names() {
    for (const StatusEntrySpec &s : kStatusEntries) {
        if (!s.translated) continue;
        std::string text = Lookup(s.name);
        auto rec = make_record<StatusEntryRecord>();
        rec.medium = medium_field();
        rec.status_name = const_cast<char *>(s.name);
        rec.display_text = text.data();
        rec.status_class = s.status_class;
        rec.callback = &medium_callback;
        host_send("eventsStatusUpdate", &rec);
    }
}

} // namespace

void LoadLanguage(const char *directory) {
    // 1. Forget the previous load. The old table stays readable by other
    // threads until the new one replaces it below (an empty one when the
    // file cannot be read).
    if (void *old = g_resources.exchange(nullptr)) platform::library_close(old);

    // 2. The new directory and the two files in it.
    g_directory = directory ? directory : "";
    std::string xml_path = g_directory + "novell.xml";
    std::string dll_path = g_directory + "novell.dll";

    // 3./4. The host parses the file; the tree is walked, then handed back.
    auto request = make_record<XmlTreeRequest>();
    request.path = xml_path.data();
    host_send("xmlGenerateTree", &request);
    if (!request.root)
        platform::message_box(nullptr, kNoLanguageFile, kErrorCaption, platform::MB_ICONERROR_,
                              wide_character_mode());
    auto table = std::make_shared<TranslationTable>(TranslationTable::from_tree(request.root));
    host_send("xmlFreeTree", &request);
    install_table(std::move(table));

    // 5. The resource library with the dialog templates. Only Windows has
    // dialogs: natively there is no such library and the step is skipped
    // without a word.
#ifdef _WIN32
    void *module = platform::library_open(dll_path);
    if (!module)
        platform::message_box(nullptr, kNoResourceFile, kErrorCaption, platform::MB_ICONERROR_,
                              wide_character_mode());
    g_resources.store(module);
#endif

    // 6. The status entries get their names in the new language.
    announce_status_names();
}

std::string Lookup(const char *key) {
    std::shared_ptr<const TranslationTable> table = current_table();
    if (table && key)
        if (const std::string *text = table->find(key)) return *text;
    return "Unknown Translation!";
}

void *language_resource_module() { return g_resources.load(); }

} // namespace gw
