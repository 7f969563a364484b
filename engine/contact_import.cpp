// The contact-list import after login, and the publication of a contact's
// presence that the import shares with the add-contact command.
#include "engine/contact_import.h"

#include <memory>
#include <vector>

#include "engine/account.h"
#include "engine/service_library.h"
#include "hostapi/contact_record.h"
#include "hostapi/host_api.h"
#include "hostapi/host_callbacks.h"
#include "platform/platform.h"
#include "settings/language.h"

namespace gw {

namespace {

constexpr int kTextSize = 1024;

// Starts as an empty text, so that a getter that fails leaves an empty text
// (only the first byte needs clearing for that).
struct TextBuffer {
    TextBuffer() { data[0] = '\0'; }
    char data[kTextSize];
    std::string str() const { return std::string(data); }
};

// The host's group list for an entry: none for the root folder.
bool has_group_list(const std::optional<std::string> &group) { return group && *group != "root"; }

struct HostUpdate {
    const char *status = nullptr;
    int level = 0;
};

struct InfoLine {
    const char *key = nullptr;
    bool with_reason = false;
};

// The time text of the moment, taken for each contact; it changes once a
// second, so within one import it is made again only then.
class TimeText {
  public:
    const std::string &now() {
        int64_t second = platform::now_seconds();
        if (second != second_) {
            second_ = second;
            text_ = platform::local_ctime();
        }
        return text_;
    }

