// A stand-in plug-in module for the test host's own tests: it exports the
// two entry points and makes the kinds of requests a real plug-in makes,
// from the host's thread and from a thread of its own.
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "hostapi/host_records.h"

#if defined(_WIN32)
#define FAKE_EXPORT __declspec(dllexport)
#else
#define FAKE_EXPORT __attribute__((visibility("default")))
#endif

namespace {

// Set by "informationRequest" or "load" and cleared by "unload"; while it is null, send() returns
// 0 without calling out.
host_send_fn g_send = nullptr;
char g_id[] = "fake-plugin";
std::string g_settings, g_language, g_sections;
int g_registration = 0;

int send(const char *event, void *record) {
    return g_send ? g_send(g_id, const_cast<char *>(event), record) : 0;
}

// The record points into the local copy t, so its text is valid only until send() returns.
void message(const std::string &text) {
    std::string t = text;
    MessageRecord m{};
    m.record_size = sizeof m;
    m.text = t.data();
    send("messageReceive", &m);
}

// Appends to the string behind user_data, which "start" sets to g_sections. An enumeration of "A"
// and then a null section gives "start,A,0". The record is read only for "enum_add".
int GW_CDECL section_callback(int, int, char *event, void *record, void *user_data) {
    auto *item = static_cast<SectionEnumItem *>(record);
    std::string &out = *static_cast<std::string *>(user_data);
    if (std::strcmp(event, "enum_start") == 0) out += "start";
    if (std::strcmp(event, "enum_add") == 0) {
        out += ',';
        out += item->section ? item->section : "0";
    }
    return 0;
}

} // namespace

extern "C" {

FAKE_EXPORT int GW_CDECL plugin_version(void) { return 2; }

FAKE_EXPORT int GW_CDECL plugin_main(char *event, void *data) {
    std::string e = event ? event : "";
    if (e == "informationRequest" || e == "load") {
        auto *info = static_cast<PluginInfoRecord *>(data);
        if (!info) return 0;
        // The directories are copied into strings because "start" reports them in a later call,
        // when the record need not exist any more.
        g_send = info->host_send;
        g_settings = info->settings_directory ? info->settings_directory : "";
        g_language = info->language_directory ? info->language_directory : "";
        std::snprintf(info->identifier, sizeof info->identifier, "%s", g_id);
        std::snprintf(info->name, sizeof info->name, "Fake");
        if (e == "informationRequest") {
            send("pluginInformationUpdate", info);
            return 1;
        }
        return 0;
    }
    if (e == "languageChange") {
        auto *r = static_cast<LanguageChangeRecord *>(data);
        message("language " +
                std::string(r && r->language_directory ? r->language_directory : "-"));
        return 0;
    }
    if (e == "start") {
        StatusEntryRecord s{};
        s.record_size = sizeof s;
        // The host's answer is kept because "stop" passes it back to unregister this entry.
        g_registration = send("eventsStatusRegister", &s);
        message("dirs " + g_settings + " " + g_language);
        // Joined at once, so "start" goes on only after the thread's requests have returned. A
        // send from the thread that waited for the calling thread would never return, as that one
        // is blocked in join().
        std::thread([] {
            message("from a thread");
            // Messages to itself through the host: only the one addressed to
            // this plug-in comes back, on the host's thread.
            char other[] = "another-plugin", event[] = "echo_openConferenceAsk",
                 unused[] = "not for us";
            ExternalSendRecord r{sizeof(ExternalSendRecord), other, event, unused};
            send("pluginExternalSend", &r);
            // Allocated with new[] because the "echo_openConferenceAsk" branch releases it with
            // delete[], possibly after this thread has ended. The text "0:bob:42" takes 9 of the
            // 16 bytes with its NUL.
            char *data = new char[16];
            std::snprintf(data, 16, "0:bob:42");
            r.target = g_id;
            r.data = data;
            send("pluginExternalSend", &r);
        }).join();
        // Emptied first so that a second "start" does not append to the previous list.
        g_sections.clear();
        SectionEnumRecord r{};
        r.record_size = sizeof r;
        r.callback = section_callback;
        r.user_data = &g_sections;
        send("contactlistSectionEnumerate", &r);
        // Reports what section_callback has appended by the time the send above returns.
        message("sections " + g_sections);
        return 0;
    }
    if (e == "stop") {
        StatusEntryRecord s{};
        s.record_size = sizeof s;
        s.registration = g_registration;
        send("eventsStatusUnregister", &s);
        return 0;
    }
    if (e == "echo_openConferenceAsk") {
        // This branch owns the data it receives; the message is built from a copy before the
        // buffer is freed.
        char *text = static_cast<char *>(data);
        message("echo " + std::string(text));
        delete[] text;
        return 0;
    }
    if (e == "unload") g_send = nullptr;
    return 0;
}
}
