/* Records exchanged with the host, byte for byte.
 *
 * Plain C on purpose: the host is a C program, and one test compiles this
 * header as C so that nothing C++ creeps into the boundary. Every field is
 * 4 bytes on a 32-bit target (pointers included); the offsets are asserted
 * there. Natively the same structs have their natural 64-bit layout.
 *
 * Conventions: a record is zero-filled before use and starts with its size,
 * except where a comment says otherwise; strings are borrowed for the call. */
#ifndef GW_HOSTAPI_HOST_RECORDS_H
#define GW_HOSTAPI_HOST_RECORDS_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#define GW_CDECL __cdecl
#else
#define GW_CDECL
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The host's entry function; every request of the plug-in goes through it. */
typedef int(GW_CDECL *host_send_fn)(char *plugin_id, char *event, void *record);

/* Every callback the plug-in registers with the host, and the two host
 * functions handed to the plug-in ("tooltip_set", "accounts_interfaceSet"). */
typedef int(GW_CDECL *plugin_callback_fn)(int a, int b, char *event, void *record, void *user_data);

/* ---- lifecycle (host to plug-in) ---------------------------------------- */

/* "informationRequest" and "load"; the host owns it and its size is the host's. */
typedef struct PluginInfoRecord {
    int32_t record_size;
    char *settings_directory; /* ends with a separator */
    int32_t reserved_8;
    int32_t reserved_12;
    host_send_fn host_send;
    char identifier[37];
    char reserved_57[91];
    char name[256];
    char company[256];
    char version[64];
    char description[1024];
    int32_t reserved_1748;
    int32_t reserved_1752;
    char *language_directory; /* ends with a separator */
    void *large_icon_data;
    int32_t large_icon_size;
    void *small_icon_data;
    int32_t small_icon_size;
} PluginInfoRecord;

/* "languageChange": the new language directory at offset 4. */
typedef struct LanguageChangeRecord {
    int32_t record_size;
    char *language_directory;
} LanguageChangeRecord;

/* ---- registration (plug-in to host) ------------------------------------- */

typedef struct MediumRecord {
    int32_t record_size; /* 84 */
    char *medium;
    char *display_name;
    int32_t flags_12, flags_16, flags_20;
    int32_t reserved_24;
    int32_t flags_28, flags_32;
    int32_t reserved_36, reserved_40, reserved_44;
    plugin_callback_fn callback;
    int32_t reserved_52;
    int32_t flags_56, flags_60, flags_64; /* 1 with "mediumAdd", 0 with "mediumRemove" */
    void *icon_data;
    int32_t icon_size;
    void *small_icon_data;
    int32_t small_icon_size;
} MediumRecord;

typedef struct StatusEntryRecord {
    int32_t record_size; /* 40 */
    char *medium;
    char *status_name;
    char *display_text;
    int32_t status_class;
    int32_t registration; /* only in "eventsStatusUnregister" */
    plugin_callback_fn callback;
    int32_t reserved_28;
    void *icon_data;
    int32_t icon_size;
} StatusEntryRecord;

/* ---- connections and accounts -------------------------------------------- */

struct MenuEntry;

/* "connectionAdd", "connectionUpdate", "connectionRemove"; also what the host
 * hands with "medium_connectionPreferences" (user name at 12) and
 * "medium_connectionRemove" (id at 8). */
typedef struct ConnectionRecord {
    int32_t record_size; /* 28 */
    char *medium;
    int32_t connection_id;
    char *user_name;
    char *status;
    char *section;
    struct MenuEntry *menu;
} ConnectionRecord;

/* "accountsAdd", "accountsUpdate"; the same layout arrives with the host's
 * account requests (user name at 4, medium at 8, section at 16, parent
 * window at 32, accounts callback written at 36 for "accountsAddRequest"). */
typedef struct AccountRecord {
    int32_t record_size; /* 44 */
    char *user_name;
    char *medium;
    char *status;
    char *section;
    int32_t connected;
    uint32_t last_connect;
    void *icon;
    void *parent_window;
    plugin_callback_fn callback;
    void *user_data;
} AccountRecord;

/* ---- contact list --------------------------------------------------------- */

typedef struct GroupNode {
    int32_t record_size; /* 16 */
    char *name;
    struct GroupNode *next;
    int32_t reserved_12;
} GroupNode;