  private:
    int64_t second_ = -1;
    std::string text_;
};

} // namespace

namespace {

// What publish_presence tells the host, worked out under the registry lock
// and sent once it is released.
struct PresencePlan {
    int connection_id = 0;
    std::string display, name, identity, reason, time_text;
    Section section, group;
    MenuEntry *menu = nullptr;
    // At most two of each.
    struct {
        InfoLine items[2];
        int count = 0;
        void push_back(InfoLine l) { items[count++] = l; }
        void clear() { count = 0; }
        const InfoLine *begin() const { return items; }
        const InfoLine *end() const { return items + count; }
    } lines;
    struct {
        HostUpdate items[2];
        int count = 0;
        void push_back(HostUpdate u) { items[count++] = u; }
        const HostUpdate *begin() const { return items; }
        const HostUpdate *end() const { return items + count; }
    } updates;
};

// What every contact of one account shares: read once per import (or per
// published presence) rather than once per contact.
struct AccountView {
    Section section;
    bool show_presence_lines = false;
};

AccountView view_of(const Connection &connection) {
    return with_profile(*connection.profile, [](AccountProfile &p) {
        return AccountView{p.section, p.show_presence_lines != 0};
    });
}

void plan_presence(PresencePlan &plan, const AccountView &account, Connection &connection,
                   ContactEntry &entry, ContactEntry &record, int status_code,
                   const std::string &time_text, const std::optional<std::string> &group) {
    RegistryLock lock;
    const bool has_reason = entry.status_text && !entry.status_text->empty();
    auto &lines = plan.lines;
    auto &updates = plan.updates;
    auto second = [&](const char *word, const char *reason_key, const char *plain_key) {
        lines.push_back({"infoContactOnline", false});
        lines.push_back(has_reason ? InfoLine{reason_key, true} : InfoLine{plain_key, false});
        updates.push_back({"online", 10});
        updates.push_back({word, 5});
        entry.online = 1;
        entry.away = 1;
    };
    if (status_code == 0 || status_code == 1) {
        updates.push_back({"offline", 0});
        entry.online = 0;
        entry.away = 0;
    } else if (status_code == 2) {
        lines.push_back({"infoContactOnline", false});
        updates.push_back({"online", 10});
        entry.online = 1;
        entry.away = 0;
    } else if (status_code == 3) {
        second("busy", "infoContactAwayReason", "infoContactAway");
    } else if (status_code == 5) {
        second("idle", "infoContactIdleReason", "infoContactIdle");
    } else {
        // 4, and every code above 5 (and any other the service may send).
        second("away", "infoContactAwayReason", "infoContactAway");
    }
    plan.section = account.section;
    if (!account.show_presence_lines) lines.clear();
    plan.connection_id = connection.id;
    plan.display = entry.display_name();
    plan.name = entry.name;
    plan.identity = entry.identity;
    plan.reason = entry.status_text.value_or("");
    plan.time_text = time_text;
    plan.group = group;
    plan.menu = record.menu;
}

void send_presence(const PresencePlan &plan) {
    for (const InfoLine &line : plan.lines) {
        if (line.with_reason)
            PostInfoLine(
                plan.connection_id, -1, line.key,
                {{"username", plan.display}, {"reason", plan.reason}, {"time", plan.time_text}});
        else
            PostInfoLine(plan.connection_id, -1, line.key,
                         {{"username", plan.display}, {"time", plan.time_text}});
    }
    GroupNode node{};
    node.record_size = sizeof node;
    node.name = plan.group ? const_cast<char *>(plan.group->c_str()) : nullptr;
    for (const HostUpdate &u : plan.updates) {
        ContactRecordBuilder rec(plan.connection_id, plan.name, plan.section, plan.identity);
        rec.display_name(plan.display)
            .display_name2(plan.display)
            .presence(u.status, u.level)
            .groups(has_group_list(plan.group) ? &node : nullptr)
            .menu(plan.menu);
        host_send("contactlistUpdate", rec.record());
    }
}

} // namespace

void publish_presence(Connection &connection, ContactEntry &entry, ContactEntry &record,
                      int status_code, const std::string &time_text,
                      const std::optional<std::string> &group) {
    auto plan = std::make_shared<PresencePlan>();
    plan_presence(*plan, view_of(connection), connection, entry, record, status_code, time_text,
                  group);
    after_registry_unlock([plan] { send_presence(*plan); });
}

namespace {

// What one import shares across its contacts.
struct ImportContext {
    AccountView account;
    TimeText clock;
};

// One contact as the service lists it.
struct ListedContact {
    std::string id, display_name, identity, dn, status_text;
    unsigned short status = 0;
};

void read_contact(NMCONTACT contact, ListedContact &out) {
    TextBuffer dn, user_id, display, status_text;
    nm().NMGetContactDN(contact, dn.data, kTextSize);
    nm().NMGetDisplayContactID(contact, user_id.data, kTextSize);
    nm().NMGetContactDisplayName(contact, display.data, kTextSize);
    nm().NMGetContactStatus(contact, &out.status, status_text.data, kTextSize);
    out.id = user_id.data;
    out.display_name = display.data;
    out.identity.reserve(out.id.size() + out.display_name.size() + 3);
    out.identity.append("1:").append(out.id).append(":").append(out.display_name);
    out.dn = dn.data;
    out.status_text = status_text.data;
}

// What the host is told of one imported contact, worked out under the lock.
struct ImportedContact {
    bool announce = false; // a new section-wide record: "contactlistAdd"
    MenuEntry *menu = nullptr;
    std::optional<int> window;
    std::string window_title;
    PresencePlan plan;
};

// The section-wide record and the connection's entry, found or made.
void record_contact(Connection &connection, const ImportContext &ctx, const ListedContact &c,
                    const std::string &group, const std::string &time_text, ImportedContact &out) {
    const Section &section = ctx.account.section;
    RegistryLock lock;
    ContactEntry *record = find_section_contact(c.id, section);
    if (!record) {
        auto fresh =
            std::make_unique<ContactEntry>(c.id, c.display_name, group, c.identity, section);
        fresh->set_dn(c.dn);
        record = section_contact_list().push_front(std::move(fresh));
        record->menu = new_root_menu(MENU_TARGET_CONTACT, -1, c.id, section);
        out.announce = true;
        out.menu = record->menu;
    } else {
        record->set_dn(c.dn);
    }

    // The account's own section: the connection's list is searched directly.
    ContactEntry *entry = connection.contacts.find_name(c.id);
    if (!entry) {
        auto fresh =
            std::make_unique<ContactEntry>(c.id, c.display_name, group, c.identity, section);
        fresh->set_dn(c.dn);
        entry = connection.contacts.push_front(std::move(fresh));
    } else {
        entry->set_dn(c.dn);
    }
    entry->last_status = c.status;
    if (!c.status_text.empty()) entry->status_text = c.status_text;

    if (ConferenceEntry *conv = find_conference_by_peer(connection.id, c.id)) {
        out.window = conv->window_id;
        out.window_title = conv->title;
    }
    plan_presence(out.plan, ctx.account, connection, *entry, *record, c.status, time_text, group);
}

void announce_contact(const ImportContext &ctx, const ListedContact &c, const std::string &group,
                      MenuEntry *menu) {
    GroupNode node{};
    node.record_size = sizeof node;
    node.name = const_cast<char *>(group.c_str());
    ContactRecordBuilder rec(-1, c.id, ctx.account.section, c.identity);
    rec.display_name(c.display_name)
        .display_name2(c.display_name)
        .groups(has_group_list(group) ? &node : nullptr)
        .menu(menu);
    host_send("contactlistAdd", rec.record());
}

// Reads contact `index` of `folder` (named `group`), records it and tells the
// host. Without the contact there is nothing to import: an entry with an
// empty user id would only clutter the host's list.
void import_one(Connection &connection, ImportContext &ctx, NMFOLDER folder, int index,
                const std::string &group) {
    const std::string &time_text = ctx.clock.now();
    NMCONTACT contact = nullptr;
    if (nm().NMGetFolderContact(folder, index, &contact) != 0) return;
    ListedContact listed;
    read_contact(contact, listed);
    ImportedContact imported;
    record_contact(connection, ctx, listed, group, time_text, imported);
    if (imported.announce) announce_contact(ctx, listed, group, imported.menu);
    if (imported.window)
        PostInfoLine(connection.id, *imported.window, "infoContactOnline",
                     {{"username", imported.window_title}, {"time", time_text}});
    send_presence(imported.plan);
    nm().NMReleaseContact(&contact);
}

std::string folder_group(NMFOLDER folder, bool is_root) {
    if (is_root) return "root";
    TextBuffer name;
    nm().NMGetFolderName(folder, name.data, kTextSize);
    return name.str();
}

// Room in the registry for `count` more contacts of this import.
void reserve_contacts(Connection &connection, size_t count) {
    RegistryLock lock;
    connection.contacts.reserve(connection.contacts.size() + count);
    section_contact_list().reserve(section_contact_list().size() + count);
}

} // namespace

int import_folder_contact(Connection &connection, NMFOLDER folder, int index, bool is_root) {
    ImportContext ctx{view_of(connection), {}};
    import_one(connection, ctx, folder, index, folder_group(folder, is_root));
    return 1;
}

bool import_contact_list(Connection &connection) {
    NMUSER user = connection.user.load();
    NMFOLDER root = nullptr;
    if (nm().NMGetRootFolder(user, &root) != 0) return false;
    ImportContext ctx{view_of(connection), {}};
    int count = 0;
    if (nm().NMGetFolderContactsCount(root, 1, &count) != 0) count = 0;
    int folders = 0;
    if (nm().NMGetSubFolderCount(root, &folders) != 0) folders = 0;
    // The folders are opened twice: once to size the registry, once to import.
    std::vector<NMFOLDER> subs;
    std::vector<int> sizes;
    size_t total = count > 0 ? static_cast<size_t>(count) : 0;
    for (int f = 0; f < folders; ++f) {
        NMFOLDER sub = nullptr;
        if (nm().NMGetSubFolder(root, f, &sub) != 0) continue;
        int in_sub = 0;
        if (nm().NMGetFolderContactsCount(sub, 1, &in_sub) != 0) in_sub = 0;
        subs.push_back(sub);
        sizes.push_back(in_sub);
        if (in_sub > 0) total += static_cast<size_t>(in_sub);
    }
    reserve_contacts(connection, total);
    const std::string root_group = folder_group(root, true);
    for (int i = 0; i < count; ++i)
        import_one(connection, ctx, root, i, root_group);
    for (size_t f = 0; f < subs.size(); ++f) {
        const std::string group = folder_group(subs[f], false);
        for (int i = 0; i < sizes[f]; ++i)
            import_one(connection, ctx, subs[f], i, group);
        nm().NMReleaseFolder(&subs[f]);
    }
    nm().NMReleaseFolder(&root);
    return true;
}

} // namespace gw
