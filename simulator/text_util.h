// Small text helpers of the simulator: case-folded keys, the library's text
// getter convention and id lists.
#ifndef GW_SIMULATOR_TEXT_UTIL_H
#define GW_SIMULATOR_TEXT_UTIL_H

#include <string>
#include <string_view>
#include <vector>

namespace nmsim {

// ASCII lower case: user ids and folder names are compared without case.
std::string lower(std::string_view s);
bool iequals(std::string_view a, std::string_view b);
bool istarts_with(std::string_view s, std::string_view prefix);

// Writes at most size - 1 bytes of `s` and a terminator, never cutting a
// UTF-8 sequence in two. Returns 0, or NMSIM_ERR_BAD_PARM without a buffer.
int text_out(std::string_view s, char *buffer, int size);
// Length-returning variant of the control interface: copies like text_out
// (when there is a buffer) and returns the full length of `s`.
int text_out_length(std::string_view s, char *buffer, int size);

// "a, b,c" -> {"a", "b", "c"}; empty items dropped.
std::vector<std::string> split_list(std::string_view s, char sep = ',');

// The user id in a distinguished name "cn=<id>,..."; empty when it has none.
std::string id_from_dn(std::string_view dn);

} // namespace nmsim

#endif
