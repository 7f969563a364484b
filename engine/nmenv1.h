/* C interface of the service library nmenv1 (the vendor's nmenv1.dll, or the
 * simulated service built from simulator/). C linkage, C calling convention,
 * undecorated names. The simulator defines NM_BUILDING_LIBRARY to export them;
 * the plug-in never links against it but binds at run time (service_library.h). */
#ifndef GW_ENGINE_NMENV1_H
#define GW_ENGINE_NMENV1_H

#if defined(_WIN32)
/* Caller and library must agree on this convention, also for NMEventCallback, which the library
   calls back into the plug-in. Outside Windows it is empty. */
#define NM_CALL __cdecl
#if defined(NM_BUILDING_LIBRARY)
/* Set only while the library itself is built; other users see plain declarations. */
#define NM_EXPORT __declspec(dllexport)
#else
#define NM_EXPORT
#endif
#else
#define NM_CALL
#if defined(NM_BUILDING_LIBRARY)
/* Keeps the functions visible to a run-time look-up even if the library is compiled with hidden
   symbols by default. */
#define NM_EXPORT __attribute__((visibility("default")))
#else
#define NM_EXPORT
#endif
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct NMUser_ *NMUSER;
typedef struct NMFolder_ *NMFOLDER;
typedef struct NMContact_ *NMCONTACT;
typedef struct NMContactArray_ *NMCONTACTARRAY;
typedef struct NMConference_ *NMCONFERENCE;
typedef struct NMMessage_ *NMMESSAGE;
typedef struct NMEvent_ *NMEVENT;
typedef int NMERR; /* 0 = success */

/* type: only the low 16 bits carry the event type (the library may set higher bits) */
typedef int(NM_CALL *NMEventCallback)(NMEVENT event, unsigned int type, int user_data);

/* library */
NM_EXPORT NMERR NM_CALL NMInitialize(void);
NM_EXPORT NMERR NM_CALL NMSetTextEncoding(int encoding); /* 0 = UTF-8 texts */
NM_EXPORT NMERR NM_CALL NMDeInitialize(void);

/* login */
NM_EXPORT NMERR NM_CALL NMCreateUser(NMUSER *user);
NM_EXPORT NMERR NM_CALL NMSetUserAgent(NMUSER user, const char *agent);
NM_EXPORT NMERR NM_CALL NMLogin(const char *user_name, const char *password, int flags,
                                const char *server, int port, NMEventCallback callback,
                                int user_data, NMUSER *user);
NM_EXPORT NMERR NM_CALL NMLogout(NMUSER user);
NM_EXPORT NMERR NM_CALL NMReleaseUser(NMUSER *user);
NM_EXPORT NMERR NM_CALL NMSetUserStatus(NMUSER user, int status, const char *status_text,
                                        const char *auto_reply);
NM_EXPORT NMERR NM_CALL NMGetUserID(NMUSER user, char *buffer, int size);
NM_EXPORT NMERR NM_CALL NMGetUserFullName(NMUSER user, char *buffer, int size);

/* folders */
NM_EXPORT NMERR NM_CALL NMGetRootFolder(NMUSER user, NMFOLDER *folder);
NM_EXPORT NMERR NM_CALL NMFindFolder(NMUSER user, const char *name, NMFOLDER *folder);
NM_EXPORT NMERR NM_CALL NMCreateFolder(NMFOLDER parent, const char *name, int sequence,
                                       NMFOLDER *folder);
NM_EXPORT NMERR NM_CALL NMGetSubFolderCount(NMFOLDER folder, int *count);
NM_EXPORT NMERR NM_CALL NMGetSubFolder(NMFOLDER folder, int index, NMFOLDER *sub_folder);
NM_EXPORT NMERR NM_CALL NMGetFolderName(NMFOLDER folder, char *buffer, int size);
NM_EXPORT NMERR NM_CALL NMGetFolderContactsCount(NMFOLDER folder, int flags, int *count);
NM_EXPORT NMERR NM_CALL NMGetFolderContact(NMFOLDER folder, int index, NMCONTACT *contact);
NM_EXPORT NMERR NM_CALL NMCreateFolderContact(NMFOLDER folder, const char *name,
                                              NMCONTACT *contact);
NM_EXPORT NMERR NM_CALL NMRemoveFolderContact(NMFOLDER folder, NMCONTACT contact);
NM_EXPORT NMERR NM_CALL NMMoveFolderContact(NMFOLDER folder, NMCONTACT contact);
NM_EXPORT NMERR NM_CALL NMFindContactByName(NMUSER user, const char *name, NMCONTACT *contact);
NM_EXPORT NMERR NM_CALL NMSetContactDisplayName(NMCONTACT contact, const char *display_name);
NM_EXPORT NMERR NM_CALL NMReleaseFolder(NMFOLDER *folder);

/* contacts */
NM_EXPORT NMERR NM_CALL NMGetContactDN(NMCONTACT contact, char *buffer, int size);
NM_EXPORT NMERR NM_CALL NMGetContactID(NMCONTACT contact, char *buffer, int size);
NM_EXPORT NMERR NM_CALL NMGetDisplayContactID(NMCONTACT contact, char *buffer, int size);
NM_EXPORT NMERR NM_CALL NMGetContactDisplayName(NMCONTACT contact, char *buffer, int size);
NM_EXPORT NMERR NM_CALL NMGetContactFullName(NMCONTACT contact, char *buffer, int size);
NM_EXPORT NMERR NM_CALL NMGetContactStatus(NMCONTACT contact, unsigned short *status,
                                           char *status_text, int size);
NM_EXPORT NMERR NM_CALL NMGetContactFromContactArray(NMCONTACTARRAY array, int index,
                                                     NMCONTACT *contact);
