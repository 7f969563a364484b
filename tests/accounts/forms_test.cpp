// The host's account form: its descriptions, adding and updating accounts
// from it, connecting and removing through the accounts callback.
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "conversation_fixture.h"
#include "hostapi/host_api.h"
#include "hostapi/host_callbacks.h"
#include "settings/settings_file.h"
#include "simulator/nmsim_control.h"

namespace {

using Forms = convtest::Conversations;
using gw::testing::TestHost;

struct Control {
    std::string name, type;
    std::optional<std::string> label, value;
    bool operator==(const Control &) const = default;
};

// What the host's form function was handed, copied out.
std::vector<Control> g_form;
int g_form_calls = 0;

std::optional<std::string> opt(const char *text) {
    return text ? std::optional<std::string>(text) : std::nullopt;
}

int GW_CDECL form_function(int, int, char *event, void *record, void *) {
    if (std::strcmp(event, "accounts_interfaceSet") != 0) return 0;
    ++g_form_calls;
    g_form.clear();
    for (auto *c = static_cast<FormControl *>(record); c; c = c->next)
        g_form.push_back({c->name, c->type, opt(c->label), opt(c->value)});
    return 0;
}

void request_form(const char *account_name) {
    auto account = gw::make_record<AccountRecord>();
    account.user_name = const_cast<char *>(account_name);
    auto rec = gw::make_record<InterfaceRequest>();
    rec.account = &account;
    rec.interface_set = &form_function;
    g_form.clear();
    TestHost::invoke(&gw::accounts_callback, "accounts_interfaceRequest", &rec);
    TestHost::invoke(&gw::accounts_callback, "accounts_interfaceRequestFinish", nullptr);
}

// A filled-in form as the host hands it back: name/value pairs, the
// "username" entry linked to the host's account record.
class Filled {
  public:
    using Values = std::vector<std::pair<const char *, const char *>>;
    explicit Filled(Values values) : values_(std::move(values)) {
        host_account_ = gw::make_record<AccountRecord>();
        host_account_.medium = gw::medium_field();
        controls_.assign(values_.size(), gw::make_record<FormControl>());
        for (size_t i = 0; i < values_.size(); ++i) {
            controls_[i].name = const_cast<char *>(values_[i].first);
            controls_[i].value = const_cast<char *>(values_[i].second);
            if (std::strcmp(values_[i].first, "username") == 0) controls_[i].link = &host_account_;
            controls_[i].next = i + 1 < values_.size() ? &controls_[i + 1] : nullptr;
        }
    }
    int add() { return TestHost::invoke(&gw::accounts_callback, "accounts_interfaceAdd", first()); }
    int update(const char *user) {
        return TestHost::invoke(&gw::accounts_callback, "accounts_interfaceUpdate", first(),
                                const_cast<char *>(user));
    }

  private:
    FormControl *first() { return controls_.empty() ? nullptr : controls_.data(); }
    std::vector<std::pair<const char *, const char *>> values_;
    std::vector<FormControl> controls_;
    AccountRecord host_account_;
};

int account_event(const char *event, const char *user) {
    auto rec = gw::make_record<AccountRecord>();
    rec.user_name = const_cast<char *>(user);
    rec.medium = gw::medium_field();
    return TestHost::invoke(&gw::accounts_callback, event, &rec);
}

TEST_F(Forms, TheFormDescribesSevenControlsForANewAccountAndFiveForAnExistingOne) {
    const std::string autoconnect = gw::Lookup("Automatically connect to this account at startup");
    // The worker connects auto-connect accounts when it starts; once it has
    // logged an account in, it is past that and an account marked below
    // stays unconnected.
    connect("demo2");
    request_form(nullptr);
    std::vector<Control> expected_new = {
        {"static2", "text-static",
         gw::Lookup("Enter your GroupWise Messenger information below, and click connect."),
         std::nullopt},
        {"username", "text-single", gw::Lookup("Username"), std::nullopt},
        {"controls", "special-controls", std::nullopt, std::nullopt},
        {"password", "text-private", gw::Lookup("Password"), std::nullopt},
        {"server", "text-single", gw::Lookup("Server"), std::nullopt},
        {"port", "text-single", gw::Lookup("Port"), "8300"},
        {"autoconnect", "boolean", autoconnect, "0"},
    };
    EXPECT_EQ(g_form, expected_new);

    gw::with_profile(*gw::find_or_create_profile("zoe"), [](gw::AccountProfile &p) {
        p.server = "sim.example";
        p.port = "8301";
        p.auto_connect = 1;
    });
    request_form("zoe");
    std::vector<Control> expected_existing = {
        {"username", "text-single-readonly", gw::Lookup("Username"), "zoe"},
        {"password", "text-private", gw::Lookup("Password"), std::nullopt},
        {"server", "text-single", gw::Lookup("Server"), "sim.example"},
        {"port", "text-single", gw::Lookup("Port"), "8301"},
        {"autoconnect", "boolean", autoconnect, "1"},
    };
    EXPECT_EQ(g_form, expected_existing);

    int calls = g_form_calls;
    request_form("nobody"); // no profile: the host's function is not called
    EXPECT_EQ(g_form_calls, calls);
}

TEST_F(Forms, ANonAsciiPasswordTypedInTheFormLogsIn) {
    const char *password = "p\xC3\xA4ss w\xC3\xB6rd\xE2\x82\xAC"; // UTF-8, as typed
    ASSERT_EQ(NMSimAddUser((std::string(R"({"id": "zoe", "password": ")") + password +
                            R"(", "full_name": "Zo\u00eb"})")
                               .c_str()),
              0);
    Filled form(Filled::Values{{"username", "zoe"},
                               {"password", password},
                               {"server", "sim.example"},
                               {"port", "8300"},
                               {"autoconnect", "0"}});
    uint64_t mark = host.mark();
    EXPECT_EQ(form.add(), 1);
    EXPECT_TRUE(wait(
        "accountsAdd", [](const gw::testing::Call &c) { return c.str("user") == "zoe"; }, mark));
    EXPECT_EQ(gw::profile_snapshot(*gw::find_profile("zoe")).password, std::string(password));

