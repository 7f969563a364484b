#include "hostapi/contact_record.h"

#include "hostapi/host_api.h"
#include "hostapi/host_callbacks.h"

namespace gw {

namespace {
// The host only reads a record's texts.
char *field(const std::string &text) { return const_cast<char *>(text.c_str()); }
} // namespace

ContactRecordBuilder::ContactRecordBuilder(int connection_id, const std::string &name,
                                           const std::optional<std::string> &section,
                                           const std::string &identity)
    : record_(make_record<ContactListRecord>()) {
    record_.medium = medium_field();
    record_.connection_id = connection_id;
    record_.name = field(name);
    record_.section = section ? field(*section) : nullptr;
    record_.identity = field(identity);
}

ContactRecordBuilder::ContactRecordBuilder(int connection_id, const std::string &name)
    : record_(make_record<ContactListRecord>()) {
    record_.medium = medium_field();
    record_.connection_id = connection_id;
    record_.name = field(name);
}

ContactRecordBuilder &ContactRecordBuilder::display_name(const std::string &text) {
    record_.display_name = field(text);
    return *this;
}

ContactRecordBuilder &ContactRecordBuilder::display_name2(const std::string &text) {
    record_.display_name2 = field(text);
    return *this;
}

ContactRecordBuilder &ContactRecordBuilder::presence(const char *status, int level) {
    record_.status = const_cast<char *>(status);
    record_.level = level;
    return *this;
}

ContactRecordBuilder &ContactRecordBuilder::groups(GroupNode *groups) {
    record_.groups = groups;
    return *this;
}

ContactRecordBuilder &ContactRecordBuilder::menu(MenuEntry *menu) {
    record_.menu = menu;
    return callback();
}

ContactRecordBuilder &ContactRecordBuilder::callback() {
    record_.callback = &medium_callback;
    return *this;
}

} // namespace gw
