// The host's XML service: files parsed into the node layout the plug-in
// walks, through "xmlGenerateTree" / "xmlFreeTree" as the plug-in asks.
#include <gtest/gtest.h>

#include <string>

#include "host/temp_dir.h"
#include "host/test_host.h"

namespace {

using gw::testing::TempDir;
using gw::testing::TestHost;

// name[attr=value,...](child child ...): the whole tree in one comparable line.
std::string dump(const XmlElementNode *e) {
    // Siblings are walked by the loop and only children recurse, so a null pointer gives an empty
    // string. An element a holding b and c, where c carries x=1, comes out as a(b c[x=1]).
    std::string s;
    for (; e; e = e->next_sibling) {
        if (!s.empty()) s += ' ';
        s += e->name;
        if (e->first_attribute) {
            s += '[';
            for (const XmlAttributeNode *a = e->first_attribute; a; a = a->next) {
                s += a->name;
                s += '=';
                s += a->value;
                if (a->next) s += ',';
            }
            s += ']';
        }
        if (e->first_child) {
            s += '(';
            s += dump(e->first_child);
            s += ')';
        }
    }
    return s;
}

// Ties one tree to a scope: the constructor asks for it, the destructor hands it back through the
// same request. request.path points into path_, so a copy would keep a pointer into the first
// object's string and send a second free for the same root.
struct Tree {
    TestHost &host;
    XmlTreeRequest request{};
    explicit Tree(TestHost &h, std::string path) : host(h), path_(std::move(path)) {
        request.record_size = sizeof request;
        request.path = path_.data();
        // The host writes its answer into request.root, which stays null when the file gives no
        // tree. The cast is needed because host_send takes the event name as a plain char pointer.
        TestHost::host_send(nullptr, const_cast<char *>("xmlGenerateTree"), &request);
    }
    // Sent even when root is null. The body runs before path_ is destroyed, so request.path is
    // still valid here.
    ~Tree() { TestHost::host_send(nullptr, const_cast<char *>("xmlFreeTree"), &request); }

