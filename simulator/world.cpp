/*
 * Turns a JSON text into a Server, or adds one user to a server that already stands. Reader's
 * methods check and store one piece each and return false at a fault, which travels up to the
 * caller with a message naming its place. Users are read in two passes: identity enters them in
 * the directory, then relations reads contacts, privacy and rules, which may name users listed
 * later. build_world fills a local Server and hands it out only when complete, while
 * add_user_from_json writes into the live one and undoes its work on failure.
 */
#include "simulator/world.h"

#include <nlohmann/json.hpp>

#include "simulator/text_util.h"

namespace nmsim {

namespace {

using nlohmann::json;

// Reads one world; the first fault found is kept with its place.
class Reader {
  public:
    // Values are written straight into `sv`, which must outlive the reader and may be left half
    // filled after a fault; the two functions at the end deal with that.
    explicit Reader(Server &sv) : sv_(sv) {}
    std::string error;

    // Returns false in every case, so that a caller can report and give up in one statement. Later
    // faults do not replace the first message.
    bool fail(const std::string &where, const std::string &what) {
        if (error.empty()) error = where + ": " + what;
        return false;
    }

    // Refusing unknown keys turns a misspelt optional key into an error; the getters below would
    // take it for a missing one and pass over it.
    bool keys(const json &o, const std::string &where,
              std::initializer_list<const char *> allowed) {
        if (!o.is_object()) return fail(where, "must be an object");
        for (auto it = o.begin(); it != o.end(); ++it) {
            const std::string &k = it.key();
            if (!k.empty() && k[0] == '_') continue; // "_comment" and the like
            bool ok = false;
            for (const char *a : allowed)
                ok = ok || k == a;
            if (!ok) return fail(where, "unknown key \"" + k + "\"");
        }
        return true;
    }

    // A missing key is no fault: `out` keeps what the caller put there, which is how defaults work
    // in all these getters. A key that is present with null fails, as null is not a string.
    bool str(const json &o, const char *key, const std::string &where, std::string &out) {
        auto it = o.find(key);
        if (it == o.end()) return true;
        if (!it->is_string()) return fail(where + "." + key, "must be a string");
        out = it->get<std::string>();
        return true;
    }

    bool integer(const json &o, const char *key, const std::string &where, int &out) {
        auto it = o.find(key);
        if (it == o.end()) return true;
        // A number written with a fraction, even 1.0, is not an integer to the JSON library and
        // fails here.
        if (!it->is_number_integer()) return fail(where + "." + key, "must be a whole number");
        long long v = it->get<long long>();
        // Checked in the wider type before the cast below narrows it: 2147483647 passes,
        // 2147483648 does not. The lower limit is symmetric, so -2147483648 is refused too.
        if (v < -2147483647LL || v > 2147483647LL) return fail(where + "." + key, "out of range");
        out = static_cast<int>(v);
        return true;
    }

    bool boolean(const json &o, const char *key, const std::string &where, bool &out) {
        auto it = o.find(key);
        if (it == o.end()) return true;
        if (!it->is_boolean()) return fail(where + "." + key, "must be true or false");
        out = it->get<bool>();
        return true;
    }

    // Takes a name or a plain code. "busy" gives 3, while "Busy" is unknown because names are
    // compared exactly; a code without a name, such as 7, is accepted.
    bool status(const json &o, const char *key, const std::string &where, int &out) {
        auto it = o.find(key);
        if (it == o.end()) return true;
        static const std::pair<const char *, int> names[] = {
            {"offline", 0}, {"invisible", 1}, {"available", 2}, {"busy", 3},
            {"away", 4},    {"idle", 5},      {"custom", 99}};
        if (it->is_string()) {
            for (const auto &[n, v] : names)
                if (it->get<std::string>() == n) return out = v, true;
            return fail(where + "." + key, "unknown status \"" + it->get<std::string>() + "\"");
        }
        if (!it->is_number_integer())
            return fail(where + "." + key, "must be a status name or code");
        out = it->get<int>();
        if (out < 0 || out > 0xFFFF) return fail(where + "." + key, "out of range");
        return true;
    }

    // Looks the id up without regard to case and records the fault itself, so callers only have to
    // return false on nullptr.
    User *known(const std::string &id, const std::string &where) {
        User *u = sv_.find(id);
        if (!u) fail(where, "unknown user \"" + id + "\"");
        return u;
    }

