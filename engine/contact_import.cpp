// The contact-list import after login, and the publication of a contact's
// presence that the import shares with the add-contact command.
#include "engine/contact_import.h"

#include <memory>
#include <string_view>
#include <vector>

#include "engine/account.h"
#include "engine/presence_code.h"
#include "engine/service_library.h"
#include "hostapi/contact_record.h"
#include "hostapi/host_api.h"
#include "hostapi/host_callbacks.h"
#include "platform/platform.h"
#include "settings/language.h"

namespace gw {

namespace {

// Size of each text buffer, and the limit passed to the service getters along with it.
constexpr int kTextSize = 1024;

// Starts as an empty text, so that a getter that fails leaves an empty text
// (only the first byte needs clearing for that).
struct TextBuffer {
    TextBuffer() { data[0] = '\0'; }
    char data[kTextSize];
    // Copies up to the first zero byte; whatever lies behind it in the buffer is uninitialised and
    // must not be read.
    std::string str() const { return std::string(data); }
};

// The host's group list for an entry: none for the root folder.
bool has_group_list(const std::optional<std::string> &group) { return group && *group != "root"; }

// One "contactlistUpdate" to send. The levels in use are 10 for online, 5 for busy, idle or away,
// and 0 for offline.
struct HostUpdate {
    const char *status = nullptr;
    int level = 0;
};

// The lines a contact's presence posts, looked up once for an import (or for
// one published presence) rather than once per contact.
struct PresenceLines {
    InfoLineText online{"infoContactOnline"};
    InfoLineText away{"infoContactAway"}, away_reason{"infoContactAwayReason"};
    InfoLineText idle{"infoContactIdle"}, idle_reason{"infoContactIdleReason"};

