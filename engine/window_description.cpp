#include "engine/window_description.h"

#include <cstring>

#include "hostapi/host_api.h"

namespace gw {

int32_t window_options_size(OptionsUse use) {
    // The morph form is the whole record; the open form lacks its last field.
    constexpr int32_t whole = static_cast<int32_t>(sizeof(WindowOptions));
    return use == OptionsUse::Morph ? whole : whole - 4;
}

WindowDescription::WindowDescription(OptionsUse use, int connection_id, const std::string &name,
                                     const std::string &title, bool outgoing,
                                     const std::string &unique_name,
                                     const std::string &own_full_name, bool on_contact_list)
    : record_(make_record<WindowRecord>()), options_(make_record<WindowOptions>()), name_(name),
      title_(title.empty() ? name : title), unique_name_(unique_name), full_name_(own_full_name) {
    std::strcpy(direction_, outgoing ? "outgoing" : "incoming");
    options_.record_size = window_options_size(use);
    for (int32_t &flag : options_.flags)
        flag = 1;
    options_.value_48 = 5120;
    options_.own_full_name = full_name_.empty() ? nullptr : full_name_.data();
    options_.on_contact_list = on_contact_list ? 1 : 0;
    options_.value_80 = 1;

    record_.medium = medium_field();
    record_.connection_id = connection_id;
    record_.name = name_.data();
    record_.direction = direction_;
    record_.unique_name = unique_name_.empty() ? nullptr : unique_name_.data();
    record_.options = &options_;
    record_.title = title_.data();
}

WindowDescription::WindowDescription(int connection_id, int window_id,
                                     const std::string &unique_name)
    : record_(make_record<WindowRecord>()), options_(make_record<WindowOptions>()),
      unique_name_(unique_name) {
    record_.medium = medium_field();
    record_.connection_id = connection_id;
    record_.window_id = window_id;
    record_.unique_name = unique_name_.empty() ? nullptr : unique_name_.data();
}

} // namespace gw
