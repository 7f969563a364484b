#include "settings/translation_table.h"

#include <algorithm>
#include <cstddef>

#include "text/ascii_case.h"

namespace gw {

namespace {

bool name_is(const char *name, const char *wanted) {
    if (!name) return false;
    return equal_ignoring_case(name, wanted);
}

// One "translation" element: its "to" and "from" attributes (the last of
// each name wins); no entry when either is missing.
void add_translation(TranslationTable &table, const XmlElementNode *element) {
    const char *from = nullptr;
    const char *to = nullptr;
    for (const XmlAttributeNode *a = element->first_attribute; a; a = a->next) {
        if (name_is(a->name, "to"))
            to = a->value ? a->value : "";
        else if (name_is(a->name, "from"))
            from = a->value ? a->value : "";
    }
    if (from && to) table.add(from, to);
}

} // namespace

TranslationTable TranslationTable::from_tree(const XmlElementNode *root) {
    TranslationTable table;
    // Depth first in document order, without recursion: a hostile file may
    // nest deeply.
    // `root` may have siblings: they are visited too, in order.
    std::vector<const XmlElementNode *> pending;
    auto push_in_order = [&pending](const XmlElementNode *first) {
        size_t mark = pending.size();
        for (const XmlElementNode *e = first; e; e = e->next_sibling)
            pending.push_back(e);
        std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(mark), pending.end());
    };
    push_in_order(root);
    while (!pending.empty()) {
        const XmlElementNode *e = pending.back();
        pending.pop_back();
        if (name_is(e->name, "language"))
            for (const XmlElementNode *c = e->first_child; c; c = c->next_sibling)
                if (name_is(c->name, "translation")) add_translation(table, c);
        push_in_order(e->first_child);
    }
    return table;
}

void TranslationTable::add(std::string key, std::string text) {
    index_.emplace(ascii_lowered(key), entries_.size());
    entries_.emplace_back(std::move(key), std::move(text));
}

const std::string *TranslationTable::find(const char *key) const {
    auto it = index_.find(ascii_lowered(key));
    return it == index_.end() ? nullptr : &entries_[it->second].second;
}

} // namespace gw