    account_event("accounts_connect", "zoe");
    gw::ConnectionPtr c = gw::find_connection_by_user("zoe");
    ASSERT_TRUE(c);
    EXPECT_TRUE(eventually([&] { return c->state.load() == 1; }));
    EXPECT_EQ(NMSimIsLoggedIn("zoe"), 1);
}

TEST_F(Forms, AddFormsThatAreRefusedOrAddNothing) {
    gw::find_or_create_profile("demo");
    struct Case {
        const char *what;
        std::vector<std::pair<const char *, const char *>> values;
        int result;
        size_t boxes; // "textErrorUsername"
        const char *created;
    } cases[] = {
        {"everything empty",
         {{"username", ""}, {"password", ""}, {"server", ""}, {"port", ""}},
         1,
         0,
         nullptr},
        {"no user name", {{"username", ""}, {"password", "x"}}, 0, 1, nullptr},
        {"no username entry", {{"password", "x"}, {"server", "s"}}, 1, 0, nullptr},
        {"an existing account", {{"username", "demo"}, {"password", "other"}}, 0, 0, nullptr},
    };
    size_t profiles = gw::listed_profiles().size();
    for (Case &c : cases) {
        SCOPED_TRACE(c.what);
        size_t boxes = host.boxes().size();
        Filled form(c.values);
        EXPECT_EQ(form.add(), c.result);
        EXPECT_EQ(host.boxes().size() - boxes, c.boxes);
        EXPECT_EQ(gw::listed_profiles().size(), profiles);
    }
    EXPECT_EQ(host.count("accountsAdd"), 0u);
    EXPECT_FALSE(gw::profile_snapshot(*gw::find_profile("demo")).password);
}

TEST_F(Forms, ReAddingARemovedAccountAndUpdatingOne) {
    // The worker connects auto-connect accounts when it starts; once it has
    // logged an account in, it is past that and an account marked below
    // stays unconnected.
    connect("demo2");
    gw::AccountProfile *p = gw::find_or_create_profile("zoe");
    gw::with_profile(*p, [](gw::AccountProfile &a) {
        a.removed = 1;
        a.password = "Secret";
    });
    EXPECT_EQ(
        Filled(Filled::Values{{"username", "zoe"}, {"server", "new.example"}, {"autoconnect", "1"}})
            .add(),
        1);
    gw::AccountProfile now = gw::profile_snapshot(*p);
    EXPECT_EQ(now.removed, 0);
    EXPECT_EQ(now.server, std::string("new.example"));
    EXPECT_EQ(now.auto_connect, 1);

    struct Step {
        const char *field, *value;
        std::optional<std::string> password;
        int auto_connect;
    } steps[] = {
        {"password", "secret", "secret", 1}, // compared exactly: a case change is a change
        {"autoconnect", "true", "secret", 0},
        {"password", "", std::nullopt, 0}, // cleared: forgotten
        {"password", "again", "again", 0},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(std::string(s.field) + "=" + s.value);
        EXPECT_EQ(Filled(Filled::Values{{s.field, s.value}}).update("zoe"), 1);
        now = gw::profile_snapshot(*p);
        EXPECT_EQ(now.password, s.password);
        EXPECT_EQ(now.auto_connect, s.auto_connect);
    }
    EXPECT_EQ(Filled(Filled::Values{{"password", "x"}}).update("nobody"), 1);
}

TEST_F(Forms, ConnectChecksTheAccountFieldsInOrder) {
    struct Case {
        const char *what;
        std::optional<std::string> password, server, port;
        const char *box;
    } cases[] = {
        {"no password", std::nullopt, "sim.example", "8300", "textErrorPassword"},
        {"no server", "demo", std::nullopt, "8300", "textErrorServer"},
        {"no port", "demo", "sim.example", std::nullopt, "textErrorPort"},
    };
    gw::AccountProfile *p = gw::find_or_create_profile("demo");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        gw::with_profile(*p, [&](gw::AccountProfile &a) {
            a.password = c.password;
            a.server = c.server;
            a.port = c.port;
        });
        size_t boxes = host.boxes().size();
        EXPECT_EQ(account_event("accounts_connect", "demo"), 0);
        ASSERT_EQ(host.boxes().size(), boxes + 1);
        EXPECT_EQ(host.boxes().back().text, gw::Lookup(c.box));
        EXPECT_TRUE(gw::connections_empty());
    }
    EXPECT_EQ(account_event("accounts_connect", "nobody"), 0);
    EXPECT_TRUE(gw::connections_empty());
}

TEST_F(Forms, RemovingAnAccountAsksFirst) {
    gw::ConnectionPtr c = connect("demo");
    host.queue_box_answers({7}); // No
    EXPECT_EQ(account_event("accounts_remove", "demo"), 1);
    EXPECT_EQ(host.count("accountsRemove"), 0u);
    EXPECT_EQ(gw::profile_snapshot(*c->profile).removed, 0);

    host.queue_box_answers({6}); // Yes
    EXPECT_EQ(account_event("accounts_remove", "demo"), 0);
    EXPECT_EQ(host.count("accountsRemove"), 1u);
    EXPECT_EQ(gw::profile_snapshot(*c->profile).removed, 1);
    EXPECT_TRUE(eventually([&] { return !gw::find_connection(c->id); }));
    EXPECT_EQ(NMSimIsLoggedIn("demo"), 0);
}

} // namespace
