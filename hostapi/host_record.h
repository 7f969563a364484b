// Reading the records the host hands over. Their first field holds their
// size, and a host may pass one shorter than the layout (an older host, or
// a damaged one): no field past that size is read or written. A size field
// of 0 (a host that leaves it unset) stands for the whole layout. Records
// whose first field is not a size (menu entries, alerts) are not read
// through these.
#ifndef GW_HOSTAPI_HOST_RECORD_H
#define GW_HOSTAPI_HOST_RECORD_H

#include <cstddef>

namespace gw {

// The bytes of a record of `layout` bytes that may be used: its size field,
// or `layout` when that field is 0; never more than `layout`, never less
// than the size field itself (a negative size counts as nothing more).
size_t host_record_extent(const void *record, size_t layout);

// True when `record` reaches to the end of field `member`.
template <class R, class F> bool has_field(const R *record, F R::*member) {
    const char *base = reinterpret_cast<const char *>(record);
    const char *field = reinterpret_cast<const char *>(&(record->*member));
    return static_cast<size_t>(field - base) + sizeof(F) <= host_record_extent(record, sizeof(R));
}

// The field, or `fallback` when the record ends before it.
template <class R, class F> F field_or(const R *record, F R::*member, F fallback = F{}) {
    return has_field(record, member) ? record->*member : fallback;
}

} // namespace gw

#endif
