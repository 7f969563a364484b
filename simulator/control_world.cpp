// Control functions: the world, the reset, determinism and the clock.
#include <algorithm>
#include <cstdio>

#include "simulator/boundary.h"
#include "simulator/server_ops.h"
#include "simulator/text_util.h"
#include "simulator/world.h"

using namespace nmsim;

namespace {

// Anything thrown, whether while parsing or inside the control call, ends in the catch of this
// function-level try block, so no exception crosses the C boundary.
int load(const char *text, const char *name, const char *source) try {
    if (!text) return NMSIM_ERR_BAD_PARM;
    Server sv;
    std::string error;
    bool ok = build_world(text, name, sv, error); // parsed before the lock is taken
    return control_call([&](State &st, std::unique_lock<std::mutex> &lk) -> int {
        // Checked before the build result, so a refused call leaves last_error as it was.
        if (on_event_thread(st)) return NMSIM_ERR_IN_CALLBACK;
        if (!ok) {
            st.last_error = error;
            log_line(st, "the world cannot be used: " + error);
            return NMSIM_ERR_WORLD;
        }
        st.last_error.clear();
        install_world(st, lk, std::move(sv), source);
        return 0;
    });
} catch (...) {
    return NMSIM_ERR_BAD_PARM;
}

} // namespace