    bool server(const json &o) {
        const std::string w = "server";
        if (!keys(o, w,
                  {"organisation", "unit", "unreachable_prefix", "user_agents",
                   "secure_conferences", "login_status", "seed", "type_bits"}))
            return false;
        ServerConfig &c = sv_.config;
        if (!str(o, "organisation", w, c.organisation) || !str(o, "unit", w, c.unit) ||
            !str(o, "unreachable_prefix", w, c.unreachable_prefix) ||
            !boolean(o, "secure_conferences", w, c.secure_conferences) ||
            !status(o, "login_status", w, c.login_status))
            return false;
        // Both end up in every name dn_of builds for a user without his own unit, and privacy
        // entries are matched by such names.
        if (c.organisation.empty() || c.unit.empty())
            return fail(w, "organisation and unit must not be empty");
        if (auto it = o.find("user_agents"); it != o.end()) {
            if (!it->is_array()) return fail(w + ".user_agents", "must be a list of texts");
            for (const json &a : *it) {
                if (!a.is_string()) return fail(w + ".user_agents", "must be a list of texts");
                c.user_agents.push_back(a.get<std::string>());
            }
        }
        if (auto it = o.find("seed"); it != o.end()) {
            // The unsigned test refuses negative numbers as well as fractions.
            if (!it->is_number_unsigned()) return fail(w + ".seed", "must be a whole number >= 0");
            c.seed = it->get<unsigned>();
        }
        std::string bits;
        if (!str(o, "type_bits", w, bits)) return false;
        // A missing or empty text matches no branch and leaves c.type_bits as it was.
        // install_world takes the value over only when it is 0 or more, and otherwise keeps the
        // mode in force.
        if (bits == "none")
            c.type_bits = 0;
        else if (bits == "seeded")
            c.type_bits = 1;
        else if (bits == "all")
            c.type_bits = 2;
        else if (!bits.empty())
            return fail(w + ".type_bits", "must be \"none\", \"seeded\" or \"all\"");
        return true;
    }

    // First pass: the directory entry, so that later references resolve.
    bool identity(const json &o, const std::string &w) {
        // The keys of the second pass are allowed here too, because relations does not check the
        // user object again.
        if (!keys(o, w,
                  {"id", "password", "full_name", "display_id", "unit", "login_error", "status",
                   "status_text", "auto_reply", "contacts", "folders", "privacy", "rules"}))
            return false;
        auto u = std::make_unique<User>();
        if (!str(o, "id", w, u->id)) return false;
        if (u->id.empty()) return fail(w, "a user needs an \"id\"");
        // A comma or an equals sign would break up the "cn=<id>,ou=..." form of dn_of, and
        // privacy_list tells names from plain ids by the '='.
        if (u->id.find_first_of(",=:") != std::string::npos)
            return fail(w + ".id", "must not contain ',', '=' or ':'");
        // The lower-case key makes "Ann" and "ann" the same user, so the second of them is refused
        // below.
        u->key = lower(u->id);
        if (sv_.users.count(u->key)) return fail(w + ".id", "user \"" + u->id + "\" appears twice");
        // Defaults go in before the optional keys are read; a missing "full_name" or "display_id"
        // thus leaves the id in place.
        u->display_id = u->id;
        u->full_name = u->id;
        if (!str(o, "password", w, u->password) || !str(o, "full_name", w, u->full_name) ||
            !str(o, "display_id", w, u->display_id) || !str(o, "unit", w, u->unit) ||
            !integer(o, "login_error", w, u->login_error) ||
            !status(o, "status", w, u->presence.status) ||
            !str(o, "status_text", w, u->presence.text) ||
            !str(o, "auto_reply", w, u->presence.auto_reply))
            return false;
        // The root folder has id 0 and stays at index 0, where relations puts the contacts that
        // belong to no named folder.
        u->folders.push_back(Folder{0, "", 0, {}});
        // The server is changed only from here on, after the last check. add_user_from_json relies
        // on this: when identity returns false there is nothing to undo.
        sv_.order.push_back(u->key);
        sv_.users.emplace(u->key, std::move(u));
        return true;
    }

