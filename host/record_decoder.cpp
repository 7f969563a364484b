/*
 * Turns the raw records that travel with named events into byte copies and named fields. A table
 * pairs each event with its struct size and a decoder; copy_record and decode_record both look the
 * event up there, the first to decide how many bytes to take, the second to check the declared
 * size before a decoder casts the record. The decoders append to one Fields in order, passing
 * false for values left out of the one-line form. They follow the pointers inside a record, so
 * those must still be valid at that moment; a byte copy holds only the pointers themselves.
 */
#include "host/record_decoder.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "hostapi/host_records.h"

namespace gw::testing {

namespace {

// Text of a fixed char array, up to its first NUL or its end.
std::string array_text(const char *a, size_t n) {
    // An array filled to its last byte has no terminator, so n bounds the scan: with n = 4, the
    // bytes a, b, NUL, x give "ab", and a, b, c, d give all four.
    size_t len = 0;
    while (len < n && a[len])
        ++len;
    return std::string(a, len);
}

// Going through c_str loses nothing, since array_text has already cut at the first NUL. An empty
// array becomes an empty text, not a null field.
void array_field(Fields &f, std::string key, const char *a, size_t n, bool in_line = true) {
    f.text(std::move(key), array_text(a, n).c_str(), in_line);
}

// Packs several integers into one field: 1, 0 and 2 become "1,0,2". With n = 0 the result is
// empty.
std::string join_ints(const int32_t *v, size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        if (i) s += ',';
        s += std::to_string(v[i]);
    }
    return s;
}

// Writes the entry's address under key and its members under key plus a dot, so "menu" is followed
// by "menu.kind". Only the address field can show in the one-line form, and a null entry yields
// just that field, as null. Children are counted, not decoded.
void decode_menu(Fields &f, const std::string &key, const MenuEntry *m) {
    f.pointer(key, m);
    if (!m) return;
    const std::string p = key + ".";
    f.number(p + "kind", m->kind, false);
    f.number(p + "marker", m->item_marker, false);
    f.text(p + "icon", m->icon_name, false);
    f.text(p + "label", m->label, false);
    f.pointer(p + "callback", reinterpret_cast<const void *>(m->callback), false);
    int children = 0;
    // A chain of next pointers that loops would never end, so the walk stops at 1000; a count of
    // 1000 therefore means 1000 or more.
    for (const MenuEntry *c = m->first_child; c && children < 1000; c = c->next)
        ++children;
    f.number(p + "children", children, false);
    // Written even when null, so an entry without a target has a null field here and no "target."
    // fields after it.
    f.pointer(p + "target", m->target, false);
    if (const MenuTarget *t = m->target) {
        f.number(p + "target.kind", t->kind, false);
        f.number(p + "target.command", t->command, false);
        f.number(p + "target.conn", t->connection_id, false);
        f.text(p + "target.name", t->name, false);
        f.text(p + "target.section", t->section, false);
    }
}

// A function pointer does not convert to const void * by itself, which is what Fields::pointer
// takes.
const void *fn_ptr(plugin_callback_fn fn) { return reinterpret_cast<const void *>(fn); }

// ---- one decoder per record kind ---------------------------------------------

void plugin_info(Fields &f, const void *rec, const std::string &) {
    // The array members are read with their own size as the bound; the two directories are passed
    // on as C strings, and null ones become null fields.
    auto *r = static_cast<const PluginInfoRecord *>(rec);
    f.number("size", r->record_size, false);
    array_field(f, "id", r->identifier, sizeof r->identifier);
    array_field(f, "name", r->name, sizeof r->name);
    array_field(f, "company", r->company, sizeof r->company);
    array_field(f, "version", r->version, sizeof r->version);
    array_field(f, "description", r->description, sizeof r->description);
    f.text("settings", r->settings_directory, false);
    f.text("language", r->language_directory, false);
    // A size counts only when there is data behind it: a size of 500 with null data is reported as
    // 0.
    f.number("large_icon", r->large_icon_data ? r->large_icon_size : 0);
    f.number("small_icon", r->small_icon_data ? r->small_icon_size : 0);
}

void medium(Fields &f, const void *rec, const std::string &) {
    auto *r = static_cast<const MediumRecord *>(rec);
    f.number("size", r->record_size, false);
    f.text("medium", r->medium, false);
    f.text("display", r->display_name);
    // Gathers members that need not be neighbours in the struct, so that join_ints can read them
    // as one run. Readers of the field depend on this order, as the text carries no names.
    const int32_t flags[] = {r->flags_12, r->flags_16, r->flags_20, r->flags_28, r->flags_32};
    f.text("flags", join_ints(flags, 5).c_str());
    const int32_t flags2[] = {r->flags_56, r->flags_60, r->flags_64};
    f.text("flags2", join_ints(flags2, 3).c_str());
    const int32_t reserved[] = {r->reserved_24, r->reserved_36, r->reserved_40, r->reserved_44,
                                r->reserved_52};
    f.text("reserved", join_ints(reserved, 5).c_str(), false);
    f.pointer("callback", fn_ptr(r->callback));
    f.number("icon", r->icon_data ? r->icon_size : 0);
    f.number("small_icon", r->small_icon_data ? r->small_icon_size : 0);
    // The address can be looked up under this key without showing in the one-line form, where
    // "icon" already tells the size.
    f.pointer("icon.data", r->icon_data, false);
    f.pointer("small_icon.data", r->small_icon_data, false);
}

void status_entry(Fields &f, const void *rec, const std::string &) {
    auto *r = static_cast<const StatusEntryRecord *>(rec);
    f.number("size", r->record_size, false);
    f.text("medium", r->medium, false);
    f.text("status", r->status_name);
    f.text("display", r->display_text);
    f.number("class", r->status_class);
    f.number("registration", r->registration);
    f.pointer("callback", fn_ptr(r->callback));
    f.number("icon", r->icon_data ? r->icon_size : 0);
    f.pointer("icon.data", r->icon_data, false);
}

void connection(Fields &f, const void *rec, const std::string &) {
    auto *r = static_cast<const ConnectionRecord *>(rec);
    f.number("size", r->record_size, false);
    f.text("medium", r->medium, false);
    f.number("conn", r->connection_id);
    f.text("user", r->user_name);
    f.text("status", r->status);
    f.text("section", r->section);
    decode_menu(f, "menu", r->menu);
}

// The one decoder that uses the event name, because the type behind user_data depends on it: a C
// string for two events, an opaque pointer for the others. Reading an opaque pointer as text could
// run through memory that holds no string.
void account(Fields &f, const void *rec, const std::string &event) {
    auto *r = static_cast<const AccountRecord *>(rec);
    f.number("size", r->record_size, false);
    f.text("user", r->user_name);
    f.text("medium", r->medium, false);
    f.text("status", r->status);
    f.text("section", r->section);
    f.number("connected", r->connected);
    f.number("last_connect", r->last_connect);
    f.pointer("icon", r->icon);
    f.pointer("parent", r->parent_window, false);
    f.pointer("callback", fn_ptr(r->callback));
    // The plug-in's own account records carry the user name as user data;
    // the ones it passes on are the host's.
    if (event == "accountsAdd" || event == "accountsUpdate")
        f.text("user_data", static_cast<const char *>(r->user_data));
    else
        f.pointer("user_data", r->user_data);
}

void contact(Fields &f, const void *rec, const std::string &) {
    auto *r = static_cast<const ContactListRecord *>(rec);
    f.number("size", r->record_size, false);
    f.text("medium", r->medium, false);
    f.number("conn", r->connection_id);
    f.text("name", r->name);
    f.text("display", r->display_name);
    f.text("status", r->status);
    f.text("section", r->section);
    f.text("identity", r->identity);
    f.text("display2", r->display_name2);
    f.number("level", r->level);
    // No list at all gives a null field, while a list with unnamed groups still gives text: the
    // names "A", null and "B" become "A,,B".
    if (r->groups) {
        std::string groups;
        int n = 0;
        // n has two uses: it ends the walk after 1000 nodes should the list loop, and it puts a
        // comma before each node but the first.
        for (const GroupNode *g = r->groups; g && n < 1000; g = g->next, ++n) {
            if (n) groups += ',';
            groups += g->name ? g->name : "";
        }
        f.text("groups", groups.c_str());
    } else {
        f.text("groups", nullptr);
    }
    decode_menu(f, "menu", r->menu);
    f.pointer("callback", fn_ptr(r->callback));
}

void section_enum(Fields &f, const void *rec, const std::string &) {
    auto *r = static_cast<const SectionEnumRecord *>(rec);
    f.number("size", r->record_size, false);
    f.pointer("callback", fn_ptr(r->callback));
    f.pointer("user_data", r->user_data);
}

void dialog(Fields &f, const void *rec, const std::string &) {
    auto *r = static_cast<const DialogRecord *>(rec);
    // Unlike in the other decoders the size is part of the one-line form; decode_record does not
    // compare it for dialogs.
    f.number("size", r->record_size);
    f.pointer("window", r->window);
}

void alert(Fields &f, const void *rec, const std::string &) {
    auto *r = static_cast<const AlertRecord *>(rec);
    // The first word is reported under the same key as in other records, but not compared with the
    // struct, since the table marks this event as unsized.
    f.number("size", r->reserved_0, false);
    f.text("text", r->text);
    f.text("id", r->identifier);
    f.number("flag", r->flag);
    f.pointer("callback", fn_ptr(r->callback));
    f.text("user_data", static_cast<const char *>(r->user_data));
}

void external_send(Fields &f, const void *rec, const std::string &) {
    auto *r = static_cast<const ExternalSendRecord *>(rec);
    f.number("size", r->record_size, false);
    f.text("target", r->target);
    f.text("event", r->event);
    // Read as a C string whatever the target or event, so data must be null or end in a NUL.
    f.text("data", static_cast<const char *>(r->data));
}

void xml_tree(Fields &f, const void *rec, const std::string &) {
    auto *r = static_cast<const XmlTreeRequest *>(rec);
    f.number("size", r->record_size, false);
    f.text("path", r->path);
    // Only the address of the tree is recorded; its nodes are not walked.
    f.pointer("root", r->root);
}

void message(Fields &f, const void *rec, const std::string &) {
    auto *r = static_cast<const MessageRecord *>(rec);
    f.number("size", r->record_size, false);
    f.text("medium", r->medium, false);
    f.number("conn", r->connection_id);
    f.text("name", r->name);
    f.text("type", r->type);
    f.text("text", r->text);
    f.text("window_name", r->window_name);
    f.number("window", r->window_id);
}

// Serves window with an empty prefix and morph with "from." and "to.", which keeps the two
// windows' keys apart. A prefix must be empty or end in a dot.
void window_fields(Fields &f, const std::string &p, const WindowRecord *r) {
    // Cuts the trailing dot, so "from." gives a pointer field named "from". With an empty prefix
    // there is no name to use, and decode_record has already turned away a null record.
    if (!p.empty()) f.pointer(p.substr(0, p.size() - 1), r, false);
    // Either side of a morph may be null; its pointer field is then null and no further fields
    // follow for it.
    if (!r) return;
    f.number(p + "size", r->record_size, false);
    f.text(p + "medium", r->medium, false);
    f.number(p + "conn", r->connection_id);
    f.text(p + "name", r->name);
    f.text(p + "direction", r->direction);
    f.text(p + "unique", r->unique_name);
    f.number(p + "window", r->window_id);
    f.text(p + "title", r->title);
    const WindowOptions *o = r->options;
    if (!o) {
        // The key holds a number, the nested record's size, when options exist and null when they
        // do not, so has() on it tells the two cases apart.
        f.text(p + "options", nullptr);
        return;
    }
    f.number(p + "options", o->record_size);
    f.text(p + "options.flags", join_ints(o->flags, 7).c_str(), false);
    f.number(p + "options.value_48", o->value_48, false);
    f.text(p + "options.own_name", o->own_full_name);
    f.number(p + "options.on_list", o->on_contact_list);
    f.number(p + "options.value_80", o->value_80, false);
}

void window(Fields &f, const void *rec, const std::string &) {
    window_fields(f, "", static_cast<const WindowRecord *>(rec));
}

void morph(Fields &f, const void *rec, const std::string &) {
    auto *r = static_cast<const MorphRecord *>(rec);
    f.number("size", r->record_size, false);
    window_fields(f, "from.", r->from);
    window_fields(f, "to.", r->to);
}

void state(Fields &f, const void *rec, const std::string &) {
    auto *r = static_cast<const StateRecord *>(rec);
    f.number("size", r->record_size, false);
    f.number("conn", r->connection_id);
    f.number("window", r->window_id);
    f.text("medium", r->medium, false);
    f.text("state", r->state);
    f.text("value", r->value);
}

void window_menu(Fields &f, const void *rec, const std::string &) {
    auto *r = static_cast<const WindowMenuRecord *>(rec);
    f.number("size", r->record_size, false);
    f.number("conn", r->connection_id);
    f.number("window", r->window_id);
    f.text("medium", r->medium, false);
    f.text("title", r->title);
    f.number("position", r->position);
    f.text("label", r->label);
    decode_menu(f, "menu", r->menu);
}

void nicklist(Fields &f, const void *rec, const std::string &) {
    auto *r = static_cast<const NicklistRecord *>(rec);
    f.number("size", r->record_size, false);
    f.number("window", r->window_id);
    f.number("conn", r->connection_id);
    f.text("medium", r->medium, false);
    f.text("window_name", r->window_name);
    // The item may be null. The keys are written all the same, with null texts and an item size of
    // 0, so that each nicklist record gives the same set of fields.
    const NickItem *n = r->item;
    f.text("nick", n ? n->nick : nullptr);
    f.text("group", n ? n->group : nullptr);
    f.text("id", n ? n->display_id : nullptr);
    f.number("item.size", n ? n->record_size : 0, false);
}

void edit_event(Fields &f, const void *rec, const std::string &) {
    auto *r = static_cast<const EditEventRecord *>(rec);
    f.number("size", r->record_size, false);
    f.number("window", r->window_id);
    f.text("event", r->event);
    f.pointer("callback", fn_ptr(r->callback));
}

// One row of the event table. The size and the decoder must belong to the same struct: decode gets
// an untyped pointer and casts it without a check of its own.
struct Kind {
    std::string_view event;
    size_t size;
    void (*decode)(Fields &, const void *, const std::string &);
    // The record starts with its own size, which must be the struct's.
    bool sized = true;
};

// Every request of the plug-in and the record it carries.
const Kind kKinds[] = {
    {"pluginInformationUpdate", sizeof(PluginInfoRecord), plugin_info, false},
    {"mediumAdd", sizeof(MediumRecord), medium},
    {"mediumRemove", sizeof(MediumRecord), medium},
    {"eventsStatusRegister", sizeof(StatusEntryRecord), status_entry},
    {"eventsStatusUpdate", sizeof(StatusEntryRecord), status_entry},
    {"eventsStatusUnregister", sizeof(StatusEntryRecord), status_entry},
    {"connectionAdd", sizeof(ConnectionRecord), connection},
    {"connectionUpdate", sizeof(ConnectionRecord), connection},
    {"connectionRemove", sizeof(ConnectionRecord), connection},
    {"accountsAdd", sizeof(AccountRecord), account},
    {"accountsUpdate", sizeof(AccountRecord), account},
    {"accountsRemove", sizeof(AccountRecord), account},
    {"accountsAddRequest", sizeof(AccountRecord), account},
    {"contactlistUpdate", sizeof(ContactListRecord), contact},
    {"contactlistAdd", sizeof(ContactListRecord), contact},
    {"contactlistRemove", sizeof(ContactListRecord), contact},
    {"contactlistAddGroupRequest", sizeof(ContactListRecord), contact},
    {"contactlistSectionEnumerate", sizeof(SectionEnumRecord), section_enum},
    {"dialogAdd", sizeof(DialogRecord), dialog, false},
    {"dialogRemove", sizeof(DialogRecord), dialog, false},
    {"systraySetAlert", sizeof(AlertRecord), alert, false},
    {"pluginExternalSend", sizeof(ExternalSendRecord), external_send},
    {"xmlGenerateTree", sizeof(XmlTreeRequest), xml_tree},
    {"xmlFreeTree", sizeof(XmlTreeRequest), xml_tree},
    {"messageReceive", sizeof(MessageRecord), message},
    {"messageSend", sizeof(MessageRecord), message},
    {"messageOpen", sizeof(WindowRecord), window},
    {"messageMorph", sizeof(MorphRecord), morph},
    {"messageStateSet", sizeof(StateRecord), state},
    {"messageMenuAdd", sizeof(WindowMenuRecord), window_menu},
    {"messageNicklistAdd", sizeof(NicklistRecord), nicklist},
    {"messageNicklistRemove", sizeof(NicklistRecord), nicklist},
    {"editEventRegister", sizeof(EditEventRecord), edit_event},
};

// Exact, case-sensitive match by linear scan. Null means an unlisted event, which the callers
// treat differently: copy_record falls back to the size the record declares, decode_record returns
// no fields.
const Kind *find_kind(const std::string &event) {
    for (const Kind &k : kKinds)
        if (k.event == event) return &k;
    return nullptr;
}

// Records of unknown events are copied by their own size field, within reason.
constexpr int32_t kMaxUnknownRecord = 4096;

// memcpy reads the first four bytes without asking for alignment or a record type. The record must
// have at least those four bytes, also for kinds marked unsized.
int32_t declared_size(const void *record) {
    int32_t size = 0;
    std::memcpy(&size, record, sizeof size);
    return size;
}

} // namespace

