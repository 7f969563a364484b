// Every host record the plug-in reads, cut at every length after its size
// field: the record is allocated to exactly that length (so the address
// sanitizer sees any read or write past it) and its size field says so.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "host/temp_dir.h"
#include "host/test_host.h"
#include "platform/platform.h"

using gw::testing::TempDir;
using gw::testing::TestHost;

namespace {

std::string language_dir() { return gw::testing::host_path(GW_LANGUAGE_DIR); }

// Calls `deliver` with copies of `full` cut to every length from the size
// field up to the whole record; the whole record is also given with size 0.
template <class R> void each_cut(const R &full, const std::function<void(void *)> &deliver) {
    for (size_t len = sizeof(int32_t); len <= sizeof(R); ++len) {
        SCOPED_TRACE(len);
        std::unique_ptr<unsigned char[]> cut(new unsigned char[len]);
        std::memcpy(cut.get(), &full, len);
        int32_t size = static_cast<int32_t>(len);
        std::memcpy(cut.get(), &size, sizeof size);
        deliver(cut.get());
    }
    R unset = full;
    unset.record_size = 0;
    deliver(&unset);
}

// A host that answers every call with 0 and looks at no record: the plug-in
// hands back the host's own (cut) information record, which only the host
// knows the length of.
int GW_CDECL silent_host(char *, char *, void *) { return 0; }

int GW_CDECL ignore_tooltip(int, int, char *, void *, void *) { return 0; }

struct RecordCuts : ::testing::Test {
    TempDir settings{"gw-cuts"};
    TestHost host;
    std::string language = language_dir();

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(host.load(platform::module_directory() + gw::testing::kPluginFileName, &error))
            << error;
        host.set_directories(settings.dir(), language);
    }
};

TEST_F(RecordCuts, LifecycleRecords) {
    std::string settings_dir = settings.dir();
    PluginInfoRecord info{};
    info.settings_directory = settings_dir.data();
    info.host_send = &silent_host;
    info.language_directory = language.data();
    for (const char *event : {"informationRequest", "load"}) {
        SCOPED_TRACE(event);
        each_cut(info, [&](void *record) { host.call_main(event, record); });
    }
    LanguageChangeRecord change{};
    change.language_directory = language.data();
    each_cut(change, [&](void *record) { host.call_main("languageChange", record); });
    // The whole record was filled as usual.
    std::unique_ptr<PluginInfoRecord> whole(new PluginInfoRecord(info));
    whole->record_size = sizeof(PluginInfoRecord);
    host.call_main("load", whole.get());
    EXPECT_STREQ(whole->name, "GroupWise Messenger");
    EXPECT_NE(whole->small_icon_data, nullptr);
}

TEST_F(RecordCuts, MediumRequestRecords) {
    host.call_main("load");
    host.call_main("start");
    auto medium = host.wait_for("mediumAdd");
    ASSERT_TRUE(medium);
    auto callback = reinterpret_cast<plugin_callback_fn>(medium->ptr("callback"));
    ASSERT_NE(callback, nullptr);
    auto send = [&](const char *event) {
        return [=](void *record) { TestHost::invoke(callback, event, record); };
    };

    char medium_name[] = "NOVELL", contact[] = "demo2", text[] = "<b>hi</b>";
    MessageRecord message{};
    message.medium = medium_name;
    message.connection_id = 1;
    message.text = text;
    message.window_id = 1;
    for (const char *event : {"medium_messageSend", "medium_messageSendURL"})
        each_cut(message, send(event));

    WindowRecord window{};
    window.medium = medium_name;
    window.connection_id = 1;
    window.name = contact;
    window.window_id = 1;
    for (const char *event : {"medium_windowRequest", "medium_windowClose"})
        each_cut(window, send(event));

    EditEventRecord edit{};
    edit.window_id = 1;
    for (const char *event : {"edit_userIsTyping", "edit_userIsNotTyping"})
        each_cut(edit, send(event));

    ContactListRecord entry{};
    entry.medium = medium_name;
    entry.connection_id = 1;
    entry.name = contact;
    each_cut(entry, send("contact_defaultAction"));

    // Accounts and connections the plug-in does not have: only the reading
    // (and for "medium_accountAdd" the callback written back) is exercised.
    char nobody[] = "nobody";
    AccountRecord account{};
    account.user_name = nobody;
    account.medium = medium_name;
    for (const char *event : {"medium_accountAdd", "medium_accountRemove", "medium_accountConnect"})
        each_cut(account, send(event));
    ConnectionRecord connection{};
    connection.medium = medium_name;
    connection.connection_id = 99;
    connection.user_name = nobody;
    each_cut(connection, send("medium_connectionRemove"));

    // The accounts callback is the one "medium_accountAdd" writes back.
    AccountRecord whole = account;
    send("medium_accountAdd")(&whole);
    ASSERT_NE(whole.callback, nullptr);
    for (const char *event : {"accounts_remove", "accounts_disconnect", "accounts_connect"})
        each_cut(account, [&](void *record) { TestHost::invoke(whole.callback, event, record); });

    char away[] = "Away", note[] = "out";
    StatusChangeRequest status{};
    status.status_name = away;
    status.message = note;
    status.has_message = 1;
    each_cut(status, send("events_statusChange"));

    entry.display_name = contact;
    for (const char *event :
         {"medium_contactAdd", "contact_displayNameChange", "medium_contactRemove"})
        each_cut(entry, send(event));

    char action[] = "toolbar-add";
    ToolbarActionRequest toolbar{};
    toolbar.window_id = 1;
    toolbar.action = action;
    each_cut(toolbar, send("medium_toolbarAction"));

    // Records that carry a contact record: the outer one cut, then the
    // contact cut inside a whole outer one.
    ContactChangeRequest change{};
    change.contact = &entry;
    each_cut(change, send("medium_contactChange"));
    each_cut(entry, [&](void *cut) {
        ContactChangeRequest r = change;
        r.contact = static_cast<ContactListRecord *>(cut);
        send("medium_contactChange")(&r);
    });
    TooltipRequest tooltip{};
    tooltip.contact = &entry;
    tooltip.tooltip_set = &ignore_tooltip;
    each_cut(tooltip, send("contact_tooltipRequest"));
    each_cut(entry, [&](void *cut) {
        TooltipRequest r = tooltip;
        r.contact = static_cast<ContactListRecord *>(cut);
        send("contact_tooltipRequest")(&r);
    });
    // The wizard page's record: read and written (the page texts) only as
    // far as it reaches.
    char page_kind[] = "contact";
    ContactWizardRecord wizard{};
    wizard.show = 1;
    wizard.medium = medium_name;
    wizard.page_kind = page_kind;
    for (const char *event : {"medium_contactWizardShow", "medium_contactWizardFinish"})
        each_cut(wizard, send(event));
    host.call_main("stop");
    host.call_main("unload");
}

} // namespace
