// World descriptions given through the control interface: faults are named
// with their place and leave the previous world in use; users can be added.
#include "sim_support.h"

using namespace simtest;

namespace {

// World descriptions are passed as JSON text straight to the control interface. One test feeds
// faulty worlds and matches each error against its expected place, then logs in as a default user
// to show that the refused loads changed nothing. The other adds a user to the running world, logs
// in as that user and reads the result back through the contact list and the server state. Both
// rely on the fixture's fresh world.
class World : public SimTest {};

TEST_F(World, MalformedWorldsAreRefusedWithTheirPlace) {
    struct Case {
        const char *json, *message;
    } cases[] = {
        {"{\n  \"users\": [\n    {\"id\": \"a\",}\n  ]\n}", "world: parse error at line 3, column"},
        {"[]", "world: must be an object"},
        {R"({"users": {}})", "\"users\" must be a list"},
        {R"({"users": [{"id": "a", "pasword": "x"}]})", "users[0]: unknown key \"pasword\""},
        {R"({"users": [{"id": "a", "contacts": ["zed"]}]})",
         "users[0].contacts[0]: unknown user \"zed\""},
        {R"({"users": [{"id": "a", "status": "sleepy"}]})",
         "users[0].status: unknown status \"sleepy\""},
        {R"({"users": [{"id": "a"}, {"id": "A"}]})", "users[1].id: user \"A\" appears twice"},
        {R"({"users": [{"id": "a,b"}]})", "users[0].id: must not contain"},
        {R"({"users": [{"id": "a", "folders": [{"name": "F"}, {"name": "f"}]}]})",
         "users[0].folders[1]: folder \"f\" appears twice"},
        {R"({"users": [{"id": "a", "rules": [{"on": "message", "do": "dance"}]}]})",
         "users[0].rules[0].do: unknown action \"dance\""},
        {R"({"users": [{"id": "a", "rules": [{"on": "sunrise", "do": "reply"}]}]})",
         "users[0].rules[0].on: unknown trigger \"sunrise\""},
        {R"({"users": [{"id": "a", "rules": [{"on": "login", "do": "join", "then": [{"do": "leave", "then": []}]}]}]})",
         "users[0].rules[0].then[0]: unknown key \"then\""},
        {R"({"server": {"type_bits": "some"}, "users": []})", "server.type_bits: must be"},
        {R"({"users": [{"id": "a", "privacy": {"blocked": ["ghost"]}}]})",
         "users[0].privacy.blocked[0]: unknown user \"ghost\""},
    };
    // The expected text is searched for as a part of the message, so a row can stop before details
    // such as the column number. The rows also fix finer rules: ids "a" and "A" clash, as do
    // folders "F" and "f", and a step inside "then" can't have a "then" of its own.
    for (const Case &c : cases) {
        EXPECT_EQ(NMSimLoadWorld(c.json), NMSIM_ERR_WORLD) << c.json;
        char msg[512];
        NMSimLastError(msg, sizeof msg);
        EXPECT_NE(std::string(msg).find(c.message), std::string::npos) << c.json << "\n -> " << msg;
    }
    // A null pointer gets a different code from a faulty description, so callers can tell the two
    // apart.
    EXPECT_EQ(NMSimLoadWorld(nullptr), NMSIM_ERR_BAD_PARM);
    // The default world is still the one in use.
    EXPECT_EQ(client(0).login("demo", "demo"), 0);
    char source[64];
    NMSimWorldSource(source, sizeof source);
    EXPECT_STREQ(source, "default");
    char log[4096];
    NMSimLog(log, sizeof log);
    // The unknown trigger comes from a row in the middle of the table, so finding it shows that
    // the log keeps earlier errors, while the last-error text has moved on.
    EXPECT_NE(std::string(log).find("unknown trigger"), std::string::npos)
        << "errors are logged too";
}

TEST_F(World, UsersCanBeAdded) {
    // The default world has "demo"; differing only in case still counts as a duplicate.
    EXPECT_EQ(NMSimAddUser(R"({"id": "Demo"})"), NMSIM_ERR_DUPLICATE);
    // The unknown contact must refuse the whole user: if "zoe" were left half added, the next call
    // would fail as a duplicate.
    EXPECT_EQ(NMSimAddUser(R"({"id": "zoe", "contacts": ["nobody"]})"), NMSIM_ERR_WORLD);
    ASSERT_EQ(NMSimAddUser(R"({"id": "zoe", "password": "z", "full_name": "Zoe Zed",
                               "status": "available", "contacts": [{"id": "demo", "display_name": "The Demo"}]})"),
              0);
    Client &zoe = logged_in(0, "zoe", "z");
    // The display name is the one given in zoe's own contact entry for demo.
    EXPECT_EQ(contact_list(zoe.user), "root: demo/The Demo/0;");
    char text[256];
    // The return value is the full length of the state even when the buffer is too small, so a
    // result above 256 means the text was cut.
    ASSERT_GT(NMSimServerState(text, sizeof text), static_cast<int>(sizeof text))
        << "the whole state is longer";
    // A null buffer of size 0 just asks for the length. It excludes the terminator, hence the
    // extra byte in the string and the expected result n from the second call.
    int n = NMSimServerState(nullptr, 0);
    std::string state(static_cast<size_t>(n) + 1, '\0');
    ASSERT_EQ(NMSimServerState(state.data(), n + 1), n);
    EXPECT_NE(state.find("\"full_name\": \"Zoe Zed\""), std::string::npos);
    EXPECT_NE(state.find("\"logged_in\": true"), std::string::npos);
}

} // namespace
