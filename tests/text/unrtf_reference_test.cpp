// Both converters checked against a real RTF reader (unrtf): outgoing
// documents must give back the text the user typed, and the text of
// incoming documents written by other programs must match what the reader
// finds in their body.
#include "text/escape.h"
#include "text/html_to_rtf.h"
#include "text/rtf_to_html.h"

#include "text_test_util.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

using gw_test::printable;
namespace fs = std::filesystem;

// ---- the reader -------------------------------------------------------------

std::string read_file(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void append_utf8(std::string &out, unsigned c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The named entities the reader writes: the numbered ones of its own HTML
// configuration ("233" then "&eacute;"), and its few typographic ones.
const std::map<std::string, unsigned> &named_entities() {
    static const std::map<std::string, unsigned> table = [] {
        std::map<std::string, unsigned> t = {
            {"rsquo", 0x2019}, {"lsquo", 0x2018}, {"rdquo", 0x201D}, {"ldquo", 0x201C},
            {"ndash", 0x2013}, {"mdash", 0x2014}, {"bull", 0x2022},  {"trade", 0x2122},
            {"amp", '&'},      {"lt", '<'},       {"gt", '>'},       {"quot", '"'}};
        std::ifstream conf("/usr/share/unrtf/html.conf");
        std::string previous, line;
        while (std::getline(conf, line)) {
            if (!previous.empty() &&
                previous.find_first_not_of("0123456789") == std::string::npos && line.size() > 3 &&
                line[0] == '\t' && line[1] == '&' && line.back() == ';')
                t.emplace(line.substr(2, line.size() - 3),
                          static_cast<unsigned>(std::stoul(previous)));
            previous = line;
        }
        return t;
    }();
    return table;
}

// Plain text of an HTML fragment: <br> is a line feed, other tags go, and
// numeric and named entities are decoded; literal line feeds are layout.
std::string html_text(std::string_view html) {
    std::string out;
    unsigned high_surrogate = 0; // the reader writes characters beyond U+FFFF as two entities
    for (size_t i = 0; i < html.size();) {
        char c = html[i];
        if (c == '<') {
            size_t gt = html.find('>', i);
            if (gt == std::string_view::npos) break;
            if (html.substr(i, gt - i + 1) == "<br>") out += '\n';
            i = gt + 1;
        } else if (c == '&') {
            size_t semi = html.find(';', i);
            std::string name(html.substr(i + 1, semi - i - 1));
            if (!name.empty() && name[0] == '#') {
                unsigned code = static_cast<unsigned>(std::stoul(name.substr(1)));
                if (code >= 0xD800 && code <= 0xDBFF) {
                    high_surrogate = code;
                } else if (code >= 0xDC00 && code <= 0xDFFF && high_surrogate) {
                    append_utf8(out, 0x10000 + ((high_surrogate - 0xD800) << 10) + (code - 0xDC00));
                    high_surrogate = 0;
                } else {
                    append_utf8(out, code);
                }
            } else {
                auto it = named_entities().find(name);
                if (it == named_entities().end())
                    ADD_FAILURE() << "unknown entity &" << name << ";";
                else
                    append_utf8(out, it->second);
            }
            i = semi + 1;
        } else {
            if (c != '\n') out += c;
            ++i;
        }
    }
    return out;
}

// The body text the reader finds in an RTF document.
std::string reader_text(const std::string &rtf) {
    std::string pattern = (fs::temp_directory_path() / "gw-unrtf-XXXXXX").string();
    char *name = pattern.data();
    int fd = mkstemp(name);
    EXPECT_GE(fd, 0);
    if (fd < 0) return {};
    EXPECT_EQ(write(fd, rtf.data(), rtf.size()), static_cast<ssize_t>(rtf.size()));
    close(fd);
    std::string command = std::string("unrtf --html '") + name + "' 2>/dev/null";
    std::string html;
    if (FILE *pipe = popen(command.c_str(), "r")) {
        char buffer[65536];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            html.append(buffer, n);
        EXPECT_EQ(pclose(pipe), 0) << command;
    }
    unlink(name);
    size_t body = html.find("<body>"), end = html.rfind("</body>");
    // A document without any text has no body element.
    if (body == std::string::npos || end == std::string::npos || end < body) return {};
    return html_text(std::string_view(html).substr(body + 6, end - body - 6));
}

// ---- outgoing -------------------------------------------------------------------

// The outgoing message path: escape for RTF, convert, strip the tags left,
// decode the entities.
std::string outgoing(const std::string &host_html) {
    return gw::html_unescape(gw::strip_tags(gw::html_to_rtf(gw::rtf_escape(host_html), true)));
}

// What the host makes of typed text: entities and BR for line ends.
std::string host_escape(std::string_view typed) {
    std::string s = gw::replace_all_owned(gw::html_escape(typed), ">", "&gt;");
    return gw::replace_all_owned(std::move(s), "\n", "<BR>");
}

TEST(RealReader, OutgoingDocumentsGiveBackTheTypedText) {
    std::string long_text;
    for (int i = 0; i < 400; ++i)
        long_text += "line " + std::to_string(i) + " with {braces}, \\backslashes\\ & <angles>\n";
    long_text += "end";
    std::string long_cyrillic;
    for (int i = 0; i < 2000; ++i)
        long_cyrillic += "\xD0\xA1\xD1\x8A\xD0\xB5\xD1\x88\xD1\x8C \xD0\xB5\xD1\x89\xD1\x91 ";
    struct Case {
        std::string before, typed, after; // host markup around the typed text
    } cases[] = {
        {"<HTML><BODY>", "hello", "</BODY></HTML>"},
        {"", "2 apples & 3 pears", ""},
        {"<HTML><BODY>", " leading blank", "</BODY></HTML>"}, // (the reader folds runs of blanks)
        {"", "braces {x} and \\ backslash \\par \\b not bold", ""},
        {"", "a < b > c && \"quotes\" 'single'", ""},
        {"", "first line\nsecond line\n\nfourth", ""},
        {"", "caf\xC3\xA9 na\xC3\xAFve \xE2\x82\xAC 5 \xC2\xA9", ""},
        {"<HTML><BODY><B>", "bold", "</B></BODY></HTML>"},
        {"<FONT COLOR=#FF0000 BACK=#00ff00 SIZE=5 FACE=\"Times New Roman\"><I><U>", "styled text",
         "</U></I></FONT>"},
        {"<FONT LANG=ru>",
         "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xD0\xBC\xD0\xB8\xD1\x80! 42",
         "</FONT>"},
        {"<FONT LANG=el COLOR=#0000ff>",
         "\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1 "
         "\xCE\xBA\xCF\x8C\xCF\x83\xCE\xBC\xCE\xB5",
         "</FONT>"},
        {"<FONT LANG=ja>", "\xE3\x82\xBD\xE3\x83\x95\xE3\x83\x88\xE8\xA1\xA8\xE7\xA4\xBA {1}",
         "</FONT>"},
        {"<FONT LANG=ru>", long_cyrillic, "</FONT>"},
        {"<HTML><BODY>", long_text, "</BODY></HTML>"},
    };
    for (const Case &c : cases) {
        std::string rtf = outgoing(c.before + host_escape(c.typed) + c.after);
        std::string text = reader_text(rtf);
        if (!text.empty() && text.back() == '\n') text.pop_back(); // the closing \par
        EXPECT_EQ(printable(text), printable(c.typed)) << printable(rtf.substr(0, 400));
    }
}

TEST(RealReader, MixedFormattingAndLanguages) {
    std::string host =
        "<B>bold</B> <FONT LANG=ru COLOR=#800000>\xD0\x94\xD0\xB0</FONT> "
        "<FONT LANG=el>\xCE\x9D\xCE\xB1\xCE\xB9</FONT><BR><FONT LANG=EN-US SIZE=2>yes</FONT>";
    std::string text = reader_text(outgoing(host));
    EXPECT_EQ(printable(text), printable("bold \xD0\x94\xD0\xB0 \xCE\x9D\xCE\xB1\xCE\xB9\nyes\n"));
}

// ---- incoming -------------------------------------------------------------------

// The body of a document as this converter reads it, in a form both readers
// agree on: nested groups other than the font and colour tables removed
// (their text is never shown), a blank after a control word whose number is
// followed by a letter, and formatting words with negative numbers dropped.
std::string body_document(const std::string &rtf) {
    std::string out;
    int depth = 0, dropped_at = 0, kept_at = 0;
    auto is_alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
    for (size_t i = 0; i < rtf.size();) {
        const bool emit = dropped_at == 0;
        char c = rtf[i];
        if (c == '\\' && i + 1 < rtf.size() && is_alpha(rtf[i + 1])) {
            size_t j = i + 1;
            while (j < rtf.size() && is_alpha(rtf[j]))
                ++j;
            std::string word = rtf.substr(i + 1, j - i - 1);
            size_t number = j;
            if (j < rtf.size() && (rtf[j] == '-' || is_digit(rtf[j]))) {
                ++j;
                while (j < rtf.size() && is_digit(rtf[j]))
                    ++j;
            }
            bool space = j < rtf.size() && rtf[j] == ' ';
            std::string token = rtf.substr(i, j - i);
            if (word == "bin") {
                size_t skip = static_cast<size_t>(std::stoul(rtf.substr(number, j - number))) +
                              (space ? 1 : 0);
                if (emit) out += rtf.substr(i, j - i + skip);
                i = j + skip;
                continue;
            }
            if (j > number && rtf[number] == '-' && word != "u")
                token = space ? " " : "";
            else if (j > number && !space && j < rtf.size() && is_alpha(rtf[j]))
                token += ' ';
            if (emit) out += token;
            i = j + (space && token.empty() ? 1 : 0);
            continue;
        }
        if (c == '\\') {
            if (emit) out += rtf.substr(i, 2);
            i += 2;
            continue;
        }
        if (c == '{') {
            ++depth;
            if (dropped_at == 0 && kept_at == 0 && depth >= 2) {
                std::string start = rtf.substr(i + 1, 10);
                for (char &ch : start)
                    ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
                if (start.rfind("\\fonttbl", 0) == 0 || start.rfind("\\colortbl", 0) == 0)
                    kept_at = depth;
                else
                    dropped_at = depth;
            }
        }
        if (dropped_at == 0) out += c;
        if (c == '}') {
            if (dropped_at == depth) dropped_at = 0;
            if (kept_at == depth) kept_at = 0;
            --depth;
        }
        ++i;
    }
    return out;
}

// Without blanks, line ends, and the no-break spaces the reader writes for tabs.
std::string without_whitespace(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '\xC2' && i + 1 < s.size() && s[i + 1] == '\xA0')
            ++i;
        else if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            out += c;
    }
    return out;
}