    bool contacts(const json &list, const std::string &w, User &u, Folder &f) {
        if (!list.is_array()) return fail(w, "must be a list of contacts");
        for (size_t i = 0; i < list.size(); ++i) {
            const json &c = list[i];
            std::string where = w + "[" + std::to_string(i) + "]";
            std::string id, name;
            // An entry is either a bare id or an object. An object without "id" leaves the id
            // empty and fails as an unknown user.
            if (c.is_string()) {
                id = c.get<std::string>();
            } else {
                if (!keys(c, where, {"id", "display_name"}) || !str(c, "id", where, id) ||
                    !str(c, "display_name", where, name))
                    return false;
            }
            User *x = known(id, where);
            if (!x) return false;
            // Only this folder is searched, so a user may appear in several folders of one owner,
            // but once in each.
            for (const FolderContact &fc : f.contacts)
                if (fc.user == x->key) return fail(where, "\"" + id + "\" is in this folder twice");
            // Contact ids come from one counter for the whole server. The full name used as a
            // default is final by now, since the first pass has read all users.
            f.contacts.push_back(FolderContact{sv_.next_folder_contact++, x->key,
                                               name.empty() ? x->full_name : name, x});
            // Counts entries, not users: someone in two folders gets 2. watch_removed counts down
            // from this, and contact_view skips its search when there is no entry.
            ++u.watching[x->key];
        }
        return true;
    }

    bool privacy_list(const json &o, const char *key, const std::string &w,
                      std::vector<PrivacyEntry> &out) {
        auto it = o.find(key);
        if (it == o.end()) return true;
        std::string lw = w + "." + key;
        if (!it->is_array()) return fail(lw, "must be a list");
        for (size_t i = 0; i < it->size(); ++i) {
            const json &e = (*it)[i];
            std::string where = lw + "[" + std::to_string(i) + "]";
            std::string id, name;
            if (e.is_string()) {
                id = e.get<std::string>();
            } else if (!keys(e, where, {"id", "name"}) || !str(e, "id", where, id) ||
                       !str(e, "name", where, name)) {
                return false;
            }
            if (id.empty()) return fail(where, "an entry needs an id");
            PrivacyEntry pe{id, name};
            // Without an '=' the entry is a plain id, which must be in the directory and is
            // replaced by the full name that blocks() compares. With one it is taken as a full
            // name already and may belong to nobody here.
            if (id.find('=') == std::string::npos) {
                User *x = known(id, where);
                if (!x) return false;
                pe.dn = sv_.dn_of(*x);
                if (pe.name.empty()) pe.name = x->full_name;
            } else if (pe.name.empty()) {
                // Only the shown name depends on this lookup; when the user is not found, the
                // distinguished name itself serves.
                User *x = sv_.find(id_from_dn(id));
                pe.name = x ? x->full_name : id;
            }
            out.push_back(pe);
        }
        return true;
    }

    // Reads a rule's own action as well as the entries of its "then" list. Only with `allow_then`
    // are the trigger keys and "then" itself accepted, so lists of steps cannot be nested.
    bool step(const json &o, const std::string &w, Step &s, bool allow_then) {
        if (allow_then) {
            if (!keys(o, w,
                      {"on", "from", "to", "private", "limit", "do", "delay_ms", "text", "target",
                       "with", "typing", "status", "status_text", "auto_reply", "then"}))
                return false;
        } else if (!keys(o, w,
                         {"do", "delay_ms", "text", "target", "with", "typing", "status",
                          "status_text", "auto_reply"})) {
            return false;
        }
        if (!str(o, "do", w, s.op) || !integer(o, "delay_ms", w, s.delay_ms) ||
            !str(o, "text", w, s.text) || !str(o, "target", w, s.target) ||
            !boolean(o, "typing", w, s.typing) || !status(o, "status", w, s.presence.status) ||
            !str(o, "status_text", w, s.presence.text) ||
            !str(o, "auto_reply", w, s.presence.auto_reply))
            return false;
        static const char *ops[] = {"reply",  "send", "typing", "status", "offline",
                                    "invite", "join", "leave",  "decline"};
        bool ok = false;
        for (const char *op : ops)
            ok = ok || s.op == op;
        // An empty `op` means that "do" was missing or empty, which gets its own message.
        if (!ok)
            return fail(w + ".do", s.op.empty() ? "missing" : "unknown action \"" + s.op + "\"");
        if (s.delay_ms < 0) return fail(w + ".delay_ms", "must not be negative");
        if (!s.target.empty()) {
            User *x = known(s.target, w + ".target");
            if (!x) return false;
            // Stored as the directory key, so the spelling used in the text no longer matters.
            s.target = x->key;
        }
        if (auto it = o.find("with"); it != o.end()) {
            if (!it->is_array()) return fail(w + ".with", "must be a list of user ids");
            for (const json &id : *it) {
                if (!id.is_string()) return fail(w + ".with", "must be a list of user ids");
                User *x = known(id.get<std::string>(), w + ".with");
                if (!x) return false;
                s.with.push_back(x->key);
            }
        }
        return true;
    }

