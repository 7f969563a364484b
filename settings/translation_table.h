// The key/text pairs of one language file, built once and then only read.
#ifndef GW_SETTINGS_TRANSLATION_TABLE_H
#define GW_SETTINGS_TRANSLATION_TABLE_H

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "hostapi/host_records.h"

namespace gw {

class TranslationTable {
  public:
    // Entries from the host's tree of the language file: every "translation"
    // element directly inside a "language" element (at any depth), in
    // document order; its "from" attribute is the key, "to" the text.
    static TranslationTable from_tree(const XmlElementNode *root);

    // Appends an entry; a key already present keeps its first text.
    void add(std::string key, std::string text);

    // The text of the first entry whose key equals `key` ignoring ASCII case.
    const std::string *find(const char *key) const;

    // All entries in the order read (duplicates included).
    const std::vector<std::pair<std::string, std::string>> &entries() const { return entries_; }

  private:
    std::vector<std::pair<std::string, std::string>> entries_;
    std::unordered_map<std::string, size_t> index_; // lower-case key -> first entry
};

} // namespace gw

#endif
