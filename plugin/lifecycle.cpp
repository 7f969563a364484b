// The plug-in's lifecycle: description, registration with the host, the
// service library and the worker, and the orderly teardown.
//
// Everything here runs on the host's UI thread (plugin_main). The state below
// is owned by that thread; other threads never touch it.
#include "plugin/lifecycle.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/command_conversation_invitations.h"
#include "engine/engine.h"
#include "engine/service_library.h"
#include "hostapi/host_api.h"
#include "hostapi/host_callbacks.h"
#include "hostapi/host_record.h"
#include "hostapi/plugin_state.h"
#include "hostapi/status_entries.h"
#include "platform/platform.h"
#include "plugin/png_resource.h"
#include "plugin/wiring.h"
#include "settings/language.h"
#include "settings/settings_file.h"
#include "text/ascii_case.h"
#include "ui/conference_invite.h"
#include "ui/dialogs.h"

namespace gw {

namespace {

constexpr const char *kDescriptionKey =
    "This plugin implements support for Novell GroupWise Messenger.";
constexpr const char *kCompany = "Ostrevan";
constexpr const char *kVersion = "3.0";

struct FreeDeleter {
    void operator()(void *p) const { std::free(p); }
};
using HeapBytes = std::unique_ptr<void, FreeDeleter>;

// Image copies handed to the host that must outlive the call ("load" icons,
// the medium's icons): kept until the process ends.
std::vector<HeapBytes> g_retained_images;

int g_status_numbers[6] = {};
bool g_statuses_registered = false;

// The longest "stop" waits for the worker; so does "unload" without "stop".
constexpr int kStopBudgetMs = 5000;

bool g_service_initialised = false;
// Between "start" and the "stop" (or "unload") after it.
bool g_started = false;
// The settings directory outlives "unload" for "finalUnload", which may come after it.
std::string g_last_settings_directory;

void copy_field(char *dst, size_t cap, const char *src) {
    std::strncpy(dst, src, cap - 1);
    dst[cap - 1] = '\0';
}

// Copies `src` into the character array `member` of the host's record when
// the record holds the whole array.
template <size_t N>
void put_text(PluginInfoRecord *r, char (PluginInfoRecord::*member)[N], const char *src) {
    if (has_field(r, member)) copy_field(r->*member, N, src);
}

void write_identity(PluginInfoRecord *r) {
    put_text(r, &PluginInfoRecord::identifier, kPluginId);
    put_text(r, &PluginInfoRecord::name, kMediumDisplayName);
    put_text(r, &PluginInfoRecord::company, kCompany);
    put_text(r, &PluginInfoRecord::version, kVersion);
}

void write_description(PluginInfoRecord *r) {
    put_text(r, &PluginInfoRecord::description, Lookup(kDescriptionKey).c_str());
}

HeapBytes png_copy(int id, int32_t *size) {
    PngCopy png = load_png_resource(id);
    if (!png.data) return nullptr;
    *size = png.size;
    return HeapBytes(png.data);
}

// Puts copies of PNG 111 (small) and PNG 4 (large) into the record; a field
// pair stays untouched when its image cannot be loaded or the record ends
// before it.
void put_icons(PluginInfoRecord *r, HeapBytes &small, HeapBytes &large) {
    int32_t small_size = 0, large_size = 0;
    if (has_field(r, &PluginInfoRecord::small_icon_size)) small = png_copy(111, &small_size);
    if (has_field(r, &PluginInfoRecord::large_icon_size)) large = png_copy(4, &large_size);
    if (small) {
        r->small_icon_data = small.get();
        r->small_icon_size = small_size;
    }
    if (large) {
        r->large_icon_data = large.get();
        r->large_icon_size = large_size;
    }
}

const char *str_or_empty(const char *s) { return s ? s : ""; }

// The medium as "mediumAdd" (adding: flags 56 to 64 set) and "mediumRemove"
// describe it; the images are the caller's.
MediumRecord medium_record(bool adding) {
    auto medium = make_record<MediumRecord>();
    medium.medium = medium_field();
    medium.display_name = const_cast<char *>(kMediumDisplayName);
    medium.flags_12 = medium.flags_16 = medium.flags_20 = 1;
    medium.flags_28 = medium.flags_32 = 1;
    medium.callback = &medium_callback;
    if (adding) medium.flags_56 = medium.flags_60 = medium.flags_64 = 1;
    return medium;
}

int on_information_request(PluginInfoRecord *r) {
    // A record too short for the host's entry function is no request.
    if (!r || !has_field(r, &PluginInfoRecord::host_send)) return 1;
    set_host_send(r->host_send);
    write_identity(r);
    HeapBytes small, large;
    put_icons(r, small, large);
    LoadLanguage(str_or_empty(field_or(r, &PluginInfoRecord::language_directory)));
    write_description(r);
    host_send("pluginInformationUpdate", r);
    return 1; // the two copies are freed here
}

int on_load(PluginInfoRecord *r) {
    if (!r || !has_field(r, &PluginInfoRecord::host_send)) return 0;
    platform::module_directory(); // resolved now, before the host can change directory
    write_identity(r);
    HeapBytes small, large;
    put_icons(r, small, large);
    if (small) g_retained_images.push_back(std::move(small));
    if (large) g_retained_images.push_back(std::move(large));
    const char *settings_directory = str_or_empty(r->settings_directory);
    set_settings_directory(settings_directory);
    g_last_settings_directory = settings_directory;
    set_wide_character_mode(platform::wide_character_query());
    set_host_send(r->host_send);
    LoadLanguage(str_or_empty(field_or(r, &PluginInfoRecord::language_directory)));
    write_description(r);
    return 0;
}

int on_language_change(LanguageChangeRecord *r) {
    if (r && has_field(r, &LanguageChangeRecord::language_directory))
        LoadLanguage(str_or_empty(r->language_directory));
    return 0;
}

void register_statuses() {
    // One copy per image, loaded in the order 111, 112, 114, 113, 115 ("Away"
    // and "Custom" share 114); all freed after the last registration.
    struct Image {
        int id;
        HeapBytes bytes;
        int32_t size = 0;
    };
    Image images[5] = {{111, {}}, {112, {}}, {114, {}}, {113, {}}, {115, {}}};
    for (Image &img : images)
        img.bytes = png_copy(img.id, &img.size);

    for (int i = 0; i < 6; ++i) {
        std::string display = Lookup(kStatusEntries[i].name);
        auto rec = make_record<StatusEntryRecord>();
        rec.medium = medium_field();
        rec.status_name = const_cast<char *>(kStatusEntries[i].name);
        rec.display_text = display.data();
        rec.status_class = kStatusEntries[i].status_class;
        rec.callback = &medium_callback;
        for (const Image &img : images)
            if (img.id == kStatusEntries[i].image && img.bytes) {
                rec.icon_data = img.bytes.get();
                rec.icon_size = img.size;
            }
        g_status_numbers[i] = host_send("eventsStatusRegister", &rec);
    }
    g_statuses_registered = true;
}

void start_service_library() {
    bool bound = service_library_bound() || bind_service_library(platform::module_directory());
    if (!bound || nm().NMInitialize() != 0) {
        ShowMessageBox(nullptr, 0, "textErrorNMInit", "titleError");
        if (!bound) return; // nothing to set an encoding on
    } else {
        g_service_initialised = true;
    }
    if (nm().NMSetTextEncoding(0) != 0)
        ShowMessageBox(nullptr, 0, "textErrorNMInitEnc", "titleError");
}

int on_start() {
    // Started already: the medium, the statuses and the connections stay as they are.
    if (g_started) return 0;
    g_started = true;
    reset_profiles_for_start();
    engine_reset_for_start();

    MediumRecord medium = medium_record(true);
    int32_t size = 0;
    if (HeapBytes icon = png_copy(111, &size)) {
        medium.icon_data = icon.get();
        medium.icon_size = size;
        g_retained_images.push_back(std::move(icon));
    }
    if (HeapBytes icon = png_copy(116, &size)) {
        medium.small_icon_data = icon.get();
        medium.small_icon_size = size;
        g_retained_images.push_back(std::move(icon));
    }
    host_send("mediumAdd", &medium);

    load_settings();
    register_statuses();
    start_service_library();
    install_dialogs();
    if (!worker_running()) start_worker();
    return 0;
}

// Invitations still waiting for an answer are given back before the library
// shuts down.
void shut_down_service() {
    release_all_pending_invitations();
    if (g_service_initialised) {
        nm().NMDeInitialize();
        g_service_initialised = false;
    }
}

int on_stop() {
    if (!host_send_function()) return 0;
    g_started = false;
    save_settings();
    engine_note_section_contacts();
    engine_request_remove_all();
    // The worker has 5 seconds in all to log everything out and end; the
    // wait ends as soon as the last connection is gone.
    int64_t deadline = platform::monotonic_ms() + kStopBudgetMs;
    engine_wait_connections_empty(kStopBudgetMs);
    engine_release_noted_section_contacts();

    MediumRecord medium = medium_record(false);
    host_send("mediumRemove", &medium);

    stop_worker(static_cast<int>(std::max<int64_t>(0, deadline - platform::monotonic_ms())));
    shut_down_service();
    close_plugin_dialogs();
    if (g_statuses_registered) {
        for (int number : g_status_numbers) {
            auto rec = make_record<StatusEntryRecord>();
            rec.registration = number;
            host_send("eventsStatusUnregister", &rec);
        }
        g_statuses_registered = false;
    }
    return 0;
}

int on_unload() {
    // No thread of the plug-in may outlive the module: a host that unloads
    // without "stop" still gets the worker ended and the library shut down.
    if (worker_running()) stop_worker(kStopBudgetMs);
    shut_down_service();
    unbind_service_library();
    g_started = false;
    set_settings_directory("");
    set_host_send(nullptr);
    return 0;
}

int on_final_unload() {
    if (ShowMessageBox(nullptr, 4, "textNoticeSettings", "titleNotice") != platform::ID_YES)
        return 0;
    // Never a relative path: without a known settings directory there is no file to delete.
    if (g_last_settings_directory.empty()) return 0;
    platform::delete_file(g_last_settings_directory + "novell.ini");
    return 0;
}

} // namespace

int plugin_main_dispatch(const char *event, void *data) {
    if (!event) return 0;
    wire_floors();
    register_module_resources(); // natively: the compiled-in images, before any is loaded
    if (equal_ignoring_case(event, "informationRequest"))
        return on_information_request(static_cast<PluginInfoRecord *>(data));
    if (equal_ignoring_case(event, "load")) return on_load(static_cast<PluginInfoRecord *>(data));
    if (equal_ignoring_case(event, "languageChange"))
        return on_language_change(static_cast<LanguageChangeRecord *>(data));
    if (equal_ignoring_case(event, "start")) return on_start();
    if (equal_ignoring_case(event, "stop")) return on_stop();
    if (equal_ignoring_case(event, "unload")) return on_unload();
    if (equal_ignoring_case(event, "finalUnload")) return on_final_unload();
    if (equal_ignoring_case(event, "echo_openConferenceAsk"))
        return handle_open_conference_ask(static_cast<char *>(data));
    return 0;
}

} // namespace gw