typedef struct ContactListRecord {
    int32_t record_size; /* 80 */
    char *medium;
    int32_t connection_id;
    char *display_name;
    char *name;
    char *status;
    char *section;
    char *identity;
    char *display_name2;
    int32_t level; /* 10 online, 5 busy/idle/away, 0 offline */
    int32_t reserved_40, reserved_44;
    GroupNode *groups;
    struct MenuEntry *menu;
    plugin_callback_fn callback;
    int32_t reserved_60, reserved_64, reserved_68, reserved_72, reserved_76;
} ContactListRecord;

typedef struct SectionEnumRecord {
    int32_t record_size; /* 24 */
    int32_t reserved_4, reserved_8;
    plugin_callback_fn callback;
    void *user_data;
    int32_t reserved_20;
} SectionEnumRecord;

/* What the host passes with "enum_add": the section's name at 24 (0 = default). */
typedef struct SectionEnumItem {
    int32_t record_size;
    int32_t reserved_4, reserved_8, reserved_12, reserved_16, reserved_20;
    char *section;
} SectionEnumItem;

/* ---- menus ------------------------------------------------------------------ */

enum { MENU_KIND_ITEM = 0, MENU_KIND_SEPARATOR = 1, MENU_KIND_SUBMENU = 2, MENU_KIND_ROOT = 4 };

struct MenuTarget;

/* Built and owned by the plug-in; offset 0 is not a size and stays 0. */
typedef struct MenuEntry {
    int32_t reserved_0;
    int32_t item_marker; /* -1 on items, 0 on roots */
    int32_t reserved_8;
    int32_t kind;
    int32_t reserved_16, reserved_20, reserved_24;
    char *icon_name;
    char *label;
    char *text3;
    struct MenuTarget *target;
    void *window; /* filled by the host */
    struct MenuEntry *first_child;
    struct MenuEntry *next;
    plugin_callback_fn callback;
} MenuEntry;

enum { MENU_TARGET_CONNECTION = 0, MENU_TARGET_CONTACT = 1, MENU_TARGET_WINDOW = 2 };

typedef struct MenuTarget {
    int32_t kind;
    int32_t command;
    int32_t connection_id;
    char *name;
    char *section;
} MenuTarget;

/* ---- dialogs, alerts, messages to self -------------------------------------- */

typedef struct DialogRecord {
    int32_t record_size; /* 8 with "dialogAdd", 0 with "dialogRemove" */
    void *window;
} DialogRecord;

typedef struct AlertRecord {
    int32_t reserved_0; /* stays 0 */
    char *text;         /* HTML-escaped */
    int32_t reserved_8, reserved_12;
    char *identifier;
    int32_t flag;
    plugin_callback_fn callback;
    void *user_data;
    int32_t reserved_32;
} AlertRecord;

typedef struct ExternalSendRecord {
    int32_t record_size; /* 16 */
    char *target;
    char *event;
    void *data;
} ExternalSendRecord;

/* ---- language file tree ------------------------------------------------------- */

typedef struct XmlAttributeNode {
    int32_t reserved_0;
    char *name;
    char *value;
    struct XmlAttributeNode *next;
} XmlAttributeNode;

typedef struct XmlElementNode {
    int32_t reserved_0;
    XmlAttributeNode *first_attribute;
    struct XmlElementNode *first_child;
    char *name;
    int32_t reserved_16;
    struct XmlElementNode *next_sibling;
} XmlElementNode;

typedef struct XmlTreeRequest {
    int32_t record_size; /* 20 */
    int32_t reserved_4;
    char *path;
    int32_t reserved_12;
    XmlElementNode *root;
} XmlTreeRequest;

/* ---- message windows ------------------------------------------------------------ */

typedef struct MessageRecord {
    int32_t record_size; /* 64 */
    char *medium;
    int32_t connection_id;
    char *name;
    char *type;
    char *text;
    char *window_name;
    int32_t reserved_28;
    int32_t window_id;
    int32_t reserved_36, reserved_40, reserved_44, reserved_48, reserved_52, reserved_56,
        reserved_60;
} MessageRecord;

struct WindowOptions;

typedef struct WindowRecord {
    int32_t record_size; /* 64 */
    char *medium;
    int32_t connection_id;
    char *name;
    char *direction;
    int32_t reserved_20;
    char *unique_name;
    struct WindowOptions *options;
    int32_t window_id;
    int32_t reserved_36, reserved_40;
    char *title;
    int32_t reserved_48, reserved_52, reserved_56, reserved_60;
} WindowRecord;

