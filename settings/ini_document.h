// An INI-style text held in memory, parsed once, with the profile-string
// reading rules of the system: section and key names match without regard to
// ASCII case, blanks around a key and a value are dropped and then one pair
// of matching quotes (' or ") that encloses the whole value. Values are
// never cut: what a writer puts on a line is read back whole.
//
// Damage is tolerated rather than refused, so that nothing in a damaged file
// goes unseen: a UTF-8 byte-order mark is skipped, CR, LF and CR LF all end
// a line, and a section line whose closing bracket is missing ("[name") or
// doubled ("[name]]") still opens the section "name".
#ifndef GW_SETTINGS_INI_DOCUMENT_H
#define GW_SETTINGS_INI_DOCUMENT_H

#include <string>
#include <string_view>
#include <vector>

namespace gw {

struct IniEntry {
    std::string key;   // blanks dropped
    std::string value; // blanks and one pair of enclosing quotes dropped
};

struct IniSection {
    // False for the lines before the first section line.
    bool headed = true;
    std::string name; // blanks around it dropped
    // Every non-blank line of the section after its section line, exactly
    // as it stood (comments included, line end left off).
    std::vector<std::string> lines;
    // The lines that are not comments, in order; a line without "=" is a
    // key with an empty value.
    std::vector<IniEntry> entries;

    // The value of the first entry named `key`, or null.
    const std::string *find(std::string_view key) const;
};

// The sections in file order; a name that occurs twice gives two sections.
std::vector<IniSection> parse_ini(std::string_view text);

} // namespace gw

#endif