    bool rule(const json &o, const std::string &w, Rule &r) {
        // The rule object doubles as its own first step, hence the vector starts with one element:
        // a rule with two entries under "then" has three steps. An Action holds its list through a
        // shared pointer too, so a waiting step can keep it alive.
        auto steps = std::make_shared<std::vector<Step>>(1);
        if (!step(o, w, (*steps)[0], true)) return false;
        std::string limit;
        if (!str(o, "on", w, r.on) || !str(o, "from", w, r.filter) || !str(o, "to", w, r.to) ||
            !boolean(o, "private", w, r.private_only) || !str(o, "limit", w, limit))
            return false;
        static const char *triggers[] = {"message", "login", "invited", "joined", "sent", "start"};
        bool ok = false;
        for (const char *t : triggers)
            ok = ok || r.on == t;
        if (!ok)
            return fail(w + ".on", r.on.empty() ? "missing" : "unknown trigger \"" + r.on + "\"");
        // Both ids are optional; an empty one stays empty, any other is replaced by its key.
        for (std::string *id : {&r.filter, &r.to}) {
            if (id->empty()) continue;
            User *x = known(*id, w);
            if (!x) return false;
            *id = x->key;
        }
        // Leaving "limit" out means the same as "every".
        if (limit.empty() || limit == "every")
            r.limit = Rule::Every;
        else if (limit == "once")
            r.limit = Rule::Once;
        else if (limit == "conference")
            r.limit = Rule::PerConference;
        else
            return fail(w + ".limit", "must be \"every\", \"once\" or \"conference\"");
        if (auto it = o.find("then"); it != o.end()) {
            if (!it->is_array()) return fail(w + ".then", "must be a list of steps");
            for (size_t i = 0; i < it->size(); ++i) {
                // The step is added first and filled in place. A failure leaves it unfinished, but
                // `steps` is local until the end and is then simply dropped.
                steps->emplace_back();
                if (!step((*it)[i], w + ".then[" + std::to_string(i) + "]", steps->back(), false))
                    return false;
            }
        }
        r.steps = std::move(steps);
        return true;
    }

    // Second pass: what refers to other users.
    bool relations(const json &o, const std::string &w) {
        // Neither lookup can fail: identity has accepted this same object before, so the id is
        // there and the user is in the directory.
        User &u = *sv_.find(o.at("id").get<std::string>());
        if (auto it = o.find("contacts"); it != o.end())
            if (!contacts(*it, w + ".contacts", u, u.folders[0])) return false;
        if (auto it = o.find("folders"); it != o.end()) {
            if (!it->is_array()) return fail(w + ".folders", "must be a list of folders");
            for (size_t i = 0; i < it->size(); ++i) {
                const json &f = (*it)[i];
                std::string where = w + ".folders[" + std::to_string(i) + "]";
                if (!keys(f, where, {"name", "contacts"})) return false;
                // The position counts from 1, because the root folder made by identity already has
                // 0.
                Folder folder{u.next_folder_id++, "", static_cast<int>(i) + 1, {}};
                if (!str(f, "name", where, folder.name)) return false;
                if (folder.name.empty()) return fail(where, "a folder needs a \"name\"");
                for (const Folder &other : u.folders)
                    if (other.id && iequals(other.name, folder.name))
                        return fail(where, "folder \"" + folder.name + "\" appears twice");
                if (auto c = f.find("contacts"); c != f.end())
                    if (!contacts(*c, where + ".contacts", u, folder)) return false;
                // Added only after its contacts are read, so the name check above never compares a
                // folder with itself.
                u.folders.push_back(std::move(folder));
            }
        }
        if (auto it = o.find("privacy"); it != o.end()) {
            std::string where = w + ".privacy";
            // The key "blocked" fills the denied list, which blocks() looks at first; a user named
            // under both keys is therefore kept out.
            if (!keys(*it, where, {"default_deny", "may_modify", "allowed", "blocked"}) ||
                !boolean(*it, "default_deny", where, u.privacy.default_deny) ||
                !boolean(*it, "may_modify", where, u.privacy.may_modify) ||
                !privacy_list(*it, "allowed", where, u.privacy.allowed) ||
                !privacy_list(*it, "blocked", where, u.privacy.denied))
                return false;
        }
        if (auto it = o.find("rules"); it != o.end()) {
            if (!it->is_array()) return fail(w + ".rules", "must be a list of rules");
            for (size_t i = 0; i < it->size(); ++i) {
                u.rules.emplace_back();
                if (!rule((*it)[i], w + ".rules[" + std::to_string(i) + "]", u.rules.back()))
                    return false;
            }
            // Only users with at least one rule are listed as scripted; an empty "rules" list
            // changes nothing.
            if (!u.rules.empty()) sv_.scripted.push_back(u.key);
        }
        return true;
    }