/* 100 bytes with "messageOpen", 104 inside "messageMorph": record_size says which. */
typedef struct WindowOptions {
    int32_t record_size;
    int32_t reserved_4;
    int32_t flags[7]; /* each 1 */
    int32_t reserved_36, reserved_40, reserved_44;
    int32_t value_48; /* 5120 */
    int32_t reserved_52, reserved_56, reserved_60, reserved_64;
    char *own_full_name;
    int32_t reserved_72;
    int32_t on_contact_list;
    int32_t value_80; /* 1 */
    int32_t reserved_84, reserved_88, reserved_92, reserved_96, reserved_100;
} WindowOptions;

typedef struct MorphRecord {
    int32_t record_size; /* 12 */
    WindowRecord *from;
    WindowRecord *to;
} MorphRecord;

typedef struct StateRecord {
    int32_t record_size; /* 32 */
    int32_t connection_id;
    int32_t window_id;
    char *medium;
    int32_t reserved_16, reserved_20;
    char *state;
    char *value;
} StateRecord;

typedef struct WindowMenuRecord {
    int32_t record_size; /* 36 */
    int32_t connection_id;
    int32_t window_id;
    char *medium;
    char *title;
    int32_t reserved_20;
    int32_t position; /* 0 first call, 1 second */
    char *label;
    MenuEntry *menu;
} WindowMenuRecord;

struct NickItem;

typedef struct NicklistRecord {
    int32_t record_size; /* 24 */
    int32_t window_id;
    int32_t connection_id;
    char *medium;
    char *window_name;
    struct NickItem *item;
} NicklistRecord;

typedef struct NickItem {
    int32_t record_size; /* 36 */
    char *nick;
    char *group;
    char *display_id;
    int32_t reserved_16, reserved_20, reserved_24, reserved_28, reserved_32;
} NickItem;

/* "editEventRegister"; the host's edit events come back with the window id at 4. */
typedef struct EditEventRecord {
    int32_t record_size; /* 24 */
    int32_t window_id;
    int32_t reserved_8;
    char *event;
    plugin_callback_fn callback;
    int32_t reserved_20;
} EditEventRecord;

/* ---- requests the host passes to the medium callback ------------------------------ */

typedef struct StatusChangeRequest { /* "events_statusChange" */
    int32_t record_size;
    int32_t reserved_4;
    char *status_name;
    char *message;
    int32_t has_message;
    int32_t automatic;
} StatusChangeRequest;

typedef struct TooltipItem {
    int32_t record_size; /* 20 */
    char *type;          /* "text" */
    char *label;
    char *value;
    struct TooltipItem *next;
} TooltipItem;

typedef struct TooltipRequest { /* "contact_tooltipRequest" */
    int32_t record_size;
    ContactListRecord *contact;
    plugin_callback_fn tooltip_set;
    void *user_data;
} TooltipRequest;

typedef struct ToolbarActionRequest { /* "medium_toolbarAction" */
    int32_t record_size;
    int32_t connection_id;
    int32_t window_id;
    int32_t reserved_12, reserved_16, reserved_20;
    char *action;
} ToolbarActionRequest;

/* "medium_contactWizardShow", "...Finish", "...FinishRequest". The page name is
 * documented as 256 bytes at 44, but the description starts at 172, so only
 * 128 bytes are the name's. */
typedef struct ContactWizardRecord {
    int32_t record_size;
    int32_t show;
    int32_t reserved_8;
    char *medium;
    char *page_kind;
    void *parent_window;
    int32_t x;
    int32_t y;
    char *section;
    GroupNode *groups; /* name at 4, next at 8 */
    int32_t reserved_40;
    char page_name[128];
    char page_description[1024];
} ContactWizardRecord;

typedef struct ContactChangeRequest { /* "medium_contactChange" */
    int32_t record_size;
    ContactListRecord *contact;
    int32_t reserved_8;
    GroupNode *group; /* 0 = "root" */
} ContactChangeRequest;

/* ---- accounts callback ---------------------------------------------------------- */

typedef struct InterfaceRequest { /* "accounts_interfaceRequest" */
    int32_t record_size;
    AccountRecord *account; /* user name at 4, 0 for a new account */
    plugin_callback_fn interface_set;
    void *user_data;
} InterfaceRequest;

typedef struct FormControl {
    int32_t record_size; /* 28 */
    AccountRecord *link; /* host's filled "username" entry: medium at 8, section at 16 */
    char *name;
    char *type;
    char *label;
    char *value;
    struct FormControl *next;
} FormControl;

/* ---- layout checks on 32-bit targets ---------------------------------------------- */

