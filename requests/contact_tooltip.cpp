// The tooltip of a contact in the host's list: presence and status message
// as the first connection that sees the contact online knows them, handed to
// the host's tooltip function.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hostapi/host_record.h"
#include "requests/contact_record.h"
#include "requests/medium_handlers.h"
#include "settings/language.h"

namespace gw {

namespace {

// What the tooltip shows, copied out of the registry.
struct Shown {
    int online = 0;
    int last_status = 0;
    std::string name;
    std::optional<std::string> status_text;
};

// The entry of the first connection (registry order) on which the contact
// is online; else the last connection's, else the first found.
std::optional<Shown> choose(const std::string &name, const Section &section) {
    std::vector<ConnectionPtr> list = connections();
    RegistryLock lock;
    ContactEntry *first = nullptr, *last = nullptr, *online = nullptr;
    for (size_t i = 0; i < list.size() && !online; ++i) {
        ContactEntry *e = find_contact(*list[i], name, section);
        if (!e) continue;
        if (!first) first = e;
        if (i + 1 == list.size()) last = e;
        if (e->online) online = e;
    }
    ContactEntry *e = online ? online : last ? last : first;
    if (!e) return std::nullopt;
    return Shown{e->online, e->last_status, e->name, e->status_text};
}

// A value is translated when it is a key of the translation table.
std::string translated(const std::string &value) {
    static const std::string kUnknown = Lookup(nullptr);
    std::string text = Lookup(value.c_str());
    return text == kUnknown ? value : text;
}

// The owned strings and records of the list handed to the host; they live
// until the tooltip function has returned.
class TooltipList {
  public:
    void add(const char *label_key, const std::string &value) {
        auto item = std::make_unique<Item>();
        item->label = Lookup(label_key);
        item->value = translated(value);
        item->record = TooltipItem{};
        item->record.record_size = sizeof(TooltipItem);
        item->record.type = item->type;
        item->record.label = item->label.data();
        item->record.value = item->value.data();
        if (!items_.empty()) items_.back()->record.next = &item->record;
        items_.push_back(std::move(item));
    }
    TooltipItem *first() { return items_.empty() ? nullptr : &items_.front()->record; }

  private:
    struct Item {
        char type[5] = {'t', 'e', 'x', 't', '\0'};
        std::string label, value;
        TooltipItem record;
    };
    std::vector<std::unique_ptr<Item>> items_;
};

void describe(TooltipList &list, const Shown &s) {
    if (!s.online) {
        list.add("Description", "Offline User");
        return;
    }
    list.add("Username", s.name);
    const char *status = "Unknown";
    bool with_message = true;
    switch (s.last_status) {
    case 2:
        status = "Available";
        with_message = false;
        break;
    case 3:
        status = "Busy";
        break;
    case 4:
        status = "Away";
        break;
    case 5:
        status = "Idle";
        break;
    default:
        with_message = false;
        break;
    }
    list.add("Status", status);
    if (with_message && s.status_text && !s.status_text->empty())
        list.add("Status Message", *s.status_text);
}

} // namespace

int on_tooltip_request(void *record) {
    auto *req = static_cast<TooltipRequest *>(record);
    // The list is handed back with the record's user data, so both must be
    // there; the written-back field is the last one read.
    if (!req || !has_field(req, &TooltipRequest::user_data) || !req->contact || !req->tooltip_set)
        return 0;
    const auto contact = read_contact_record(req->contact);
    if (!is_own_medium(contact.medium) || !contact.name) return 0;
    std::optional<Shown> shown = choose(contact.name, record_section(contact.section));
    if (!shown) return 0;
    TooltipList list;
    describe(list, *shown);
    req->tooltip_set(0, 0, const_cast<char *>("tooltip_set"), list.first(), req->user_data);
    req->user_data = nullptr;
    return 1;
}

} // namespace gw