// The converter's text: its tags removed, its entities decoded.
std::string converter_text(const std::string &rtf) { return html_text(gw::rtf_to_html(rtf, true)); }

TEST(RealReader, IncomingCorpusBodyText) {
    struct Difference {
        std::string reader, converter; // the reader's text for it, and ours
    };
    struct File {
        const char *name;
        std::vector<Difference> differences; // why ours differs by design, in the comment
    } files[] = {
        {"rtfjs-bin-png.rtf", {}},
        {"rtfjs-cocoa-supersub.rtf", {}},
        {"rtfjs-hyperlink-field.rtf", {}},
        {"rtfjs-implicit-par.rtf", {}},
        {"rtfjs-msftedit-simple1.rtf", {}},
        {"rtfjs-riched20-colors.rtf", {}},
        {"rtfjs-word-sample.rtf", {}},
        {"striprtf-ansicpg1250.rtf", {}},
        {"striprtf-cocoa-gbk-cp936.rtf", {}},
        {"striprtf-control-symbols.rtf", {}},
        {"striprtf-fonttbl-whitespace.rtf", {}},
        {"striprtf-french-quotes.rtf", {}},
        {"striprtf-hello.rtf", {}},
        {"striprtf-listtext.rtf", {}},
        {"striprtf-unicode.rtf", {}},
        // The byte that ends a \u word is dropped as its fallback: here the
        // backslash of "\'3?", which then stands as text.
        {"libreoffice-invalid-hex.rtf", {{"\xC5\x99", "\xC5\x99'3?"}}},
        // A negative \u is not a Unicode escape (the minus ends the word).
        {"rtfjs-riched20-surrogates.rtf", {{"\xF0\x9F\x92\xA9", "-10179?-9047?"}}},
        {"striprtf-cocoa-uc0.rtf", {}},
        // Character set 0 stands for code page 437, and no \lang changes it
        // here: "\'91" is read as U+00E6, not as the quote U+2018.
        {"striprtf-txrtf32-symbols.rtf", {{"\xE2\x80\x98", "\xC3\xA6"}}},
    };
    for (const File &f : files) {
        std::string rtf = read_file(fs::path(GW_RTF_CORPUS_DIR) / f.name);
        ASSERT_FALSE(rtf.empty()) << f.name;
        std::string body = body_document(rtf);
        std::string expected = without_whitespace(reader_text(body));
        for (const Difference &d : f.differences) {
            ASSERT_NE(expected.find(d.reader), std::string::npos)
                << f.name << ": " << printable(d.reader);
            expected = gw::replace_all_owned(std::move(expected), d.reader, d.converter);
        }
        EXPECT_EQ(printable(without_whitespace(converter_text(body))), printable(expected))
            << f.name;
    }
}

TEST(RealReader, IncomingDoubleByteRunsAfterTheFontIsSelectedAgain) {
    // The document selects its Japanese font, then "\lang9" switches the code
    // page to that locale's (1252) until the font is selected again; from
    // there on both readers agree.
    std::string body =
        body_document(read_file(fs::path(GW_RTF_CORPUS_DIR) / "rtfjs-riched20-dbcs-sjis-gbk.rtf"));
    std::string reader = without_whitespace(reader_text(body));
    std::string ours = without_whitespace(converter_text(body));
    const std::string marker = "8\xE5\xAE\xAE"; // "8" then the first character after \f0
    ASSERT_NE(reader.find(marker), std::string::npos);
    ASSERT_NE(ours.find(marker), std::string::npos);
    EXPECT_EQ(printable(ours.substr(ours.find(marker))),
              printable(reader.substr(reader.find(marker))));
}

} // namespace