#ifdef __cplusplus
#define GW_LAYOUT_ASSERT(cond) static_assert(cond, #cond)
#else
#define GW_LAYOUT_ASSERT(cond) _Static_assert(cond, #cond)
#endif

#if UINTPTR_MAX == 0xFFFFFFFFu
#define GW_AT(rec, field, off) GW_LAYOUT_ASSERT(offsetof(rec, field) == (off))
#define GW_SIZE(rec, n) GW_LAYOUT_ASSERT(sizeof(rec) == (n))
GW_AT(PluginInfoRecord, settings_directory, 4);
GW_AT(PluginInfoRecord, host_send, 16);
GW_AT(PluginInfoRecord, identifier, 20);
GW_AT(PluginInfoRecord, name, 148);
GW_AT(PluginInfoRecord, company, 404);
GW_AT(PluginInfoRecord, version, 660);
GW_AT(PluginInfoRecord, description, 724);
GW_AT(PluginInfoRecord, language_directory, 1756);
GW_AT(PluginInfoRecord, large_icon_data, 1760);
GW_AT(PluginInfoRecord, large_icon_size, 1764);
GW_AT(PluginInfoRecord, small_icon_data, 1768);
GW_AT(PluginInfoRecord, small_icon_size, 1772);
GW_SIZE(PluginInfoRecord, 1776);
GW_AT(LanguageChangeRecord, language_directory, 4);

GW_AT(MediumRecord, display_name, 8);
GW_AT(MediumRecord, flags_12, 12);
GW_AT(MediumRecord, flags_28, 28);
GW_AT(MediumRecord, callback, 48);
GW_AT(MediumRecord, flags_56, 56);
GW_AT(MediumRecord, icon_data, 68);
GW_AT(MediumRecord, small_icon_size, 80);
GW_SIZE(MediumRecord, 84);
GW_AT(StatusEntryRecord, status_class, 16);
GW_AT(StatusEntryRecord, registration, 20);
GW_AT(StatusEntryRecord, callback, 24);
GW_AT(StatusEntryRecord, icon_data, 32);
GW_SIZE(StatusEntryRecord, 40);

GW_AT(ConnectionRecord, connection_id, 8);
GW_AT(ConnectionRecord, user_name, 12);
GW_AT(ConnectionRecord, status, 16);
GW_AT(ConnectionRecord, section, 20);
GW_AT(ConnectionRecord, menu, 24);
GW_SIZE(ConnectionRecord, 28);
GW_AT(AccountRecord, user_name, 4);
GW_AT(AccountRecord, medium, 8);
GW_AT(AccountRecord, status, 12);
GW_AT(AccountRecord, section, 16);
GW_AT(AccountRecord, connected, 20);
GW_AT(AccountRecord, last_connect, 24);
GW_AT(AccountRecord, icon, 28);
GW_AT(AccountRecord, parent_window, 32);
GW_AT(AccountRecord, callback, 36);
GW_AT(AccountRecord, user_data, 40);
GW_SIZE(AccountRecord, 44);

GW_SIZE(GroupNode, 16);
GW_AT(GroupNode, next, 8);
GW_AT(ContactListRecord, connection_id, 8);
GW_AT(ContactListRecord, display_name, 12);
GW_AT(ContactListRecord, name, 16);
GW_AT(ContactListRecord, status, 20);
GW_AT(ContactListRecord, section, 24);
GW_AT(ContactListRecord, identity, 28);
GW_AT(ContactListRecord, display_name2, 32);
GW_AT(ContactListRecord, level, 36);
GW_AT(ContactListRecord, groups, 48);
GW_AT(ContactListRecord, menu, 52);
GW_AT(ContactListRecord, callback, 56);
GW_SIZE(ContactListRecord, 80);
GW_AT(SectionEnumRecord, callback, 12);
GW_AT(SectionEnumRecord, user_data, 16);
GW_SIZE(SectionEnumRecord, 24);
GW_AT(SectionEnumItem, section, 24);

GW_AT(MenuEntry, item_marker, 4);
GW_AT(MenuEntry, kind, 12);
GW_AT(MenuEntry, icon_name, 28);
GW_AT(MenuEntry, label, 32);
GW_AT(MenuEntry, text3, 36);
GW_AT(MenuEntry, target, 40);
GW_AT(MenuEntry, window, 44);
GW_AT(MenuEntry, first_child, 48);
GW_AT(MenuEntry, next, 52);
GW_AT(MenuEntry, callback, 56);
GW_SIZE(MenuEntry, 60);
GW_AT(MenuTarget, command, 4);
GW_AT(MenuTarget, connection_id, 8);
GW_AT(MenuTarget, name, 12);
GW_AT(MenuTarget, section, 16);
GW_SIZE(MenuTarget, 20);

