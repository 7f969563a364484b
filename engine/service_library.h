/* Binding of the service library: loaded at "start" by full path from the
 * plug-in's own directory, every function resolved into one table. Until the
 * library is bound, and for any function it lacks, the table holds stubs that
 * fail (non-zero; NMAreConferencesEqual answers "not equal"), so callers never
 * crash on a missing library. Tests may install a table of their own. */
#ifndef GW_ENGINE_SERVICE_LIBRARY_H
#define GW_ENGINE_SERVICE_LIBRARY_H

#include <memory>
#include <string>

#include "engine/nmenv1.h"

#define GW_NM_FUNCTIONS(X)                                                                         \
    X(NMInitialize)                                                                                \
    X(NMSetTextEncoding)                                                                           \
    X(NMDeInitialize)                                                                              \
    X(NMCreateUser)                                                                                \
    X(NMSetUserAgent)                                                                              \
    X(NMLogin)                                                                                     \
    X(NMLogout)                                                                                    \
    X(NMReleaseUser)                                                                               \
    X(NMSetUserStatus)                                                                             \
    X(NMGetUserID)                                                                                 \
    X(NMGetUserFullName)                                                                           \
    X(NMGetRootFolder)                                                                             \
    X(NMFindFolder)                                                                                \
    X(NMCreateFolder)                                                                              \
    X(NMGetSubFolderCount)                                                                         \
    X(NMGetSubFolder)                                                                              \
    X(NMGetFolderName)                                                                             \
    X(NMGetFolderContactsCount)                                                                    \
    X(NMGetFolderContact)                                                                          \
    X(NMCreateFolderContact)                                                                       \
    X(NMRemoveFolderContact)                                                                       \
    X(NMMoveFolderContact)                                                                         \
    X(NMFindContactByName)                                                                         \
    X(NMSetContactDisplayName)                                                                     \
    X(NMReleaseFolder)                                                                             \
    X(NMGetContactDN)                                                                              \
    X(NMGetContactID)                                                                              \
    X(NMGetDisplayContactID)                                                                       \
    X(NMGetContactDisplayName)                                                                     \
    X(NMGetContactFullName)                                                                        \
    X(NMGetContactStatus)                                                                          \
    X(NMGetContactFromContactArray)                                                                \
    X(NMReleaseContact)                                                                            \
    X(NMReleaseContactArray)                                                                       \
    X(NMCreateConference)                                                                          \
    X(NMJoinConference)                                                                            \
    X(NMRejectConference)                                                                          \
    X(NMLeaveConference)                                                                           \
    X(NMReleaseConference)                                                                         \
    X(NMGetConferenceContacts)                                                                     \
    X(NMAddConferenceRecipient)                                                                    \
    X(NMAreConferencesEqual)                                                                       \
    X(NMIsConferenceSecure)                                                                        \
    X(NMSendTyping)                                                                                \
    X(NMCreateMessage)                                                                             \
    X(NMSetMessageText)                                                                            \
    X(NMSendMessage)                                                                               \
    X(NMReleaseMessage)                                                                            \
    X(NMGetMessageText)                                                                            \
    X(NMGetMessageConference)                                                                      \
    X(NMGetEventContact)                                                                           \
    X(NMGetEventSource)                                                                            \
    X(NMGetEventConference)                                                                        \
    X(NMGetEventMessage)                                                                           \
    X(NMCanModifyPrivacy)                                                                          \
    X(NMGetPrivacyDefaultDeny)                                                                     \
    X(NMSetPrivacyDefaultDeny)                                                                     \
    X(NMGetPrivacyAllowedCount)                                                                    \
    X(NMGetPrivacyAllowedEntry)                                                                    \
    X(NMGetPrivacyDeniedCount)                                                                     \
    X(NMGetPrivacyDeniedEntry)                                                                     \
    X(NMCreatePrivacyAllowedEntry)                                                                 \
    X(NMCreatePrivacyDeniedEntry)                                                                  \
    X(NMRemovePrivacyAllowedEntry)                                                                 \
    X(NMRemovePrivacyDeniedEntry)

namespace gw {

struct ServiceApi {
#define GW_NM_FIELD(name) decltype(&::name) name;
    GW_NM_FUNCTIONS(GW_NM_FIELD)
#undef GW_NM_FIELD
};

// The table every caller goes through; always complete (stubs where unbound).
const ServiceApi &nm();

// Loads the library from `directory` (which ends in a separator). Returns
// false when the library or any of its functions is missing; the functions
// that were found stay bound, the others keep failing stubs.
bool bind_service_library(const std::string &directory);
// Unloads the library and puts the failing stubs back.
void unbind_service_library();
bool service_library_bound();
// Keeps the bound library loaded, and the table of its functions valid, for
// as long as the returned pointer lives (empty while unbound). For a thread
// that may still be inside the library when it is unbound.
std::shared_ptr<const void> hold_service_library();

// A table whose entries all fail; tests start from it to build fakes.
ServiceApi failing_service_api();
// Tests: replace the table (nullptr restores the bound one).
void set_service_api(const ServiceApi *api);

// File name of the library on this platform ("nmenv1.dll", "libnmenv1.so").
const char *service_library_file_name();

} // namespace gw

#endif
