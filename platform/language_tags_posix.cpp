// Native language tags: RFC 1766 tags and the Windows locale ids they name.
// A bare language ("RU") names the language's main locale.
#include "platform/locale_data.h"

#include <cctype>
#include <string_view>
#include <unordered_map>

namespace platform {

namespace {

// One tag and the id it maps to. `tag` views a string literal, which lives as long as the program,
// so the look-up map can use the view as its key without copying the text.
struct TagLocale {
    std::string_view tag;
    unsigned lcid;
};

constexpr TagLocale kTags[] = {
    {"af", 0x0436},      {"af-za", 0x0436},   {"ar", 0x0401},      {"ar-sa", 0x0401},
    {"ar-iq", 0x0801},   {"ar-eg", 0x0C01},   {"ar-ly", 0x1001},   {"ar-dz", 0x1401},
    {"ar-ma", 0x1801},   {"ar-tn", 0x1C01},   {"ar-om", 0x2001},   {"ar-ye", 0x2401},
    {"ar-sy", 0x2801},   {"ar-jo", 0x2C01},   {"ar-lb", 0x3001},   {"ar-kw", 0x3401},
    {"ar-ae", 0x3801},   {"ar-bh", 0x3C01},   {"ar-qa", 0x4001},   {"az", 0x042C},
    {"az-latn", 0x042C}, {"az-cyrl", 0x082C}, {"be", 0x0423},      {"be-by", 0x0423},
    {"bg", 0x0402},      {"bg-bg", 0x0402},   {"bn", 0x0445},      {"bs", 0x141A},
    {"ca", 0x0403},      {"ca-es", 0x0403},   {"cs", 0x0405},      {"cs-cz", 0x0405},
    {"da", 0x0406},      {"da-dk", 0x0406},   {"de", 0x0407},      {"de-de", 0x0407},
    {"de-ch", 0x0807},   {"de-at", 0x0C07},   {"de-lu", 0x1007},   {"de-li", 0x1407},
    {"dv", 0x0465},      {"el", 0x0408},      {"el-gr", 0x0408},   {"en", 0x0409},
    {"en-us", 0x0409},   {"en-gb", 0x0809},   {"en-au", 0x0C09},   {"en-ca", 0x1009},
    {"en-nz", 0x1409},   {"en-ie", 0x1809},   {"en-za", 0x1C09},   {"en-jm", 0x2009},
    {"en-cb", 0x2409},   {"en-bz", 0x2809},   {"en-tt", 0x2C09},   {"en-zw", 0x3009},
    {"en-ph", 0x3409},   {"es", 0x0C0A},      {"es-es", 0x0C0A},   {"es-mx", 0x080A},
    {"es-gt", 0x100A},   {"es-cr", 0x140A},   {"es-pa", 0x180A},   {"es-do", 0x1C0A},
    {"es-ve", 0x200A},   {"es-co", 0x240A},   {"es-pe", 0x280A},   {"es-ar", 0x2C0A},
    {"es-ec", 0x300A},   {"es-cl", 0x340A},   {"es-uy", 0x380A},   {"es-py", 0x3C0A},
    {"es-bo", 0x400A},   {"es-sv", 0x440A},   {"es-hn", 0x480A},   {"es-ni", 0x4C0A},
    {"es-pr", 0x500A},   {"et", 0x0425},      {"et-ee", 0x0425},   {"eu", 0x042D},
    {"fa", 0x0429},      {"fa-ir", 0x0429},   {"fi", 0x040B},      {"fi-fi", 0x040B},
    {"fo", 0x0438},      {"fr", 0x040C},      {"fr-fr", 0x040C},   {"fr-be", 0x080C},
    {"fr-ca", 0x0C0C},   {"fr-ch", 0x100C},   {"fr-lu", 0x140C},   {"fr-mc", 0x180C},
    {"gl", 0x0456},      {"gu", 0x0447},      {"he", 0x040D},      {"he-il", 0x040D},
    {"hi", 0x0439},      {"hr", 0x041A},      {"hr-hr", 0x041A},   {"hu", 0x040E},
    {"hu-hu", 0x040E},   {"hy", 0x042B},      {"id", 0x0421},      {"is", 0x040F},
    {"it", 0x0410},      {"it-it", 0x0410},   {"it-ch", 0x0810},   {"ja", 0x0411},
    {"ja-jp", 0x0411},   {"ka", 0x0437},      {"kk", 0x043F},      {"kn", 0x044B},
    {"ko", 0x0412},      {"ko-kr", 0x0412},   {"kok", 0x0457},     {"ky", 0x0440},
    {"lt", 0x0427},      {"lt-lt", 0x0427},   {"lv", 0x0426},      {"lv-lv", 0x0426},
    {"mk", 0x042F},      {"mn", 0x0450},      {"mr", 0x044E},      {"ms", 0x043E},
    {"ms-my", 0x043E},   {"ms-bn", 0x083E},   {"nb-no", 0x0414},   {"nl", 0x0413},
    {"nl-nl", 0x0413},   {"nl-be", 0x0813},   {"nn-no", 0x0814},   {"no", 0x0414},
    {"pa", 0x0446},      {"pl", 0x0415},      {"pl-pl", 0x0415},   {"pt", 0x0816},
    {"pt-pt", 0x0816},   {"pt-br", 0x0416},   {"rm", 0x0417},      {"ro", 0x0418},
    {"ro-ro", 0x0418},   {"ro-md", 0x0818},   {"ru", 0x0419},      {"ru-ru", 0x0419},
    {"ru-md", 0x0819},   {"sa", 0x044F},      {"sk", 0x041B},      {"sk-sk", 0x041B},
    {"sl", 0x0424},      {"sl-si", 0x0424},   {"sq", 0x041C},      {"sr", 0x0C1A},
    {"sr-cyrl", 0x0C1A}, {"sr-latn", 0x081A}, {"sv", 0x041D},      {"sv-se", 0x041D},
    {"sv-fi", 0x081D},   {"sw", 0x0441},      {"syr", 0x045A},     {"ta", 0x0449},
    {"te", 0x044A},      {"th", 0x041E},      {"th-th", 0x041E},   {"tr", 0x041F},
    {"tr-tr", 0x041F},   {"tt", 0x0444},      {"uk", 0x0422},      {"uk-ua", 0x0422},
    {"ur", 0x0420},      {"uz", 0x0443},      {"uz-latn", 0x0443}, {"uz-cyrl", 0x0843},
    {"vi", 0x042A},      {"vi-vn", 0x042A},   {"zh", 0x0804},      {"zh-cn", 0x0804},
    {"zh-tw", 0x0404},   {"zh-hk", 0x0C04},   {"zh-sg", 0x1004},   {"zh-mo", 0x1404},
};

} // namespace

unsigned lcid_from_language_tag(const std::string &tag) {
    static const std::unordered_map<std::string_view, unsigned> by_tag = [] {
        std::unordered_map<std::string_view, unsigned> m;
        for (const TagLocale &e : kTags)
            m.emplace(e.tag, e.lcid);
        return m;
    }();
    char lower[16];
    if (tag.size() > sizeof lower) return 0;
    for (size_t i = 0; i < tag.size(); ++i)
        lower[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(tag[i])));
    auto it = by_tag.find(std::string_view(lower, tag.size()));
    return it == by_tag.end() ? 0 : it->second;
}

} // namespace platform
