// Native locale data: the default ANSI code page of each Windows locale id we
// know, as Windows reports it. Unicode-only locales have 0.
#include "platform/locale_data.h"

#include <algorithm>
#include <iterator>

namespace platform {

namespace {

// One row of the code page table. `cp` 0 marks a locale that is known but has no ANSI code page.
struct LocaleCodepage {
    unsigned lcid;
    int cp;
};

// Sorted by locale id.
constexpr LocaleCodepage kLocales[] = {
    {0x0401, 1256}, {0x0402, 1251}, {0x0403, 1252}, {0x0404, 950},  {0x0405, 1250}, {0x0406, 1252},
    {0x0407, 1252}, {0x0408, 1253}, {0x0409, 1252}, {0x040A, 1252}, {0x040B, 1252}, {0x040C, 1252},
    {0x040D, 1255}, {0x040E, 1250}, {0x040F, 1252}, {0x0410, 1252}, {0x0411, 932},  {0x0412, 949},
    {0x0413, 1252}, {0x0414, 1252}, {0x0415, 1250}, {0x0416, 1252}, {0x0417, 1252}, {0x0418, 1250},
    {0x0419, 1251}, {0x041A, 1250}, {0x041B, 1250}, {0x041C, 1250}, {0x041D, 1252}, {0x041E, 874},
    {0x041F, 1254}, {0x0420, 1256}, {0x0421, 1252}, {0x0422, 1251}, {0x0423, 1251}, {0x0424, 1250},
    {0x0425, 1257}, {0x0426, 1257}, {0x0427, 1257}, {0x0429, 1256}, {0x042A, 1258}, {0x042B, 0},
    {0x042C, 1254}, {0x042D, 1252}, {0x042F, 1251}, {0x0436, 1252}, {0x0437, 0},    {0x0438, 1252},
    {0x0439, 0},    {0x043E, 1252}, {0x043F, 1251}, {0x0440, 1251}, {0x0441, 1252}, {0x0443, 1254},
    {0x0444, 1251}, {0x0445, 0},    {0x0446, 0},    {0x0447, 0},    {0x0449, 0},    {0x044A, 0},
    {0x044B, 0},    {0x044E, 0},    {0x044F, 0},    {0x0450, 1251}, {0x0456, 1252}, {0x0457, 0},
    {0x045A, 0},    {0x0465, 0},    {0x0801, 1256}, {0x0804, 936},  {0x0807, 1252}, {0x0809, 1252},
    {0x080A, 1252}, {0x080C, 1252}, {0x0810, 1252}, {0x0813, 1252}, {0x0814, 1252}, {0x0816, 1252},
    {0x0818, 1250}, {0x0819, 1251}, {0x081A, 1250}, {0x081D, 1252}, {0x0820, 1256}, {0x0827, 1257},
    {0x082C, 1251}, {0x083E, 1252}, {0x0843, 1251}, {0x0C01, 1256}, {0x0C04, 950},  {0x0C07, 1252},
    {0x0C09, 1252}, {0x0C0A, 1252}, {0x0C0C, 1252}, {0x0C1A, 1251}, {0x1001, 1256}, {0x1004, 936},
    {0x1007, 1252}, {0x1009, 1252}, {0x100A, 1252}, {0x100C, 1252}, {0x101A, 1250}, {0x1401, 1256},
    {0x1404, 950},  {0x1407, 1252}, {0x1409, 1252}, {0x140A, 1252}, {0x140C, 1252}, {0x141A, 1250},
    {0x1801, 1256}, {0x1809, 1252}, {0x180A, 1252}, {0x180C, 1252}, {0x1C01, 1256}, {0x1C09, 1252},
    {0x1C0A, 1252}, {0x1C1A, 1251}, {0x2001, 1256}, {0x2009, 1252}, {0x200A, 1252}, {0x201A, 1251},
    {0x2401, 1256}, {0x2409, 1252}, {0x240A, 1252}, {0x2801, 1256}, {0x2809, 1252}, {0x280A, 1252},
    {0x2C01, 1256}, {0x2C09, 1252}, {0x2C0A, 1252}, {0x3001, 1256}, {0x3009, 1252}, {0x300A, 1252},
    {0x3401, 1256}, {0x3409, 1252}, {0x340A, 1252}, {0x3801, 1256}, {0x380A, 1252}, {0x3C01, 1256},
    {0x3C0A, 1252}, {0x4001, 1256}, {0x400A, 1252}, {0x440A, 1252}, {0x480A, 1252}, {0x4C0A, 1252},
    {0x500A, 1252},
};

static_assert(std::is_sorted(std::begin(kLocales), std::end(kLocales),
                             [](const LocaleCodepage &a, const LocaleCodepage &b) {
                                 return a.lcid < b.lcid;
                             }));

// Binary search for an exact id; null when the table lacks it.
const LocaleCodepage *find(unsigned lcid) {
    auto it = std::lower_bound(std::begin(kLocales), std::end(kLocales), lcid,
                               [](const LocaleCodepage &e, unsigned id) { return e.lcid < id; });
    // lower_bound gives the first row whose id is not smaller, which may be a different locale or
    // the end. For 0x0428 it stops at 0x0429, so the id has to be compared before the row is used;
    // the end test comes first because the end must not be dereferenced.
    return it != std::end(kLocales) && it->lcid == lcid ? it : nullptr;
}

} // namespace

int locale_ansi_codepage(unsigned lcid) {
    if (const LocaleCodepage *e = find(lcid)) return e->cp;
    // A language-neutral id (sub-language 0, such as 9 for English) answers
    // for the language's main locale.
    if (lcid >= 1 && lcid <= 0x3FF)
        if (const LocaleCodepage *e = find(0x0400 | lcid)) return e->cp;
    return 0;
}

} // namespace platform
