/* Control interface of the simulated service library (nmenv1 built from
 * simulator/). Tests and the reference host drive the simulated server with
 * these functions; the plug-in never calls them. They are exported beside the
 * NM* functions, with C linkage, the C calling convention and undecorated
 * names, so a test may link the library or look them up at run time.
 *
 * Unless a function says otherwise it returns 0 on success or one of the
 * NMSIM_ERR_* codes below. Every function may be called from any thread,
 * before or after NMInitialize, but not from inside an event callback when
 * it says so. Text getters follow the library's convention: at most size - 1
 * bytes and a terminator; functions that return a length return the length
 * of the whole text, so a call with size 0 tells how big a buffer must be.
 *
 * User ids are compared without regard to case everywhere. Conferences are
 * named by the server's conference id (a positive integer) here, never by a
 * handle. */
#ifndef GW_SIMULATOR_NMSIM_CONTROL_H
#define GW_SIMULATOR_NMSIM_CONTROL_H

#include "engine/nmenv1.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- error codes of the simulator (the login errors are in nmenv1.h) ---- */
#define NMSIM_ERR_BAD_PARM 53249        /* missing or malformed argument */
#define NMSIM_ERR_INVALID_HANDLE 53250  /* handle released, never issued or of another kind */
#define NMSIM_ERR_NOT_FOUND 53251       /* no such user, folder, contact, conference or entry */
#define NMSIM_ERR_NOT_LOGGED_IN 53252   /* the user handle has no session */
#define NMSIM_ERR_NOT_CONNECTED 53253   /* the session was dropped or logged in elsewhere */
#define NMSIM_ERR_NO_SUCH_FIELD 53254   /* event getter not offered for this event type */
#define NMSIM_ERR_DUPLICATE 53255       /* folder or folder contact exists already */
#define NMSIM_ERR_NOT_ALLOWED 53256     /* privacy settings may not be changed */
#define NMSIM_ERR_NOT_INITIALIZED 53257 /* NMInitialize has not succeeded */
#define NMSIM_ERR_WORLD 53258           /* the world description is malformed */
#define NMSIM_ERR_TIMEOUT 53259         /* NMSimWaitIdle: still busy */
#define NMSIM_ERR_IN_CALLBACK 53260     /* not allowed on the library's event thread */
#define NMSIM_ERR_BUSY 53261            /* the user handle is logged in already */

/* ---- handle kinds (NMSimLiveHandlesOfKind) ---- */
#define NMSIM_HANDLE_USER 1
#define NMSIM_HANDLE_FOLDER 2
#define NMSIM_HANDLE_CONTACT 3
#define NMSIM_HANDLE_CONTACT_ARRAY 4
#define NMSIM_HANDLE_CONFERENCE 5
#define NMSIM_HANDLE_MESSAGE 6

/* ---- high bits on event types (NMSimSetTypeBits) ----
 * NONE: the type is delivered as it is; SEEDED (default): about half of the
 * events get a non-zero high word drawn from the seeded generator; ALL: every
 * event gets 0x80010000 added. */
#define NMSIM_TYPE_BITS_NONE 0
#define NMSIM_TYPE_BITS_SEEDED 1
#define NMSIM_TYPE_BITS_ALL 2

/* ======================= world and lifecycle ======================= */

/* Replaces the server with the world described by `json` (the format of
 * nmsim.json, see simulator/README.md). Sessions end silently (no events),
 * pending events and scheduled actions are dropped, the clock restarts at 0;
 * handle accounting, faults and latency are kept. A world loaded this way is
 * kept by a later NMInitialize, which otherwise reads nmsim.json from the
 * library's directory or, without that file, builds the default world.
 * NMSIM_ERR_WORLD when the text is malformed (NMSimLastError tells why); the
 * previous world then stays. Not from inside a callback. */
NM_EXPORT int NM_CALL NMSimLoadWorld(const char *json);
/* The same with the built-in default world. */
NM_EXPORT int NM_CALL NMSimLoadDefaultWorld(void);
/* Back to the state of a freshly loaded library: the library is shut down
 * (no callbacks after this returns), the loaded world is forgotten, and
 * handles, counters, the call log, faults, latency, the clock mode, the
 * type-bits mode and the seed (1) are reset. Not from inside a callback. */
NM_EXPORT int NM_CALL NMSimReset(void);
/* The message of the last world error ("" when the last load succeeded).
 * Returns the length of the message. */
NM_EXPORT int NM_CALL NMSimLastError(char *buffer, int size);
/* Where the current world came from: "default", "control" or "file:" and the
 * file's full path; "" before any world was loaded. Returns the length. */
NM_EXPORT int NM_CALL NMSimWorldSource(char *buffer, int size);
/* Lines the library logged (world errors, releases of released handles,
 * injected faults), oldest first, each ending in "\n". Returns the length.
 * Every line also goes to stderr. */
NM_EXPORT int NM_CALL NMSimLog(char *buffer, int size);
/* Adds one user to the directory, described as an element of the world's
 * "users" array. NMSIM_ERR_DUPLICATE when the id is taken. */
