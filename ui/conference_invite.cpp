#include "ui/conference_invite.h"

#include <atomic>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/command_conversation_invitations.h"
#include "engine/command_strings.h"
#include "engine/conference_join.h"
#include "engine/registry.h"
#include "engine/service_library.h"
#include "settings/language.h"
#include "text/decimal.h"

namespace gw {

namespace {

std::atomic<ConferenceInvitePresenter> g_presenter{nullptr};

struct FreeString {
    void operator()(char *p) const { std::free(p); }
};

// "<connection id>:<handle>": the connection and the invitation, when both
// are still there.
struct Invitation {
    ConnectionPtr connection;
    NMCONFERENCE conference = nullptr;
};

std::optional<Invitation> find_invitation(std::string_view connection_part,
                                          std::string_view handle_part) {
    ConnectionPtr connection = find_connection(decimal_int(connection_part));
    if (!connection) return std::nullopt;
    return Invitation{connection, conference_from_field(handle_part)};
}

std::optional<Invitation> parse_ids(const char *ids) {
    if (!ids) return std::nullopt;
    auto parts = split_field(ids);
    if (!parts) return std::nullopt;
    return find_invitation(parts->first, parts->second);
}

} // namespace

void set_conference_invite_presenter(ConferenceInvitePresenter presenter) {
    g_presenter.store(presenter);
}

int handle_open_conference_ask(char *data) {
    std::unique_ptr<char, FreeString> owned(data);
    if (!data) return 0;
    try {
        auto first = split_field(data);
        if (!first) return 0;
        auto second = split_field(first->second);
        if (!second) return 0;
        std::string_view connection_part = first->first;
        std::string_view inviter = second->first;
        std::string_view handle_part = second->second;
        std::optional<Invitation> invitation = find_invitation(connection_part, handle_part);
        // Anyone may send this echo: only an invitation the service raised on
        // that connection, not yet answered, is shown.
        if (!invitation ||
            !is_pending_invitation(invitation->connection->id, invitation->conference))
            return 0;
        ConferenceInvitePrompt prompt;
        prompt.ids = std::string(connection_part) + ":" + std::string(handle_part);
        prompt.text = FormatText("miscInvite", {{"username", unescape_field(inviter)}});
        prompt.always_accept =
            with_profile(*invitation->connection->profile,
                         [](AccountProfile &p) { return p.always_accept_conf == 1; });
        if (ConferenceInvitePresenter presenter = g_presenter.load()) presenter(prompt);
    } catch (...) {
        // Nothing may escape into the host; the string is freed either way.
    }
    return 0;
}

void accept_conference_invitation(const char *ids, bool always_accept) {
    std::optional<Invitation> invitation = parse_ids(ids);
    if (!invitation) return;
    Connection &connection = *invitation->connection;
    with_profile(*connection.profile,
                 [&](AccountProfile &p) { p.always_accept_conf = always_accept ? 1 : 0; });
    ConferenceRef conference = claim_pending_invitation(connection.id, invitation->conference);
    if (!conference) return;
    join_invited_conference(connection, std::move(conference));
}

void decline_conference_invitation(const char *ids) {
    std::optional<Invitation> invitation = parse_ids(ids);
    if (!invitation) return;
    ConferenceRef conference =
        claim_pending_invitation(invitation->connection->id, invitation->conference);
    conference.reject_on_release();
}

} // namespace gw