GW_SIZE(DialogRecord, 8);
GW_AT(AlertRecord, text, 4);
GW_AT(AlertRecord, identifier, 16);
GW_AT(AlertRecord, flag, 20);
GW_AT(AlertRecord, callback, 24);
GW_AT(AlertRecord, user_data, 28);
GW_SIZE(AlertRecord, 36);
GW_AT(ExternalSendRecord, event, 8);
GW_AT(ExternalSendRecord, data, 12);
GW_SIZE(ExternalSendRecord, 16);

GW_AT(XmlTreeRequest, path, 8);
GW_AT(XmlTreeRequest, root, 16);
GW_SIZE(XmlTreeRequest, 20);
GW_AT(XmlElementNode, first_attribute, 4);
GW_AT(XmlElementNode, first_child, 8);
GW_AT(XmlElementNode, name, 12);
GW_AT(XmlElementNode, next_sibling, 20);
GW_AT(XmlAttributeNode, name, 4);
GW_AT(XmlAttributeNode, value, 8);
GW_AT(XmlAttributeNode, next, 12);

GW_AT(MessageRecord, connection_id, 8);
GW_AT(MessageRecord, name, 12);
GW_AT(MessageRecord, type, 16);
GW_AT(MessageRecord, text, 20);
GW_AT(MessageRecord, window_name, 24);
GW_AT(MessageRecord, window_id, 32);
GW_SIZE(MessageRecord, 64);
GW_AT(WindowRecord, connection_id, 8);
GW_AT(WindowRecord, name, 12);
GW_AT(WindowRecord, direction, 16);
GW_AT(WindowRecord, unique_name, 24);
GW_AT(WindowRecord, options, 28);
GW_AT(WindowRecord, window_id, 32);
GW_AT(WindowRecord, title, 44);
GW_SIZE(WindowRecord, 64);
GW_AT(WindowOptions, flags, 8);
GW_AT(WindowOptions, value_48, 48);
GW_AT(WindowOptions, own_full_name, 68);
GW_AT(WindowOptions, on_contact_list, 76);
GW_AT(WindowOptions, value_80, 80);
GW_SIZE(WindowOptions, 104);
GW_SIZE(MorphRecord, 12);
GW_AT(StateRecord, medium, 12);
GW_AT(StateRecord, state, 24);
GW_AT(StateRecord, value, 28);
GW_SIZE(StateRecord, 32);
GW_AT(WindowMenuRecord, title, 16);
GW_AT(WindowMenuRecord, position, 24);
GW_AT(WindowMenuRecord, label, 28);
GW_AT(WindowMenuRecord, menu, 32);
GW_SIZE(WindowMenuRecord, 36);
GW_AT(NicklistRecord, window_name, 16);
GW_AT(NicklistRecord, item, 20);
GW_SIZE(NicklistRecord, 24);
GW_AT(NickItem, display_id, 12);
GW_SIZE(NickItem, 36);
GW_AT(EditEventRecord, event, 12);
GW_AT(EditEventRecord, callback, 16);
GW_SIZE(EditEventRecord, 24);

GW_AT(StatusChangeRequest, status_name, 8);
GW_AT(StatusChangeRequest, message, 12);
GW_AT(StatusChangeRequest, has_message, 16);
GW_AT(StatusChangeRequest, automatic, 20);
GW_SIZE(TooltipItem, 20);
GW_AT(TooltipRequest, tooltip_set, 8);
GW_AT(TooltipRequest, user_data, 12);
GW_AT(ToolbarActionRequest, action, 24);
GW_AT(ContactWizardRecord, medium, 12);
GW_AT(ContactWizardRecord, parent_window, 20);
GW_AT(ContactWizardRecord, section, 32);
GW_AT(ContactWizardRecord, groups, 36);
GW_AT(ContactWizardRecord, page_name, 44);
GW_AT(ContactWizardRecord, page_description, 172);
GW_AT(ContactChangeRequest, group, 12);
GW_AT(InterfaceRequest, interface_set, 8);
GW_AT(InterfaceRequest, user_data, 12);
GW_AT(FormControl, name, 8);
GW_AT(FormControl, value, 20);
GW_AT(FormControl, next, 24);
GW_SIZE(FormControl, 28);
#undef GW_AT
#undef GW_SIZE
#endif

#ifdef __cplusplus
}
#endif

#endif