NM_EXPORT int NM_CALL NMSimAddUser(const char *user_json);
/* Scaling helper: adds folder_count sub-folders "Bulk 1", "Bulk 2", ... to the
 * user's contact list, each with contacts_per_folder new directory users
 * ("bulk00001", "bulk00002", ..., full name "Bulk Contact 1", ...) whose
 * presence is drawn from the seed (available, away, busy, idle or offline).
 * Calling it again continues the numbering. */
NM_EXPORT int NM_CALL NMSimAddContacts(const char *user, int folder_count, int contacts_per_folder);

/* ======================= determinism and time ======================= */

/* Seeds the generator behind the type bits and the bulk contacts' presence. */
NM_EXPORT int NM_CALL NMSimSetSeed(unsigned int seed);
/* One of NMSIM_TYPE_BITS_*. */
NM_EXPORT int NM_CALL NMSimSetTypeBits(int mode);
/* manual 1: the clock of scheduled peer actions only moves with
 * NMSimAdvanceClock; manual 0 (default): it follows real time. */
NM_EXPORT int NM_CALL NMSimSetManualClock(int manual);
/* Moves the manual clock by ms and runs every scheduled action that falls due,
 * in order of due time (ties in scheduling order); the events they cause are
 * queued for the event thread. Returns the number of actions run, or a
 * negative error when the clock is not manual. Not from inside a callback. */
NM_EXPORT int NM_CALL NMSimAdvanceClock(int ms);
/* Milliseconds on the simulator's clock since the world was loaded. */
NM_EXPORT int NM_CALL NMSimClockMs(void);
/* Number of scheduled actions that have not run yet. */
NM_EXPORT int NM_CALL NMSimPendingActions(void);
/* Waits until no event is queued and no callback runs. 0 when idle,
 * NMSIM_ERR_TIMEOUT after timeout_ms, NMSIM_ERR_IN_CALLBACK on the event
 * thread. Scheduled actions that are not due do not count as busy. */
NM_EXPORT int NM_CALL NMSimWaitIdle(int timeout_ms);

/* ======================= events and faults ======================= */

/* Queues one event for the session of the logged-in `user`. `type` is
 * delivered exactly as given (no type bits added). The getters the table of
 * the interface offers for the low 16 bits of the type succeed; the others
 * fail with NMSIM_ERR_NO_SUCH_FIELD, as do all of them for unknown types.
 *  source:     what NMGetEventSource gives; NULL: the distinguished name of
 *              `contact` (for 120: the server name the user logged in to);
 *  contact:    user id for NMGetEventContact, as the user sees that person
 *              (an id unknown to the directory gets a made-up name);
 *              NULL: the user of `source`, else the user himself;
 *  conference: conference id for NMGetEventConference (and the message's
 *              conference); 0: a new conference of the user and `contact`;
 *  text:       the text of the event's message (108, 121); NULL: "".
 * NMSIM_ERR_NOT_LOGGED_IN when the user has no session. */
NM_EXPORT int NM_CALL NMSimInjectEvent(const char *user, unsigned int type, const char *source,
                                       const char *contact, int conference, const char *text);
/* The next `count` calls of the NM function `function` (its exported name,
 * e.g. "NMLogin"; "*" for any NM function) return `code` and do nothing else.
 * NMAreConferencesEqual answers 0 instead. count 0 removes the fault. Faults
 * of several functions may be pending at once. */
NM_EXPORT int NM_CALL NMSimFailNext(const char *function, int code, int count);
NM_EXPORT int NM_CALL NMSimClearFaults(void);
/* Cuts the session of `user` as a broken network would: it gets event 115,
 * leaves its conferences (the others get 107), shows offline to its watchers,
 * and its later server calls fail with NMSIM_ERR_NOT_CONNECTED until NMLogout. */
NM_EXPORT int NM_CALL NMSimDropConnection(const char *user);
/* Every later call of the NM function `function` ("*" or NULL: every NM
 * function) sleeps ms of real time before it runs (outside the library's
 * lock). ms 0 removes the latency. */
NM_EXPORT int NM_CALL NMSimSetLatency(const char *function, int ms);
/* hold 1: every later call of the NM function `function` ("*" or NULL: every
 * NM function) waits, outside the library's lock, until the same function is
 * released with hold 0 (or the simulator is reset); then it runs as usual.
 * Stands in for a server that does not answer. */
NM_EXPORT int NM_CALL NMSimHoldCalls(const char *function, int hold);
/* Waits up to timeout_ms until exactly `count` calls are waiting in a hold:
 * 0 when reached, NMSIM_ERR_TIMEOUT otherwise. */
NM_EXPORT int NM_CALL NMSimWaitHeld(int count, int timeout_ms);

/* ======================= inspection ======================= */

