// The flat index of the contact lists against a plain multimap: adds and
// removals in a random mix, with few keys so that runs of equal keys,
// tombstones, growth and rebuilds all occur.
#include "engine/contact_index.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace {

using gw::ContactEntry;
using gw::ContactIndex;

std::vector<ContactEntry *> under(const ContactIndex &index, uint64_t key) {
    std::vector<ContactEntry *> out;
    index.for_each(key, [&](ContactEntry *e) { out.push_back(e); });
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<ContactEntry *> under(const std::multimap<uint64_t, ContactEntry *> &model,
                                  uint64_t key) {
    std::vector<ContactEntry *> out;
    auto [first, last] = model.equal_range(key);
    for (auto it = first; it != last; ++it)
        out.push_back(it->second);
    std::sort(out.begin(), out.end());
    return out;
}

TEST(ContactIndex, AgreesWithAMultimapThroughAddsAndRemovals) {
    // Entries are only compared by address here.
    std::vector<char> storage(4096);
    auto entry = [&](size_t i) { return reinterpret_cast<ContactEntry *>(&storage[i]); };
    struct Case {
        int keys;     // distinct keys in use
        bool reserve; // room made up front
        unsigned seed;
    };
    for (const Case &c :
         {Case{5, false, 1}, Case{40, false, 2}, Case{1000, true, 3}, Case{1 << 20, false, 4}}) {
        ContactIndex index;
        std::multimap<uint64_t, ContactEntry *> model;
        if (c.reserve) index.reserve(2000);
        std::mt19937 rng(c.seed);
        for (int step = 0; step < 4000; ++step) {
            // Keys that differ in the high bits only, too.
            uint64_t key = (rng() % c.keys) * 0x100000001ull << (step % 2 ? 32 : 0);
            ContactEntry *e = entry(rng() % storage.size());
            // Room made now and then, as an import does: with tombstones
            // about, that rebuilds the table.
            if (step % 500 == 499) index.reserve(model.size() + rng() % 64);
            if (rng() % 3 != 0 || model.empty()) {
                index.add(key, e);
                model.emplace(key, e);
            } else {
                // Remove one that is there (or, now and then, one that is not).
                auto it = model.lower_bound(key);
                if (it != model.end() && it->first == key && rng() % 4 != 0) e = it->second;
                index.remove(key, e);
                for (auto m = model.lower_bound(key); m != model.end() && m->first == key; ++m)
                    if (m->second == e) {
                        model.erase(m);
                        break;
                    }
            }
            ASSERT_EQ(index.size(), model.size()) << "step " << step;
            ASSERT_EQ(under(index, key), under(model, key)) << "step " << step;
        }
        for (const auto &[key, e] : model)
            ASSERT_EQ(under(index, key), under(model, key));
        index.clear();
        EXPECT_EQ(index.size(), 0u);
        EXPECT_TRUE(under(index, model.begin()->first).empty());
    }
}

} // namespace