// For a listed event the count starts at the struct's size and can only be lowered by the record:
// with a 64-byte struct, a declared 40 copies 40 bytes and a declared 80 copies 64. A null record
// gives an empty vector, as does an unlisted event with an implausible size.
std::vector<unsigned char> copy_record(const std::string &event, const void *record) {
    if (!record) return {};
    size_t n = 0;
    if (const Kind *k = find_kind(event)) {
        n = k->size;
        // A record shorter than its kind is copied only as far as it goes.
        int32_t size = declared_size(record);
        // For an unsized kind the first word is no limit, and the whole struct is copied.
        if (k->sized && size >= 0 && static_cast<size_t>(size) < n) n = static_cast<size_t>(size);
    } else {
        int32_t size = 0;
        std::memcpy(&size, record, sizeof size);
        // Fewer than 4 bytes could not even hold the size word, and more than kMaxUnknownRecord is
        // not believed. Both limits themselves are accepted; outside them n stays 0.
        if (size >= 4 && size <= kMaxUnknownRecord) n = static_cast<size_t>(size);
    }
    auto *p = static_cast<const unsigned char *>(record);
    return std::vector<unsigned char>(p, p + n);
}

// An empty result can mean a null record or an unlisted event; a size mismatch is told apart by
// its "error" field.
Fields decode_record(const std::string &event, const void *record) {
    Fields f;
    if (!record) return f;
    const Kind *k = find_kind(event);
    if (!k) return f;
    int32_t size = declared_size(record);
    // The match must be exact, where copy_record puts up with shorter and longer records. With a
    // 40-byte struct, a record declaring 32 gives the fields size 32 and error "record size 32,
    // expected 40", and no decoder runs.
    if (k->sized && size != static_cast<int32_t>(k->size)) {
        // Not the record this event takes: reading it as one could run past
        // its end, so only its size is shown.
        f.number("size", size);
        f.text("error",
               ("record size " + std::to_string(size) + ", expected " + std::to_string(k->size))
                   .c_str());
        return f;
    }
    // The event goes along for account, which chooses how to read user_data by it.
    k->decode(f, record, event);
    return f;
}

} // namespace gw::testing