extern "C" {

NM_EXPORT int NM_CALL NMSimLoadWorld(const char *json) { return load(json, "world", "control"); }

NM_EXPORT int NM_CALL NMSimLoadDefaultWorld(void) {
    return load(default_world_json(), "default world", "default");
}

NM_EXPORT int NM_CALL NMSimReset(void) {
    return control_call([&](State &st, std::unique_lock<std::mutex> &lk) -> int {
        // The event thread cannot join itself; stop_event_thread would return at once there and
        // leave the thread running.
        if (on_event_thread(st)) return NMSIM_ERR_IN_CALLBACK;
        end_all_sessions(st, lk);
        st.queue.clear();
        // Joining releases the lock, which lets a callback in progress take it again and finish.
        // The fields below are reset only after that.
        stop_event_thread(st, lk);
        st.init_count = 0;
        st.world_loaded = false;
        st.world_source.clear();
        st.last_error.clear();
        st.server = Server{};
        // The serial goes up instead of back to 0: a ContactRef keeps a raw User pointer with the
        // serial it was taken under, and the users of the old server are gone.
        ++st.world_serial;
        st.handles.clear(); // values are never reused, so old handles stay invalid
        st.double_releases = 0;
        st.invalid_uses = 0;
        st.actions.clear();
        st.manual_clock = false;
        set_now(st, 0);
        st.seed = 1;
        st.rng.seed(1);
        st.type_bits = NMSIM_TYPE_BITS_SEEDED;
        st.faults.clear();
        st.latency.clear();
        st.held.clear();
        // Comes after held is emptied, so that a waiting call which wakes finds its hold gone.
        st.held_cv.notify_all();
        st.call_logging = true;
        st.call_log.clear();
        st.call_counts.clear();
        st.call_count_slots.clear();
        st.call_total = 0;
        st.log_lines.clear();
        return 0;
    });
}

NM_EXPORT int NM_CALL NMSimLastError(char *buffer, int size) {
    return control_call(
        [&](State &st, auto &) { return text_out_length(st.last_error, buffer, size); });
}

NM_EXPORT int NM_CALL NMSimWorldSource(char *buffer, int size) {
    return control_call(
        [&](State &st, auto &) { return text_out_length(st.world_source, buffer, size); });
}

NM_EXPORT int NM_CALL NMSimLog(char *buffer, int size) {
    return control_call([&](State &st, auto &) {
        // Joined in full on every call, because the returned length must cover the whole log even
        // when the buffer is too small.
        std::string all;
        for (const std::string &l : st.log_lines)
            all += l + "\n";
        return text_out_length(all, buffer, size);
    });
}

NM_EXPORT int NM_CALL NMSimAddUser(const char *user_json) {
    if (!user_json) return NMSIM_ERR_BAD_PARM;
    return control_call([&](State &st, auto &) -> int {
        std::string error;
        if (add_user_from_json(user_json, st.server, error)) return 0;
        st.last_error = error;
        log_line(st, "the user cannot be added: " + error);
        // A taken id is recognised only by the wording of the error, which must begin with the
        // first text and contain the second. Rewording that message turns NMSIM_ERR_DUPLICATE into
        // NMSIM_ERR_WORLD.
        bool taken = error.rfind("user.id: user ", 0) == 0 &&
                     error.find("appears twice") != std::string::npos;
        return taken ? NMSIM_ERR_DUPLICATE : NMSIM_ERR_WORLD;
    });
}

NM_EXPORT int NM_CALL NMSimAddContacts(const char *user, int folder_count,
                                       int contacts_per_folder) {
    if (!user || folder_count < 0 || contacts_per_folder < 0) return NMSIM_ERR_BAD_PARM;
    return control_call([&](State &st, auto &) -> int {
        // The pointer survives the insertions below: the map holds unique_ptrs, so a rehash moves
        // those and not the User itself.
        User *owner = st.server.find(user);
        if (!owner) return NMSIM_ERR_NOT_FOUND;
        // Available (2) stands twice, so it is drawn for about a third of the contacts and the
        // other four for a sixth each; invisible (1) is never drawn.
        static const int statuses[] = {0, 2, 2, 3, 4, 5};
        for (int f = 0; f < folder_count; ++f) {
            // The root counts in folders.size(), so the first sub-folder of a user who has only
            // the root gets sequence 1.
            Folder folder{owner->next_folder_id++,
                          "Bulk " + std::to_string(++st.server.bulk_folders),
                          static_cast<int>(owner->folders.size()),
                          {}};
            folder.contacts.reserve(static_cast<size_t>(contacts_per_folder));
            for (int i = 0; i < contacts_per_folder; ++i) {
                // The counters belong to the server: after a call for 2 folders of 3 contacts, the
                // next one starts at "Bulk 3" and bulk00007, while a new world starts over.
                int n = ++st.server.bulk_users;
                char id[32];
                std::snprintf(id, sizeof id, "bulk%05d", n);
                auto u = std::make_unique<User>();
                u->id = id;
                // The generated id is all lower case already, so it can serve as the directory key
                // unchanged.
                u->key = id;
                u->display_id = id;
                u->full_name = "Bulk Contact " + std::to_string(n);
                u->presence.status = statuses[next_random(st) % 6];
                // folders[0] has to be the root, for bulk users too.
                u->folders.push_back(Folder{0, "", 0, {}});
                // Key and name are copied while u still owns the user; the emplace below may empty
                // u.
                FolderContact fc{st.server.next_folder_contact++, u->key, u->full_name};
                st.server.order.push_back(u->key);
                // A user of that id already there stays the one the folder holds.
                fc.who = st.server.users.emplace(u->key, std::move(u)).first->second.get();
                folder.contacts.push_back(std::move(fc));
            }
            owner->folders.push_back(std::move(folder));
            // Reads the stored folder, since the local one has just been moved from.
            for (const FolderContact &fc : owner->folders.back().contacts)
                watch_added(st, *owner, fc.user);
        }
        return 0;
    });
}

NM_EXPORT int NM_CALL NMSimSetSeed(unsigned int seed) {
    return control_call([&](State &st, auto &) {
        st.seed = seed;
        // Restarts the sequence, so setting the same seed again repeats the same draws.
        st.rng.seed(seed);
        return 0;
    });
}

NM_EXPORT int NM_CALL NMSimSetTypeBits(int mode) {
    if (mode < NMSIM_TYPE_BITS_NONE || mode > NMSIM_TYPE_BITS_ALL) return NMSIM_ERR_BAD_PARM;
    return control_call([&](State &st, auto &) {
        st.type_bits = mode;
        return 0;
    });
}

// Time runs on across a switch: going manual at 5000 ms, advancing by 3000 and going back
// continues from 8000. Asking for the mode already in force leaves the time alone.
NM_EXPORT int NM_CALL NMSimSetManualClock(int manual) {
    return control_call([&](State &st, auto &) {
        if (manual && !st.manual_clock) {
            st.manual_now = now_ms(st);
            st.manual_clock = true;
        } else if (!manual && st.manual_clock) {
            set_now(st, st.manual_now);
            st.manual_clock = false;
        }
        // The event thread picks its kind of wait by the clock mode. Without this wake-up it could
        // sleep on without limit after a return to real time, though an action is scheduled.
        st.cv.notify_all();
        return 0;
    });
}

NM_EXPORT int NM_CALL NMSimAdvanceClock(int ms) {
    return control_call([&](State &st, auto &) -> int {
        // Errors are negated here because a result of 0 or more is the number of actions run.
        if (!st.manual_clock || ms < 0) return -NMSIM_ERR_BAD_PARM;
        if (on_event_thread(st)) return -NMSIM_ERR_IN_CALLBACK;
        int64_t target = st.manual_now + ms;
        int ran = run_due_actions(st, target);
        // The clock ends at the target even when nothing was due: 1000 advanced by 500 gives 1500.
        st.manual_now = target;
        return ran;
    });
}

NM_EXPORT int NM_CALL NMSimClockMs(void) {
    return control_call([&](State &st, auto &) { return static_cast<int>(now_ms(st)); });
}

NM_EXPORT int NM_CALL NMSimPendingActions(void) {
    return control_call([&](State &st, auto &) { return static_cast<int>(st.actions.size()); });
}

NM_EXPORT int NM_CALL NMSimWaitIdle(int timeout_ms) {
    return control_call([&](State &st, std::unique_lock<std::mutex> &lk) -> int {
        // During a callback delivering is not 0, so a wait on the event thread could never see the
        // library idle.
        if (on_event_thread(st)) return NMSIM_ERR_IN_CALLBACK;
        auto idle = [&] {
            std::optional<int64_t> due = next_due(st);
            // With a manual clock, due actions wait for NMSimAdvanceClock, so they do not count as
            // busy.
            bool action_due = !st.manual_clock && due && *due <= now_ms(st);
            // An event leaves the queue before its callback runs, so an empty queue alone does not
            // prove that delivery is over.
            return st.queue.empty() && st.delivering == 0 && !action_due;
        };
        // The timeout is measured in real time even when the simulator's clock is manual. A
        // negative value counts as 0, which still tests for idleness once.
        auto end = std::chrono::steady_clock::now() +
                   std::chrono::milliseconds(timeout_ms < 0 ? 0 : timeout_ms);
        // Short slices: an action falling due wakes nobody.
        while (!idle()) {
            auto now = std::chrono::steady_clock::now();
            if (now >= end) return NMSIM_ERR_TIMEOUT;
            // The wait releases the lock so that the event thread can work. With 50 ms left and no
            // wake-up, the slices are about 20, 20 and 10 ms.
            st.cv.wait_for(lk, std::min<std::chrono::steady_clock::duration>(
                                   end - now, std::chrono::milliseconds(20)));
        }
        return 0;
    });
}

} // extern "C"