  private:
    std::string path_;
};

TEST(XmlTree, NestedElementsAttributesAndTextsInDocumentOrder) {
    TestHost host;
    TempDir dir;
    // Comments, text, CDATA and processing instructions yield no nodes;
    // entities and character references are decoded; all text is UTF-8.
    const std::string xml =
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!-- language pack -->\n"
        "<root version=\"1\">\n"
        "  <language name=\"English\" lang='en'>\n"
        "    <translation from=\"Available\" to=\"Verf\xC3\xBCgbar\"/>\n"
        "    <translation from=\"k&amp;ey\" to=\"&lt;b&gt; &#x65E5;&#26412;\"/>\n"
        "    <group><translation from=\"nested\" to=\"\"></translation></group>\n"
        "  </language>\n"
        "  text between <![CDATA[ <notanode/> ]]> <?pi data?>\n"
        "  <empty/><caf\xC3\xA9 \xC3\xA9t\xC3\xA9=\"\xE2\x82\xAC\"/>\n"
        "</root>\n";
    ASSERT_TRUE(gw::testing::write_file(dir.path() / "novell.xml", xml));

    Tree tree(host, dir.dir() + "novell.xml");
    ASSERT_NE(tree.request.root, nullptr);
    // The character references 0x65E5 and 26412 (0x672C) must arrive as the UTF-8 bytes E6 97 A5
    // and E6 9C AC. A hex escape in a literal swallows every hex digit that follows; the g after
    // BC ends it, but a letter from a to f there would need a split literal.
    EXPECT_EQ(dump(tree.request.root), "root[version=1](language[name=English,lang=en]("
                                       "translation[from=Available,to=Verf\xC3\xBCgbar] "
                                       "translation[from=k&ey,to=<b> \xE6\x97\xA5\xE6\x9C\xAC] "
                                       "group(translation[from=nested,to=])) "
                                       "empty caf\xC3\xA9[\xC3\xA9t\xC3\xA9=\xE2\x82\xAC])");
    EXPECT_EQ(host.open_trees(), 1u);
    EXPECT_EQ(host.last("xmlGenerateTree")->ptr("root"), tree.request.root);
}

// The text holds zero bytes, so its length is given by hand: 2 bytes of mark and 10 characters of
// 2 bytes make 22. Changing the text means changing that number. The single unit 00E9 has to come
// out as the two bytes C3 A9.
TEST(XmlTree, Utf16FilesArriveAsUtf8) {
    TestHost host;
    TempDir dir;
    // Little-endian with its byte-order mark: <b t="é"/>
    ASSERT_TRUE(gw::testing::write_file(
        dir.path() / "utf16.xml", std::string("\xFF\xFE<\0b\0 \0t\0=\0\"\0\xE9\0\"\0/\0>\0", 22)));
    Tree utf16(host, dir.dir() + "utf16.xml");
    ASSERT_NE(utf16.request.root, nullptr);
    EXPECT_EQ(dump(utf16.request.root), "b[t=\xC3\xA9]");
}

TEST(XmlTree, MissingOrBrokenFilesGiveNoTree) {
    TestHost host;
    TempDir dir;
    const struct {
        const char *name;
        const char *content; // null: no file
    } cases[] = {
        {"missing.xml", nullptr},
        {"empty.xml", ""},
        {"unclosed.xml", "<a><b></b>"},
        {"unclosed-deeper.xml", "<a><b><c/>"},
        {"cut-in-a-tag.xml", "<a><b></b></"},
        {"mismatched.xml", "<a><b></a></b>"},
        {"two-roots.xml", "<a/><b/>"},
        {"text-only.xml", "just text"},
        {"bad-attribute.xml", "<a x=1/>"},
    };
    for (const auto &c : cases) {
        if (c.content) {
            ASSERT_TRUE(gw::testing::write_file(dir.path() / c.name, c.content));
        }
        // The name is appended directly, so dir.dir() has to end in a separator. Each round's Tree
        // is gone before the next one starts.
        Tree tree(host, dir.dir() + c.name);
        EXPECT_EQ(tree.request.root, nullptr) << c.name;
    }
    EXPECT_EQ(host.open_trees(), 0u);
}

TEST(XmlTree, FreeingReleasesOnlyTreesTheHostMadeAndEachOnce) {
    TestHost host;
    TempDir dir;
    ASSERT_TRUE(gw::testing::write_file(dir.path() / "a.xml", "<a><b/></a>"));
    std::string path = dir.dir() + "a.xml";
    XmlTreeRequest r{};
    r.record_size = sizeof r;
    r.path = path.data();
    TestHost::host_send(nullptr, const_cast<char *>("xmlGenerateTree"), &r);
    ASSERT_NE(r.root, nullptr);
    // Kept aside because a successful free clears r.root, and the repeated free below needs the
    // old address.
    XmlElementNode *root = r.root;
    EXPECT_EQ(host.open_trees(), 1u);

    TestHost::host_send(nullptr, const_cast<char *>("xmlFreeTree"), &r);
    EXPECT_EQ(r.root, nullptr);
    EXPECT_EQ(host.open_trees(), 0u);

    // A second free of the same tree, or of a node the host never made,
    // changes nothing.
    r.root = root;
    TestHost::host_send(nullptr, const_cast<char *>("xmlFreeTree"), &r);
    XmlElementNode foreign{};
    r.root = &foreign;
    TestHost::host_send(nullptr, const_cast<char *>("xmlFreeTree"), &r);
    // A root the host does not know stays in the request, unlike one it has freed. The count below
    // includes the two calls that released nothing.
    EXPECT_EQ(r.root, &foreign);
    EXPECT_EQ(host.count("xmlFreeTree"), 3u);
}

} // namespace