NM_EXPORT NMERR NM_CALL NMReleaseContact(NMCONTACT *contact);
NM_EXPORT NMERR NM_CALL NMReleaseContactArray(NMCONTACTARRAY *array);

/* conferences and messages */
NM_EXPORT NMERR NM_CALL NMCreateConference(NMUSER user, NMCONFERENCE *conference);
NM_EXPORT NMERR NM_CALL NMJoinConference(NMCONFERENCE conference, int flags);
NM_EXPORT NMERR NM_CALL NMRejectConference(NMCONFERENCE *conference);
NM_EXPORT NMERR NM_CALL NMLeaveConference(NMCONFERENCE *conference, const char *text);
NM_EXPORT NMERR NM_CALL NMReleaseConference(NMCONFERENCE *conference);
NM_EXPORT NMERR NM_CALL NMGetConferenceContacts(NMCONFERENCE conference,
                                                NMCONTACTARRAY *participants,
                                                int *participant_count, NMCONTACTARRAY *invitees,
                                                int *invitee_count);
NM_EXPORT NMERR NM_CALL NMAddConferenceRecipient(NMCONFERENCE conference, const char *name,
                                                 int flags);
NM_EXPORT int NM_CALL NMAreConferencesEqual(NMCONFERENCE a, NMCONFERENCE b); /* 1 = equal */
NM_EXPORT NMERR NM_CALL NMIsConferenceSecure(NMCONFERENCE conference, int *secure);
NM_EXPORT NMERR NM_CALL NMSendTyping(NMCONFERENCE conference, int typing);
NM_EXPORT NMERR NM_CALL NMCreateMessage(NMCONFERENCE conference, NMMESSAGE *message);
NM_EXPORT NMERR NM_CALL NMSetMessageText(NMMESSAGE message, const char *text);
NM_EXPORT NMERR NM_CALL NMSendMessage(NMMESSAGE message);
NM_EXPORT NMERR NM_CALL NMReleaseMessage(NMMESSAGE *message);
NM_EXPORT NMERR NM_CALL NMGetMessageText(NMMESSAGE message, char *buffer, int size);
NM_EXPORT NMERR NM_CALL NMGetMessageConference(NMMESSAGE message, NMCONFERENCE *conference);

/* events (the event handle is valid only during the callback) */
NM_EXPORT NMERR NM_CALL NMGetEventContact(NMEVENT event, NMCONTACT *contact);
/* Writes into the caller's buffer, so the text can still be used after the callback, unlike the
   event handle. */
NM_EXPORT NMERR NM_CALL NMGetEventSource(NMEVENT event, char *buffer, int size);
NM_EXPORT NMERR NM_CALL NMGetEventConference(NMEVENT event, NMCONFERENCE *conference);
NM_EXPORT NMERR NM_CALL NMGetEventMessage(NMEVENT event, NMMESSAGE *message);

/* privacy (entry ids are distinguished names) */
NM_EXPORT NMERR NM_CALL NMCanModifyPrivacy(NMUSER user, int *may_modify);
NM_EXPORT NMERR NM_CALL NMGetPrivacyDefaultDeny(NMUSER user, int *default_deny);
NM_EXPORT NMERR NM_CALL NMSetPrivacyDefaultDeny(NMUSER user, int default_deny);
NM_EXPORT NMERR NM_CALL NMGetPrivacyAllowedCount(NMUSER user, int *count);
NM_EXPORT NMERR NM_CALL NMGetPrivacyAllowedEntry(NMUSER user, int index, char *id, int id_size,
                                                 char *name, int name_size, int *extra);
NM_EXPORT NMERR NM_CALL NMGetPrivacyDeniedCount(NMUSER user, int *count);
NM_EXPORT NMERR NM_CALL NMGetPrivacyDeniedEntry(NMUSER user, int index, char *id, int id_size,
                                                char *name, int name_size, int *extra);
NM_EXPORT NMERR NM_CALL NMCreatePrivacyAllowedEntry(NMUSER user, const char *id, const char *name);
NM_EXPORT NMERR NM_CALL NMCreatePrivacyDeniedEntry(NMUSER user, const char *id, const char *name);
NM_EXPORT NMERR NM_CALL NMRemovePrivacyAllowedEntry(NMUSER user, const char *id);
NM_EXPORT NMERR NM_CALL NMRemovePrivacyDeniedEntry(NMUSER user, const char *id);

/* Login error codes. */
#define NMERR_BAD_PASSWORD 53505
#define NMERR_SERVER_UNREACHABLE 53506
#define NMERR_ACCOUNT_LOCKED 53516
#define NMERR_UNKNOWN_USER 53517
#define NMERR_ACCOUNT_DISABLED 53551
#define NMERR_PASSWORD_EXPIRED 53577
#define NMERR_CLIENT_UNSUPPORTED 53579

/* Event types (the low 16 bits of the callback's type). */
#define NMEVT_UNDELIVERABLE 102
#define NMEVT_STATUS_CHANGE 103
#define NMEVT_CONF_JOINED 106
#define NMEVT_CONF_LEFT 107
#define NMEVT_MESSAGE 108
#define NMEVT_TYPING 112
#define NMEVT_STOPPED_TYPING 113
#define NMEVT_LOGGED_IN_ELSEWHERE 114
#define NMEVT_CONNECTION_LOST 115
#define NMEVT_CONF_INVITE 117
#define NMEVT_CONF_INVITE_NOTIFY 118
#define NMEVT_CONF_REJECT 119
#define NMEVT_CONNECTING 120
#define NMEVT_AUTO_REPLY 121

#ifdef __cplusplus
}
#endif

#endif