/* Handles handed out and not yet released (events excluded). */
NM_EXPORT int NM_CALL NMSimLiveHandles(void);
NM_EXPORT int NM_CALL NMSimLiveHandlesOfKind(int kind);
/* One line per live handle: kind, value and the function that made it.
 * Returns the length. */
NM_EXPORT int NM_CALL NMSimLiveHandleReport(char *buffer, int size);
/* Release calls given a handle that was already released, never issued or
 * of another kind (a NULL handle is refused but not counted). */
NM_EXPORT int NM_CALL NMSimDoubleReleases(void);
/* Other calls given such a handle, event handles used after their callback
 * included. */
NM_EXPORT int NM_CALL NMSimInvalidHandleUses(void);
/* Calls of the NM function named ("*": all NM functions) since the last reset
 * or NMSimClearCallLog. */
NM_EXPORT int NM_CALL NMSimCallCount(const char *function);
/* The call log, one line per NM call: "NMLogin(demo, ***, 0, srv, 8300) = 0".
 * Passwords are never logged. The log keeps the latest 20000 lines. Returns
 * the length. */
NM_EXPORT int NM_CALL NMSimCallLog(char *buffer, int size);
NM_EXPORT int NM_CALL NMSimClearCallLog(void);
/* on 0: calls are counted but not written to the log (for benchmarks). */
NM_EXPORT int NM_CALL NMSimSetCallLogging(int on);
/* The server's state as JSON: users (presence, session, folders, privacy),
 * conferences (participants, invitees, secure flag, messages) and counters.
 * Returns the length. */
NM_EXPORT int NM_CALL NMSimServerState(char *buffer, int size);
/* The last message sent to `to` by anyone, delivered or not: the sender's user
 * id and the text exactly as sent. NMSIM_ERR_NOT_FOUND when there is none. */
NM_EXPORT int NM_CALL NMSimLastMessage(const char *to, char *from, int from_size, char *text,
                                       int text_size);
/* Messages sent to `to` since the world was loaded (delivered or not). */
NM_EXPORT int NM_CALL NMSimMessageCount(const char *to);
/* A user's presence as the server holds it (0 offline, 1 invisible, 2
 * available, 3 busy, 4 away, 5 idle, 99 custom) and its status text. */
NM_EXPORT int NM_CALL NMSimUserStatus(const char *user, int *status, char *text, int size);
/* 1 when the user has a live session, else 0. */
NM_EXPORT int NM_CALL NMSimIsLoggedIn(const char *user);
/* The newest open conference with both users as members (participants or
 * invitees); 0 when there is none. */
NM_EXPORT int NM_CALL NMSimFindConference(const char *user_a, const char *user_b);
/* Members of a conference as user ids separated by ",", in joining order. */
NM_EXPORT int NM_CALL NMSimConferenceMembers(int conference, char *participants,
                                             int participants_size, char *invitees,
                                             int invitees_size);
/* Marks a conference secure (NMIsConferenceSecure) or not. */
NM_EXPORT int NM_CALL NMSimSetConferenceSecure(int conference, int secure);

/* ======================= peers (server-side users) =======================
 * These act as a directory user from the server's side, whether the user is
 * a scripted peer of the world or not. The events they cause reach the
 * logged-in sessions exactly as if that user's own client had acted. */

/* Sets the user's presence (codes as NMSimUserStatus; 0 takes it offline).
 * Watchers get 103. Not for a user with a session (NMSIM_ERR_BUSY). */
NM_EXPORT int NM_CALL NMSimPeerSetStatus(const char *peer, int status, const char *status_text,
                                         const char *auto_reply);
/* Sends rich text to `to` in their private conference (the newest open one
 * holding just the two of them, else a new one); `conference` (may be NULL)
 * gets its id. */
NM_EXPORT int NM_CALL NMSimPeerSend(const char *peer, const char *to, const char *rtf,
                                    int *conference);
/* Sends rich text into a conference the peer is a participant of. */
NM_EXPORT int NM_CALL NMSimPeerSendInConference(const char *peer, int conference, const char *rtf);
/* Typing notice (typing 1: 112, 0: 113) to the other participants. */
NM_EXPORT int NM_CALL NMSimPeerTyping(const char *peer, int conference, int typing);
/* Invites `to` into `conference`, or into a new conference of the peer when
 * conference is 0; `with` (may be NULL) lists further user ids, separated by
 * ",", who are put into a new conference as participants first. `to` gets 117,
 * the other participants 118. `new_conference` (may be NULL) gets the id. */
NM_EXPORT int NM_CALL NMSimPeerInvite(const char *peer, const char *to, int conference,
                                      const char *with, int *new_conference);
/* The peer joins (106 to the others; also without an invitation), leaves
 * (107) or declines its invitation (119). */
NM_EXPORT int NM_CALL NMSimPeerJoin(const char *peer, int conference);
NM_EXPORT int NM_CALL NMSimPeerLeave(const char *peer, int conference);
NM_EXPORT int NM_CALL NMSimPeerDecline(const char *peer, int conference);

#ifdef __cplusplus
}
#endif

#endif
