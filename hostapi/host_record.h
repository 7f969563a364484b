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

// A copy of a record that is only read, holding the given fields: each one
// the record reaches to the end of, and zero (null) for the others, so that
// a field the record is too short for reads as absent. Every other field of
// the copy, and the whole copy of a null record, is zero.
template <class R, class... F> R host_record_copy(const R *record, F R::*...members) {
    R copy{};
    if (record)
        ((has_field(record, members) ? void(copy.*members = record->*members) : void()), ...);
    return copy;
}

} // namespace gw

#endif
