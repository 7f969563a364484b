// Native profile-string reader. The file is parsed once; look-ups then follow
// the rules of the Windows reader:
//  - a line "[name]" opens a section (blanks around the name are ignored);
//  - a line "key=value" inside a section is an entry; blanks around the key
//    and the value are dropped, then one pair of matching quotes (' or ")
//    that encloses the whole value;
//  - lines starting with ';' and lines before the first section are ignored;
//  - names match ignoring ASCII case; the first matching entry wins, searched
//    section by section in file order;
//  - a value is cut to kProfileValueMax bytes.
#include <fstream>
#include <vector>

#include "platform/profile_strings.h"

namespace platform {

namespace {

struct Entry {
    std::string key;
    std::string value;
};
struct Section {
    std::string name;
    std::vector<Entry> entries;
};

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string trim(const std::string &s) {
    size_t b = 0, e = s.size();
    while (b < e && is_blank(s[b]))
        ++b;
    while (e > b && is_blank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool iequals(const std::string &a, const char *b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return i == a.size() && b[i] == 0;
}

} // namespace

struct ProfileReader::Impl {
    std::vector<Section> sections;
};

ProfileReader::ProfileReader(const std::string &path) : impl_(std::make_unique<Impl>()) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    std::string line;
    Section *current = nullptr;
    while (std::getline(in, line)) {
        std::string t = trim(line);
        if (t.empty() || t[0] == ';') continue;
        if (t[0] == '[') {
            size_t close = t.rfind(']');
            if (close == std::string::npos) continue;
            impl_->sections.push_back(Section{trim(t.substr(1, close - 1)), {}});
            current = &impl_->sections.back();
            continue;
        }
        if (!current) continue;
        size_t eq = t.find('=');
        Entry e;
        if (eq == std::string::npos) {
            e.key = t;
        } else {
            e.key = trim(t.substr(0, eq));
            e.value = trim(t.substr(eq + 1));
        }
        if (e.value.size() >= 2 && (e.value[0] == '"' || e.value[0] == '\'') &&
            e.value.back() == e.value[0])
            e.value = e.value.substr(1, e.value.size() - 2);
        current->entries.push_back(std::move(e));
    }
}

ProfileReader::~ProfileReader() = default;

std::string ProfileReader::get(const char *section, const char *key,
                               const char *default_text) const {
    std::string result = default_text ? default_text : "";
    for (const Section &s : impl_->sections) {
        if (!iequals(s.name, section)) continue;
        bool found = false;
        for (const Entry &e : s.entries)
            if (iequals(e.key, key)) {
                result = e.value;
                found = true;
                break;
            }
        if (found) break;
    }
    if (result.size() > kProfileValueMax) result.resize(kProfileValueMax);
    return result;
}

} // namespace platform
