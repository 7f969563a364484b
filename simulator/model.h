// The simulated server's data: the directory of users with their contact
// folders, presence, privacy and scripted rules, and the conferences.
// Everything here is guarded by the one library lock (state.h).
#ifndef GW_SIMULATOR_MODEL_H
#define GW_SIMULATOR_MODEL_H

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace nmsim {

// Status codes as the server holds them: 0 offline, 1 invisible, 2 available,
// 3 busy, 4 away, 5 idle, 99 custom.
struct Presence {
    int status = 0;
    std::string text;
    std::string auto_reply;
    bool operator==(const Presence &) const = default;
};

struct User;

struct FolderContact {
    uint64_t id = 0;  // unique on the server, never reused
    std::string user; // directory key (lower-case user id)
    std::string display_name;
    // The directory entry of `user`, so that reading a folder needs no lookup.
    // Users stay put while their server stands (none is ever removed, and a
    // Server is moved, never copied); nullptr: look it up by key.
    const User *who = nullptr;
};

// Folder 0 of a user is the root; sub-folders hang off the root only.
struct Folder {
    int id = 0;
    std::string name;
    int sequence = 0;
    std::vector<FolderContact> contacts;
};

struct PrivacyEntry {
    std::string dn;
    std::string name;
};

struct Privacy {
    bool default_deny = false;
    bool may_modify = true;
    std::vector<PrivacyEntry> allowed;
    std::vector<PrivacyEntry> denied;
};

// One step of a scripted rule: what a peer does, delay_ms after the step
// before it (or after the trigger).
struct Step {
    std::string op; // reply send typing status offline invite join leave decline
    int delay_ms = 1000;
    std::string text;
    std::string target;            // send / invite: user key; empty: the trigger's user
    std::vector<std::string> with; // invite: more participants of a new conference
    bool typing = true;
    Presence presence; // status
};

// A scripted rule of a peer: a trigger with filters and the steps it runs.
struct Rule {
    std::string on;     // message login invited joined sent start
    std::string filter; // the user who caused the trigger (key; "" any)
    std::string to;     // sent: the receiver (key; "" any)
    bool private_only = false;
    enum Limit { Every, Once, PerConference } limit = Every;
    std::shared_ptr<const std::vector<Step>> steps;
    bool fired = false;
    std::set<int> fired_conferences;
};

struct User {
    std::string key; // lower-case id: the directory's key
    std::string id;  // as the world wrote it
    std::string display_id;
    std::string full_name;
    std::string unit;
    std::string password;
    int login_error = 0; // every login fails with it when not 0
    Presence presence;
    std::vector<Folder> folders; // [0] is the root
    int next_folder_id = 1;
    // How many folder contacts of each user this user holds: who is watched.
    std::unordered_map<std::string, int> watching;
    Privacy privacy;
    std::vector<Rule> rules;
    uint64_t session = 0; // the live session, 0 when none
};

struct Member {
    std::string user;
    bool joined = false; // false: invited, not yet joined
};

struct StoredMessage {
    std::string from;
    std::string text;
    std::vector<std::string> recipients;
    std::vector<std::string> undelivered;
    // Server-wide order of arrival, over every conference.
    uint64_t sequence = 0;
};

struct Conference {
    int id = 0;
    std::vector<Member> members;
    bool secure = false;
    bool closed = false;
    bool fresh = true; // nobody but its creator was ever in it
    // The two people of a one-to-one conference: one who left is put back as
    // a participant when the other writes again.
    std::vector<std::string> private_pair;
    std::deque<StoredMessage> messages; // the latest kMaxStoredMessages
};

inline constexpr size_t kMaxStoredMessages = 200;

struct ServerConfig {
    std::string organisation = "Ostrevan";
    std::string unit = "Users";
    std::string unreachable_prefix = "unreachable";
    std::vector<std::string> user_agents; // accepted prefixes; empty: any non-empty agent
    bool secure_conferences = false;
    int login_status = 2;
    std::optional<unsigned> seed; // set by the world: replaces the current seed
    int type_bits = -1;           // set by the world when >= 0
};

struct Server {
    ServerConfig config;
    uint64_t messages_stored = 0; // the last StoredMessage::sequence given
    std::unordered_map<std::string, std::unique_ptr<User>> users;
    std::vector<std::string> order;    // directory order of the keys
    std::vector<std::string> scripted; // keys of the users with rules
    std::map<int, Conference> conferences;
    int next_conference = 1;
    uint64_t next_folder_contact = 1;
    int bulk_users = 0;
    int bulk_folders = 0;
    // Messages sent to each user key: count and the last one.
    std::unordered_map<std::string, int> inbox_count;
    std::unordered_map<std::string, StoredMessage> inbox_last;

    User *find(const std::string &id) const;
    std::string dn_of(const User &u) const;
};

} // namespace nmsim

#endif
