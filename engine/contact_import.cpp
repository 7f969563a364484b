// The contact-list import after login, and the publication of a contact's
// presence that the import shares with the add-contact command.
#include "engine/contact_import.h"

#include <memory>
#include <vector>

#include "engine/account.h"
#include "engine/service_library.h"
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

void plan_presence(PresencePlan &plan, Connection &connection, ContactEntry &entry,
                   ContactEntry &record, int status_code, const std::string &time_text,
                   const std::optional<std::string> &group) {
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
    bool show = with_profile(*connection.profile, [&](AccountProfile &p) {
        plan.section = p.section;
        return p.show_presence_lines != 0;
    });
    if (!show) lines.clear();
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
        auto rec = make_record<ContactListRecord>();
        rec.medium = medium_field();
        rec.connection_id = plan.connection_id;
        rec.display_name = const_cast<char *>(plan.display.c_str());
        rec.name = const_cast<char *>(plan.name.c_str());
        rec.status = const_cast<char *>(u.status);
        rec.section = plan.section ? const_cast<char *>(plan.section->c_str()) : nullptr;
        rec.identity = const_cast<char *>(plan.identity.c_str());
        rec.display_name2 = const_cast<char *>(plan.display.c_str());
        rec.level = u.level;
        rec.groups = has_group_list(plan.group) ? &node : nullptr;
        rec.menu = plan.menu;
        rec.callback = &medium_callback;
        host_send("contactlistUpdate", &rec);
    }
}

} // namespace

void publish_presence(Connection &connection, ContactEntry &entry, ContactEntry &record,
                      int status_code, const std::string &time_text,
                      const std::optional<std::string> &group) {
    auto plan = std::make_shared<PresencePlan>();
    plan_presence(*plan, connection, entry, record, status_code, time_text, group);
    after_registry_unlock([plan] { send_presence(*plan); });
}

namespace {

void import_one(Connection &connection, NMFOLDER folder, int index, bool is_root, TimeText &clock) {
    const std::string &time_text = clock.now();
    NMCONTACT contact = nullptr;
    // Without the contact there is nothing to import: an entry with an
    // empty user id would only clutter the host's list.
    if (nm().NMGetFolderContact(folder, index, &contact) != 0) return;
    TextBuffer dn, user_id, display;
    nm().NMGetContactDN(contact, dn.data, kTextSize);
    nm().NMGetDisplayContactID(contact, user_id.data, kTextSize);
    nm().NMGetContactDisplayName(contact, display.data, kTextSize);
    std::string group = "root";
    if (!is_root) {
        TextBuffer name;
        nm().NMGetFolderName(folder, name.data, kTextSize);
        group = name.str();
    }
    unsigned short status = 0;
    TextBuffer status_text;
    nm().NMGetContactStatus(contact, &status, status_text.data, kTextSize);
    const std::string id = user_id.str();
    const std::string display_name = display.str();
    const std::string identity = "1:" + id + ":" + display_name;
    const Section section = account_section(connection);

    // Registry work under the lock; what the host is told is copied out and
    // sent after it.
    bool announce = false;
    MenuEntry *menu = nullptr;
    std::optional<int> window;
    std::string window_title;
    PresencePlan plan;
    {
        RegistryLock lock;
        ContactEntry *record = find_section_contact(id, section);
        if (!record) {
            auto fresh = std::make_unique<ContactEntry>(id, display_name, group, identity, section);
            fresh->set_dn(dn.str());
            record = section_contact_list().push_front(std::move(fresh));
            record->menu = new_root_menu(MENU_TARGET_CONTACT, -1, id, section);
            announce = true;
            menu = record->menu;
        } else {
            record->set_dn(dn.str());
        }

        // The account's own section: the connection's list is searched directly.
        ContactEntry *entry = connection.contacts.find_name(id);
        if (!entry) {
            auto fresh = std::make_unique<ContactEntry>(id, display_name, group, identity, section);
            fresh->set_dn(dn.str());
            entry = connection.contacts.push_front(std::move(fresh));
        } else {
            entry->set_dn(dn.str());
        }
        entry->last_status = status;
        if (status_text.data[0]) entry->status_text = status_text.str();

        if (ConferenceEntry *conv = find_conference_by_peer(connection.id, id)) {
            window = conv->window_id;
            window_title = conv->title;
        }
        plan_presence(plan, connection, *entry, *record, status, time_text, group);
    }
    if (announce) {
        GroupNode node{};
        node.record_size = sizeof node;
        node.name = const_cast<char *>(group.c_str());
        auto rec = make_record<ContactListRecord>();
        rec.medium = medium_field();
        rec.connection_id = -1;
        rec.display_name = const_cast<char *>(display_name.c_str());
        rec.name = const_cast<char *>(id.c_str());
        rec.section = section ? const_cast<char *>(section->c_str()) : nullptr;
        rec.identity = const_cast<char *>(identity.c_str());
        rec.display_name2 = const_cast<char *>(display_name.c_str());
        rec.groups = has_group_list(group) ? &node : nullptr;
        rec.menu = menu;
        rec.callback = &medium_callback;
        host_send("contactlistAdd", &rec);
    }
    if (window)
        PostInfoLine(connection.id, *window, "infoContactOnline",
                     {{"username", window_title}, {"time", time_text}});
    send_presence(plan);
    nm().NMReleaseContact(&contact);
}

} // namespace

int import_folder_contact(Connection &connection, NMFOLDER folder, int index, bool is_root) {
    TimeText clock;
    import_one(connection, folder, index, is_root, clock);
    return 1;
}

bool import_contact_list(Connection &connection) {
    NMUSER user = connection.user.load();
    NMFOLDER root = nullptr;
    if (nm().NMGetRootFolder(user, &root) != 0) return false;
    int count = 0;
    if (nm().NMGetFolderContactsCount(root, 1, &count) != 0) count = 0;
    TimeText clock;
    for (int i = 0; i < count; ++i)
        import_one(connection, root, i, true, clock);
    int folders = 0;
    if (nm().NMGetSubFolderCount(root, &folders) != 0) folders = 0;
    for (int f = 0; f < folders; ++f) {
        NMFOLDER sub = nullptr;
        if (nm().NMGetSubFolder(root, f, &sub) != 0) continue;
        int in_sub = 0;
        if (nm().NMGetFolderContactsCount(sub, 1, &in_sub) != 0) in_sub = 0;
        for (int i = 0; i < in_sub; ++i)
            import_one(connection, sub, i, false, clock);
        nm().NMReleaseFolder(&sub);
    }
    nm().NMReleaseFolder(&root);
    return true;
}

} // namespace gw
