// The English language pack against the code that uses it: every key the
// plug-in's sources look up with a literal (or keep as a literal in a table)
// has a text, and each text's placeholders are the parameters its callers
// pass. Runs natively only: it reads the source tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/test_host.h"
#include "host/xml_tree.h"
#include "hostapi/host_api.h"
#include "settings/language.h"
#include "settings/translation_table.h"

namespace fs = std::filesystem;

namespace {

// What Lookup answers for a key without a text. It has to match that answer exactly: the tests
// below check that a text differs from it, so with another wording here they would pass for every
// missing key.
constexpr const char *kUnknown = "Unknown Translation!";
// The folders of the plug-in's own code.
const char *const kSourceFolders[] = {"plugin",   "engine",   "events", "text",
                                      "requests", "settings", "ui",     "platform"};

std::string lower(std::string s) {
    // The detour through unsigned char is needed because tolower is undefined for negative values,
    // which bytes above 127 can be where char is signed.
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The blanked text has the same length and the same line breaks as the file, so an offset in it
// still leads to the right line number.
struct SourceFile {
    std::string path;
    std::string text; // comments blanked out
};

// Comments become blanks (string literals kept), so that commented-out code
// and prose do not count as calls.
std::string without_comments(const std::string &s) {
    std::string out = s;
    for (size_t i = 0; i < out.size(); ++i) {
        // Literals are stepped over first, so that two slashes inside a string do not start a
        // comment. A backslash skips the character after it, which keeps an escaped quote from
        // ending the literal.
        if (out[i] == '"' || out[i] == '\'') {
            char q = out[i];
            for (++i; i < out.size() && out[i] != q; ++i)
                if (out[i] == '\\') ++i;
        } else if (out.compare(i, 2, "//") == 0) {
            while (i < out.size() && out[i] != '\n')
                out[i++] = ' ';
        } else if (out.compare(i, 2, "/*") == 0) {
            // The search starts behind the opening pair, so its star cannot also serve as the
            // closing one. A comment that is never closed blanks the rest of the text.
            size_t end = out.find("*/", i + 2);
            end = end == std::string::npos ? out.size() : end + 2;
            for (; i < end; ++i)
                if (out[i] != '\n') out[i] = ' ';
            // Takes back the step the outer loop is about to make; otherwise the character right
            // after the comment, perhaps an opening quote, would go unexamined.
            --i;
        }
    }
    return out;
}

// A folder that does not exist is skipped silently, so the list can be empty; the first test
// checks for that. Paths are kept relative to the source root for use in failure messages.
std::vector<SourceFile> sources() {
    std::vector<SourceFile> files;
    for (const char *folder : kSourceFolders) {
        fs::path dir = fs::path(GW_SOURCE_DIR) / folder;
        if (!fs::is_directory(dir)) continue;
        for (const auto &e : fs::recursive_directory_iterator(dir)) {
            std::string ext = e.path().extension().string();
            if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            std::ifstream in(e.path(), std::ios::binary);
            std::stringstream ss;
            ss << in.rdbuf();
            files.push_back(
                {fs::relative(e.path(), GW_SOURCE_DIR).string(), without_comments(ss.str())});
        }
    }
    return files;
}

// The arguments of the call whose "(" is at `open`, split at top-level commas.
std::vector<std::string> call_arguments(const std::string &s, size_t open) {
    // Depth counts round, curly and square brackets alike, and the text between the outer pair has
    // depth 1. The call (a, {b, c}, "x,y") gives three arguments, because the other commas lie
    // deeper or inside a literal. Angle brackets are not counted, so a comma between template
    // arguments does split. Blanks around an argument are kept.
    std::vector<std::string> args;
    std::string cur;
    int depth = 0;
    for (size_t i = open; i < s.size(); ++i) {
        char c = s[i];
        if (c == '"' || c == '\'') {
            size_t start = i;
            for (++i; i < s.size() && s[i] != c; ++i)
                if (s[i] == '\\') ++i;
            cur += s.substr(start, i - start + 1);
            continue;
        }
        if (c == '(' || c == '{' || c == '[') {
            if (depth++ == 0) continue;
        } else if (c == ')' || c == '}' || c == ']') {
            // The last argument is stored here, as no comma follows it. An empty pair of brackets
            // therefore yields one empty argument, not none.
            if (--depth == 0) {
                args.push_back(cur);
                return args;
            }
        } else if (c == ',' && depth == 1) {
            args.push_back(cur);
            cur.clear();
            continue;
        }
        cur += c;
    }
    // The text ended before the bracket closed; with no arguments the caller finds no key and
    // drops the match.
    return {};
}

// The text of an argument that is one string literal (or adjacent ones).
bool literal(const std::string &arg, std::string *out) {
    // The whole argument has to consist of literals, so a variable or an expression containing a
    // literal is refused and *out is left alone. Adjacent pieces are joined: "ab" "cd" gives abcd.
    // Escapes stay as written in the source and are not decoded.
    static const std::regex whole(R"re(^\s*("([^"\\]|\\.)*"\s*)+$)re");
    if (!std::regex_match(arg, whole)) return false;
    static const std::regex piece(R"re("(([^"\\]|\\.)*)")re");
    out->clear();
    for (auto it = std::sregex_iterator(arg.begin(), arg.end(), piece);
         it != std::sregex_iterator(); ++it)
        *out += (*it)[1].str();
    return true;
}

// One place that names a key. While params_known is false, params says nothing about the call and
// the placeholder test passes the entry over.
struct Use {
    std::string where;
    std::string key;
    bool params_known = false;    // the parameters are a literal list (or absent)
    std::set<std::string> params; // lower case
};

// Every call of the four text functions with a literal key.
std::vector<Use> literal_uses(const std::vector<SourceFile> &files) {
    struct Fn {
        const char *name;
        std::vector<size_t> key_args;
        size_t params_arg;
    };
    // Argument positions count from 0. ShowMessageBox has two keys, text and caption, and 99 marks
    // a function that takes no parameters.
    const Fn fns[] = {{"Lookup", {0}, 99},
                      {"FormatText", {0}, 1},
                      {"ShowMessageBox", {2, 3}, 4},
                      {"PostInfoLine", {2}, 3}};
    std::vector<Use> uses;
    for (const SourceFile &f : files) {
        for (const Fn &fn : fns) {
            // The character before the name must not belong to a longer name, a member access or
            // another scope: Lookup( and gw::Lookup( match, while table.Lookup( and p->Lookup( do
            // not. Declarations match as well, but fall out below because their arguments are not
            // literals.
            std::regex call(std::string(R"re((^|[^\w:.>])(gw::)?)re") + fn.name + R"re(\s*\()re");
            for (auto it = std::sregex_iterator(f.text.begin(), f.text.end(), call);
                 it != std::sregex_iterator(); ++it) {
                // The match ends with the opening bracket, so its last character is where the
                // arguments begin.
                size_t open = static_cast<size_t>(it->position(0) + it->length(0) - 1);
                auto args = call_arguments(f.text, open);
                size_t line = 1 + static_cast<size_t>(
                                      std::count(f.text.begin(), f.text.begin() + open, '\n'));
                for (size_t k : fn.key_args) {
                    std::string key;
                    // Keys passed through variables are dropped here; a hand-written list in a
                    // later test covers such keys.
                    if (k >= args.size() || !literal(args[k], &key)) continue;
                    Use u;
                    u.where = f.path + ":" + std::to_string(line);
                    u.key = key;
                    // Parameters are tied to the first key only. The caption of a message box is
                    // still recorded, with params_known false, so it is checked for having a text
                    // but not for its placeholders.
                    if (k == fn.key_args.front() && fn.params_arg != 99) {
                        // A call that leaves the argument out passes no parameters, which is
                        // certain knowledge: its text may hold no placeholder at all.
                        if (args.size() <= fn.params_arg) {
                            u.params_known = true;
                        } else {
                            const std::string &p = args[fn.params_arg];
                            static const std::regex name(R"re(\{\s*"(\w+)"\s*,)re");
                            static const std::regex only_pairs(
                                R"re(^\s*\{(\s*\{\s*"\w+"\s*,[^{}]*\}\s*,?)*\s*\}\s*$)re");
                            // Only a braced list of pairs with literal names counts as known.
                            // {{"username", u}, {"count", n}} gives count and username; a
                            // variable, or a value that itself contains braces, leaves the set
                            // unreliable.
                            u.params_known = std::regex_match(p, only_pairs);
                            for (auto m = std::sregex_iterator(p.begin(), p.end(), name);
                                 m != std::sregex_iterator(); ++m)
                                u.params.insert(lower((*m)[1].str()));
                        }
                    }
                    uses.push_back(u);
                }
            }
        }
    }
    return uses;
}

// Literals shaped like keys of the prefixed families ("infoChatJoin",
// "textErrorPort", ...), wherever they stand (tables of keys included),
// except the names of host events.
std::vector<Use> family_literals(const std::vector<SourceFile> &files) {
    // A capital must follow the prefix, so "infoChatJoin" is taken for a key but
    // "information_standard" is not.
    static const std::regex key(R"re("((info|text|title|misc|dialog|systray)[A-Z]\w*)")re");
    static const std::regex event(R"re(host_send\s*\(\s*"(\w+)")re");
    std::set<std::string> events;
    // Event names are gathered from all files before any key is judged, since a name may be sent
    // in one file and stand as a literal in another.
    for (const SourceFile &f : files)
        for (auto m = std::sregex_iterator(f.text.begin(), f.text.end(), event);
             m != std::sregex_iterator(); ++m)
            events.insert((*m)[1].str());
    std::vector<Use> uses;
    for (const SourceFile &f : files)
        for (auto m = std::sregex_iterator(f.text.begin(), f.text.end(), key);
             m != std::sregex_iterator(); ++m)
            if (!events.count((*m)[1].str())) uses.push_back({f.path, (*m)[1].str(), false, {}});
    return uses;
}

// Placeholder names of a text, by the filling rules ("%%" is none).
std::set<std::string> placeholders(const std::string &text) {
    std::set<std::string> names;
    size_t i = 0;
    while ((i = text.find('%', i)) != std::string::npos) {
        // Percent signs are used up in pairs from the left: "%a%%b%" yields a and b, because the
        // second name starts after the first pair is closed. An empty pair gives no name, and a
        // sign without a partner ends the scan.
        size_t close = text.find('%', i + 1);
        if (close == std::string::npos) break;
        if (close > i + 1) names.insert(lower(text.substr(i + 1, close - i - 1)));
        i = close + 1;
    }
    return names;
}

// A set is sorted, so equal sets give equal strings, and a failed comparison shows the names in
// readable form.
std::string joined(const std::set<std::string> &s) {
    std::string out;
    for (const std::string &x : s)
        out += (out.empty() ? "" : ", ") + x;
    return "{" + out + "}";
}

struct Pack : ::testing::Test {
    gw::testing::TestHost host;
    void SetUp() override {
        // The host has to be in place before the load, which asks it for the tree and reports a
        // missing file through a message box. That box is the sign of failure used here; a fatal
        // failure in SetUp keeps the test body from running.
        gw::set_host_send(gw::testing::TestHost::send_function());
        gw::LoadLanguage(GW_LANGUAGE_DIR);
        ASSERT_TRUE(host.boxes().empty()) << "the staged pack did not load";
    }
    void TearDown() override { gw::set_host_send(nullptr); }
};

TEST_F(Pack, EveryLiteralKeyOfTheSourcesHasAText) {
    auto files = sources();
    ASSERT_FALSE(files.empty());
    auto uses = literal_uses(files);
    // Guards against a scan that has stopped matching: with no uses found, the loop below would
    // pass without checking anything.
    ASSERT_GT(uses.size(), 3u) << "the scan found (almost) no calls";
    for (const Use &u : family_literals(files))
        uses.push_back(u);
    for (const Use &u : uses)
        EXPECT_NE(gw::Lookup(u.key.c_str()), kUnknown) << u.where << ": key \"" << u.key << "\"";
}

TEST_F(Pack, PlaceholdersAreExactlyTheParametersTheCallersPass) {
    for (const Use &u : literal_uses(sources())) {
        // rfind with position 0 matches only at the start, so this tests for the prefix "title".
        // Such keys and calls with unreadable parameters are left out.
        if (!u.params_known || u.key.rfind("title", 0) == 0) continue;
        std::string text = gw::Lookup(u.key.c_str());
        if (text == kUnknown) continue; // reported by the test above
        // Compared as whole sets, so a placeholder nobody fills fails just as a parameter the text
        // never shows.
        EXPECT_EQ(joined(placeholders(text)), joined(u.params))
            << u.where << ": \"" << u.key << "\" is \"" << text << "\"";
    }
}

TEST_F(Pack, KeysReachedThroughVariablesHaveTexts) {
    // Looked up through tables and constants rather than literals at the call.
    const char *const keys[] = {
        "This plugin implements support for Novell GroupWise Messenger.",
        // status entries and status words
        "Available", "Away", "Busy", "Invisible", "Custom", "Offline", "I am busy right now.",
        // menus
        "Disconnect", "Reconnect", "Set Status", "Online", "Appear Offline", "Send Message...",
        "Rename Contact...", "Invite User to Conversation...",
        // tooltips
        "Description", "Offline User", "Username", "Status", "Status Message", "Idle", "Unknown",
        // account form
        "Enter your GroupWise Messenger information below, and click connect.", "Password",
        "Server", "Port", "Automatically connect to this account at startup",
        // preference tabs and texts
        "General", "Connection", "Privacy", "Miscellaneous", "Failure retrieving privacy info.",
        "All other users", "dialogPreferences",
        // conversations and the contact list
        "Group Conversation", "Participants", "Contacts", "My Contacts", "menuBarActions",
        // presence lines chosen by table
        "infoContactOnline", "infoContactOffline", "infoContactReturn", "infoContactAway",
        "infoContactAwayReason", "infoContactIdle", "infoContactIdleReason", "infoChatDecline",
        "infoConfCreate", "miscWizName", "miscWizDesc"};
    for (const char *k : keys)
        EXPECT_NE(gw::Lookup(k), kUnknown) << k;
    EXPECT_EQ(placeholders(gw::Lookup("dialogPreferences")),
              (std::set<std::string>{"medium", "username"}));
}

// Reads the pack from the source tree and builds the table directly, without the fixture or a
// host.
TEST(PackFile, EveryEntryIsCompleteAndEveryKeyUnique) {
    XmlElementNode *root =
        gw::testing::build_xml_tree(std::string(GW_SOURCE_DIR) + "/languages/English/novell.xml");
    ASSERT_NE(root, nullptr);
    ASSERT_STREQ(root->name, "language");
    size_t translations = 0;
    // Counts the direct children of the root by their exact name, as the number of entries the
    // table should end up with.
    for (const XmlElementNode *e = root->first_child; e; e = e->next_sibling)
        if (e->name && std::string(e->name) == "translation") ++translations;
    gw::TranslationTable table = gw::TranslationTable::from_tree(root);
    // The table is read after this, so its entries must not point into the tree.
    gw::testing::free_xml_tree(root);
    EXPECT_EQ(table.entries().size(), translations) << "an entry lacks \"from\" or \"to\"";
    std::map<std::string, int> seen;
    for (const auto &[key, text] : table.entries()) {
        // Keys are compared in lower case because look-ups ignore case: two entries differing only
        // in case would hide one another.
        EXPECT_EQ(++seen[lower(key)], 1) << "duplicate key " << key;
        EXPECT_FALSE(text.empty()) << key;
    }
}

} // namespace
