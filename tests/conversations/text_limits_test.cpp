// Texts from the service at the size of the plug-in's 1024-byte buffers: a
// text of 1023 bytes arrives whole, a longer one cut to 1023 bytes (the
// library never splits a UTF-8 sequence), and what the host is shown is
// exactly that, with nothing read past the buffer.
#include <string>
#include <vector>

#include "conversation_fixture.h"
#include "engine/command_strings.h"
#include "simulator/nmsim_control.h"
#include "ui/conference_invite.h"

namespace convtest {
namespace {

constexpr size_t kKept = 1023; // a buffer of 1024 bytes less its terminator

// `n` bytes of a repeating pattern, so a cut at a wrong place shows.
std::string text_of(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s += static_cast<char>('a' + i % 26);
    return s;
}

// 1022 bytes and a two-byte character: 1024 bytes, cut before the character.
std::string split_character() { return text_of(1022) + "\xC3\xA9"; }

struct Length {
    std::string sent;  // what the server holds
    std::string shown; // what the host gets
};

std::vector<Length> lengths() {
    return {
        {text_of(1022), text_of(1022)},  {text_of(1023), text_of(1023)},
        {text_of(1024), text_of(kKept)}, {text_of(1025), text_of(kKept)},
        {text_of(4000), text_of(kKept)}, {split_character(), text_of(1022)},
    };
}

// demo lists one contact per length, shown under that long name; pal has a
// short name, for the status texts. own<i> has a full name of length i.
std::string world() {
    std::vector<Length> all = lengths();
    std::string users, contacts;
    for (size_t i = 0; i < all.size(); ++i) {
        std::string n = std::to_string(i);
        users += R"(, { "id": "own)" + n + R"(", "password": "own)" + n + R"(", "full_name": ")" +
                 all[i].sent + R"(" })";
        users += R"(, { "id": "long)" + n + R"(", "full_name": ")" + all[i].sent +
                 R"(", "status": "available" })";
        contacts += R"(, { "id": "long)" + n + R"(", "display_name": ")" + all[i].sent + R"(" })";
    }
    return R"({ "server": { "organisation": "Ostrevan", "unit": "Users" },
  "users": [
    { "id": "demo", "password": "demo", "full_name": "Demo User",
      "contacts": [{ "id": "pal", "display_name": "Pal" })" +
           contacts + R"(] },
    { "id": "pal", "full_name": "Pal Page", "status": "available", "contacts": ["demo"] })" +
           users + "]}";
}

std::vector<gw::ConferenceInvitePrompt> g_prompts;
void record_prompt(const gw::ConferenceInvitePrompt &p) { g_prompts.push_back(p); }

class TextLimits : public Conversations {
  protected:
    void SetUp() override {
        Conversations::SetUp();
        ASSERT_EQ(NMSimLoadWorld(world().c_str()), 0);
        g_prompts.clear();
        gw::set_conference_invite_presenter(record_prompt);
    }
    void TearDown() override {
        Conversations::TearDown();
        gw::set_conference_invite_presenter(nullptr);
    }
};

TEST_F(TextLimits, OwnFullNameAtLogin) {
    std::vector<Length> all = lengths();
    for (size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(all[i].sent.size());
        gw::ConnectionPtr own = connect("own" + std::to_string(i));
        uint64_t mark = host.mark();
        ASSERT_GE(open_window(*own, "pal"), 0);
        auto open = wait("messageOpen", {}, mark);
        ASSERT_TRUE(open);
        EXPECT_EQ(open->str("options.own_name"), all[i].shown);
    }
}

TEST_F(TextLimits, DisplayNamesOfTheImportedList) {
    uint64_t mark = host.mark();
    gw::ConnectionPtr demo = connect("demo");
    std::vector<Length> all = lengths();
    for (size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(all[i].sent.size());
        std::string id = "long" + std::to_string(i);
        auto add = wait(
            "contactlistAdd", [&](const Call &c) { return c.str("name") == id; }, mark);
        ASSERT_TRUE(add);
        EXPECT_EQ(add->str("display"), all[i].shown);
        EXPECT_EQ(add->str("display2"), all[i].shown);
    }
}

TEST_F(TextLimits, StatusTextOfAPresenceChange) {
    gw::ConnectionPtr demo = connect("demo");
    for (const Length &l : lengths()) {
        SCOPED_TRACE(l.sent.size());
        ASSERT_EQ(NMSimPeerSetStatus("pal", 2, "", nullptr), 0);
        settle();
        uint64_t mark = host.mark();
        ASSERT_EQ(NMSimPeerSetStatus("pal", 4, l.sent.c_str(), nullptr), 0);
        ASSERT_TRUE(wait(
            "contactlistUpdate", [](const Call &u) { return u.str("name") == "pal"; }, mark));
        std::string status = lines(demo->id, -1).back();
        std::string tail = ": " + l.shown;
        ASSERT_GE(status.size(), tail.size()) << status;
        EXPECT_EQ(status.substr(status.size() - tail.size()), tail);
        EXPECT_NE(status.find("Pal is away"), std::string::npos) << status.substr(0, 60);
    }
}

TEST_F(TextLimits, InviterOfAnInvitation) {
    gw::ConnectionPtr demo = connect("demo");
    std::vector<Length> all = lengths();
    for (size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(all[i].sent.size());
        std::string inviter = "long" + std::to_string(i);
        ASSERT_EQ(NMSimPeerInvite(inviter.c_str(), "demo", 0, nullptr, nullptr), 0);
        ASSERT_TRUE(wait_for_echoes(i + 1));
        std::string prefix = std::to_string(demo->id) + ":" + gw::escape_field(all[i].shown) + ":";
        EXPECT_EQ(echoes().back().rfind(prefix, 0), 0u) << echoes().back().substr(0, 60);
        EXPECT_EQ(host.pump(), 1u);
        ASSERT_EQ(g_prompts.size(), i + 1);
        EXPECT_EQ(g_prompts.back().text,
                  gw::FormatText("miscInvite", {{"username", all[i].shown}}));
    }
}

TEST_F(TextLimits, ParticipantsOfAJoinedConference) {
    gw::ConnectionPtr demo =
        connect("demo", [](gw::AccountProfile &a) { a.always_accept_conf = 1; });
    std::vector<Length> all = lengths();
    for (size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(all[i].sent.size());
        std::string member = "long" + std::to_string(i);
        uint64_t mark = host.mark();
        ASSERT_EQ(NMSimPeerInvite("pal", "demo", 0, member.c_str(), nullptr), 0);
        auto nick = wait(
            "messageNicklistAdd", [&](const Call &c) { return c.str("id") == member; }, mark);
        ASSERT_TRUE(nick);
        EXPECT_EQ(nick->str("nick"), all[i].shown);
    }
}

} // namespace
} // namespace convtest