    const InfoLineText &of(const char *key) const {
        std::string_view k(key);
        if (k == "infoContactIdle") return idle;
        if (k == "infoContactIdleReason") return idle_reason;
        if (k == "infoContactAwayReason") return away_reason;
        return away;
    }
};

struct InfoLine {
    const InfoLineText *text = nullptr;
    bool with_reason = false;
};

// At most two of a kind.
template <class T> struct Pair {
    T items[2];
    int count = 0;
    void push_back(T v) { items[count++] = v; }
    void clear() { count = 0; }
    const T *begin() const { return items; }
    const T *end() const { return items + count; }
};

// The time text of the moment, taken for each contact; it changes once a
// second, so within one import it is made again only then.
class TimeText {
  public:
    // The reference stays valid as long as the object, but its text is replaced by a later call in
    // another second. The start value -1 makes the first call build the text.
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

// What publish_presence tells the host, worked out under the registry lock
// and sent once it is released. The texts point at strings the caller keeps
// alive until it is sent, or at the plan's own copies of the entry's.
struct PresencePlan {
    int connection_id = 0;
    const std::string *display = nullptr, *name = nullptr, *identity = nullptr;
    const std::string *reason = nullptr, *time_text = nullptr;
    const Section *section = nullptr, *group = nullptr;
    MenuEntry *menu = nullptr;
    Pair<InfoLine> lines;
    Pair<HostUpdate> updates;
    // Copies of the entry's texts where the caller's differ (or are none).
    std::string own_display, own_name, own_identity, own_reason;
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

// The texts a caller holds for the contact (the ones just read from the
// service); the plan points at them where the entry holds the same.
struct KnownTexts {
    const std::string *display = nullptr, *name = nullptr, *identity = nullptr;
};

const std::string *same_or_copy(const std::string &value, const std::string *known,
                                std::string &copy) {
    if (known && *known == value) return known;
    copy = value;
    return &copy;
}

// `section`, `group` and `time_text` are the caller's and outlive the plan.
void plan_presence(PresencePlan &plan, const PresenceLines &texts, const AccountView &account,
                   Connection &connection, ContactEntry &entry, ContactEntry &record,
                   int status_code, const std::string &time_text, const Section &group,
                   const KnownTexts &known = {}) {
    RegistryLock lock;
    const PresenceOfCode p = presence_of_code(status_code);
    entry.online = p.online;
    entry.away = p.away;
    if (p.online) {
        plan.lines.push_back({&texts.online, false});
        plan.updates.push_back({"online", 10});
    }
    if (p.away) {
        const bool has_reason = entry.status_text && !entry.status_text->empty();
        plan.lines.push_back(has_reason ? InfoLine{&texts.of(p.reason_key), true}
                                        : InfoLine{&texts.of(p.away_key), false});
    }
    if (!p.online || p.away) plan.updates.push_back({p.word, p.level});
    if (!account.show_presence_lines) plan.lines.clear();
    plan.section = &account.section;
    plan.connection_id = connection.id;
    plan.display = same_or_copy(entry.display_name(), known.display, plan.own_display);
    plan.name = same_or_copy(entry.name, known.name, plan.own_name);
    plan.identity = same_or_copy(entry.identity, known.identity, plan.own_identity);
    if (entry.status_text) plan.own_reason = *entry.status_text;
    plan.reason = &plan.own_reason;
    plan.time_text = &time_text;
    plan.group = &group;
    plan.menu = record.menu;
}

void send_presence(const PresencePlan &plan) {
    for (const InfoLine &line : plan.lines) {
        if (line.with_reason)
            line.text->post(
                plan.connection_id, -1,
                {{"username", *plan.display}, {"reason", *plan.reason}, {"time", *plan.time_text}});
        else
            line.text->post(plan.connection_id, -1,
                            {{"username", *plan.display}, {"time", *plan.time_text}});
    }
    GroupNode node{};
    node.record_size = sizeof node;
    node.name = *plan.group ? const_cast<char *>((*plan.group)->c_str()) : nullptr;
    for (const HostUpdate &u : plan.updates) {
        ContactRecordBuilder rec(plan.connection_id, *plan.name, *plan.section, *plan.identity);
        rec.display_name(*plan.display)
            .display_name2(*plan.display)
            .presence(u.status, u.level)
            .groups(has_group_list(*plan.group) ? &node : nullptr)
            .menu(plan.menu);
        host_send("contactlistUpdate", rec.record());
    }
}

// Everything a published presence needs, kept alive until it is sent.
struct PublishedPresence {
    PresenceLines texts;
    AccountView account;
    std::string time_text;
    Section group;
    PresencePlan plan;
};

} // namespace

void publish_presence(Connection &connection, ContactEntry &entry, ContactEntry &record,
                      int status_code, const std::string &time_text,
                      const std::optional<std::string> &group) {
    auto p = std::make_shared<PublishedPresence>();
    p->account = view_of(connection);
    p->time_text = time_text;
    p->group = group;
    plan_presence(p->plan, p->texts, p->account, connection, entry, record, status_code,
                  p->time_text, p->group);
    after_registry_unlock([p] { send_presence(p->plan); });
}

namespace {

// One contact as the service lists it.
struct ListedContact {
    std::string id, display_name, identity, dn, status_text;
    unsigned short status = 0;
};

// What one import shares across its contacts.
struct ImportContext {
    AccountView account;
    TimeText clock;
    PresenceLines texts;
    // The contact being read: one record for all, so that its texts keep
    // their room from one contact to the next.
    ListedContact listed;
};

// Fills every field of `out` afresh.
void read_contact(NMCONTACT contact, ListedContact &out) {
    TextBuffer dn, user_id, display, status_text;
    out.status = 0;
    nm().NMGetContactDN(contact, dn.data, kTextSize);
    nm().NMGetDisplayContactID(contact, user_id.data, kTextSize);
    nm().NMGetContactDisplayName(contact, display.data, kTextSize);
    nm().NMGetContactStatus(contact, &out.status, status_text.data, kTextSize);
    out.id = user_id.data;
    out.display_name = display.data;
    out.identity.clear();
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
    PresencePlan plan; // points into the listed contact and itself: never moved
};

// The section-wide record and the connection's entry, found or made.
// The distinguished name and status text of `c` end up in the registry
// (moved); the other texts stay for the host records.
void record_contact(Connection &connection, const ImportContext &ctx, ListedContact &c,
                    const Section &group, const std::string &time_text, ImportedContact &out) {
    const Section &section = ctx.account.section;
    // The name and dn are hashed once for both lists.
    const ContactList::EntryHashes hashes{ContactList::text_hash(c.id),
                                          ContactList::text_hash(c.dn)};
    auto fresh_entry = [&] {
        auto fresh =
            std::make_unique<ContactEntry>(c.id, c.display_name, group, c.identity, section);
        fresh->set_dn(c.dn);
        return fresh;
    };
    RegistryLock lock;
    ContactList &records = section_contact_list();
    const ContactList::EntryKeys record_keys = records.keys_of(hashes, section);
    const ContactList::EntryKeys entry_keys = connection.contacts.keys_of(hashes);
    // The index slots of both lists are fetched at once: on a large list
    // each would otherwise be a wait for memory of its own.
    records.prefetch(record_keys);
    connection.contacts.prefetch(entry_keys);
    ContactEntry *record = records.find_name_keyed(c.id, record_keys.name, section);
    if (!record) {
        record = records.push_front(fresh_entry(), record_keys);
        record->menu = new_root_menu(MENU_TARGET_CONTACT, -1, c.id, section);
        out.announce = true;
        out.menu = record->menu;
    } else {
        record->set_dn(c.dn);
    }

    // The account's own section: the connection's list is searched directly.
    ContactEntry *entry = connection.contacts.find_name_keyed(c.id, entry_keys.name);
    if (!entry) {
        auto fresh =
            std::make_unique<ContactEntry>(c.id, c.display_name, group, c.identity, section);
        fresh->set_dn(std::move(c.dn));
        entry = connection.contacts.push_front(std::move(fresh), entry_keys);
    } else {
        entry->set_dn(std::move(c.dn));
    }
    entry->last_status = c.status;
    if (!c.status_text.empty()) entry->status_text = std::move(c.status_text);

    if (ConferenceEntry *conv = find_conference_by_peer(connection.id, c.id)) {
        out.window = conv->window_id;
        out.window_title = conv->title;
    }
    plan_presence(out.plan, ctx.texts, ctx.account, connection, *entry, *record, c.status,
                  time_text, group, KnownTexts{&c.display_name, &c.id, &c.identity});
}

void announce_contact(const ImportContext &ctx, const ListedContact &c, const Section &group,
                      MenuEntry *menu) {
    GroupNode node{};
    node.record_size = sizeof node;
    node.name = group ? const_cast<char *>(group->c_str()) : nullptr;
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
                const Section &group) {
    const std::string &time_text = ctx.clock.now();
    NMCONTACT contact = nullptr;
    if (nm().NMGetFolderContact(folder, index, &contact) != 0) return;
    ListedContact &listed = ctx.listed;
    read_contact(contact, listed);
    ImportedContact imported;
    record_contact(connection, ctx, listed, group, time_text, imported);
    if (imported.announce) announce_contact(ctx, listed, group, imported.menu);
    if (imported.window)
        ctx.texts.online.post(connection.id, *imported.window,
                              {{"username", imported.window_title}, {"time", time_text}});
    send_presence(imported.plan);
    nm().NMReleaseContact(&contact);
}

Section folder_group(NMFOLDER folder, bool is_root) {
    if (is_root) return std::string("root");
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
    ImportContext ctx{view_of(connection), {}, {}, {}};
    import_one(connection, ctx, folder, index, folder_group(folder, is_root));
    return 1;
}

bool import_contact_list(Connection &connection) {
    NMUSER user = connection.user.load();
    NMFOLDER root = nullptr;
    if (nm().NMGetRootFolder(user, &root) != 0) return false;
    ImportContext ctx{view_of(connection), {}, {}, {}};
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
    const Section root_group = folder_group(root, true);
    for (int i = 0; i < count; ++i)
        import_one(connection, ctx, root, i, root_group);
    for (size_t f = 0; f < subs.size(); ++f) {
        const Section group = folder_group(subs[f], false);
        for (int i = 0; i < sizes[f]; ++i)
            import_one(connection, ctx, subs[f], i, group);
        nm().NMReleaseFolder(&subs[f]);
    }
    nm().NMReleaseFolder(&root);
    return true;
}

} // namespace gw