  private:
    Server &sv_;
};

std::string parse_message(const json::parse_error &e) {
    // "[json.exception.parse_error.101] parse error at line 2, column 7: ..."
    std::string what = e.what();
    // Cuts at the first "] " and skips its two characters, leaving the text from "parse error" on.
    // Without that mark the message is kept whole.
    size_t close = what.find("] ");
    return close == std::string::npos ? what : what.substr(close + 2);
}

} // namespace

bool build_world(const std::string &text, const std::string &name, Server &out,
                 std::string &error) {
    try {
        json doc = json::parse(text);
        // A local server, so that `out` keeps its old content when anything below fails.
        Server sv;
        Reader r(sv);
        // Here `name` is passed as the place and is already part of the message; the later errors
        // get it put in front.
        if (!r.keys(doc, name, {"server", "users"})) return error = r.error, false;
        // The server part has to come before the users, as privacy_list builds names from its unit
        // and organisation.
        if (auto it = doc.find("server"); it != doc.end() && !r.server(*it))
            return error = name + ": " + r.error, false;
        auto users = doc.find("users");
        if (users == doc.end() || !users->is_array())
            return error = name + ": \"users\" must be a list of users", false;
        for (size_t i = 0; i < users->size(); ++i)
            if (!r.identity((*users)[i], "users[" + std::to_string(i) + "]"))
                return error = name + ": " + r.error, false;
        // Runs only after the first loop has entered every user, so a contact may name someone
        // further down the list.
        for (size_t i = 0; i < users->size(); ++i)
            if (!r.relations((*users)[i], "users[" + std::to_string(i) + "]"))
                return error = name + ": " + r.error, false;
        // The directory holds its users through pointers, so they keep their addresses in the move
        // and the ones stored in folder contacts stay valid.
        out = std::move(sv);
        return true;
    } catch (const json::parse_error &e) {
        error = name + ": " + parse_message(e);
    } catch (const std::exception &e) {
        error = name + ": " + e.what();
    }
    return false;
}

bool add_user_from_json(const std::string &text, Server &sv, std::string &error) {
    // Taken before the reader runs, as the marks to go back to if the user is refused.
    size_t order_size = sv.order.size(), scripted_size = sv.scripted.size();
    uint64_t next_folder_contact = sv.next_folder_contact;
    // Declared outside the try block, so the clean-up also works when relations throws after
    // identity has entered the user.
    bool added = false;
    try {
        json doc = json::parse(text);
        Reader r(sv);
        added = r.identity(doc, "user");
        if (added && r.relations(doc, "user")) return true;
        error = r.error;
    } catch (const json::parse_error &e) {
        error = "user: " + parse_message(e);
    } catch (const std::exception &e) {
        error = std::string("user: ") + e.what();
    }
    // Only the new user was touched: taking him out again restores the server.
    if (added) {
        // The last key in `order` is the one identity has just added, so the erase must come
        // before the list is cut back.
        sv.users.erase(sv.order.back());
        sv.order.resize(order_size);
        sv.scripted.resize(scripted_size);
        // Winding the counter back is possible because the ids given out since then belonged to
        // the removed user's folders alone.
        sv.next_folder_contact = next_folder_contact;
    }
    return false;
}

} // namespace nmsim
