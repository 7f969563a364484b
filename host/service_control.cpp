/*
 * Drives a service library loaded at run time, through functions looked up by name. open comes
 * first: it resolves the whole set or rejects the library. The other methods test available() and
 * then forward to the library, returning -1, 0 or an empty result when it is not available.
 */
#include "host/service_control.h"

#include <vector>

#include "platform/platform.h"

namespace gw::gwhost {

namespace {

// The cast cannot check F against the exported function, so each function type must match the
// library's real signature. open takes a null result as a missing function.
template <typename F> F symbol(void *library, const char *name) {
    return reinterpret_cast<F>(platform::library_symbol(library, name));
}

} // namespace

ServiceControl::~ServiceControl() {
    if (library_) platform::library_close(library_);
}

bool ServiceControl::open(const std::string &path) {
    void *lib = platform::library_open(path);
    if (!lib) return false;
    send_ = symbol<SendFn>(lib, "NMSimPeerSend");
    status_ = symbol<StatusFn>(lib, "NMSimPeerSetStatus");
    join_ = symbol<ConferenceFn>(lib, "NMSimPeerJoin");
    leave_ = symbol<ConferenceFn>(lib, "NMSimPeerLeave");
    drop_ = symbol<UserFn>(lib, "NMSimDropConnection");
    find_ = symbol<FindFn>(lib, "NMSimFindConference");
    user_status_ = symbol<UserStatusFn>(lib, "NMSimUserStatus");
    state_ = symbol<StateFn>(lib, "NMSimServerState");
    // All eight are required, so the later calls need no test for each function.
    if (!send_ || !status_ || !join_ || !leave_ || !drop_ || !find_ || !user_status_ || !state_) {
        send_ = nullptr;
        platform::library_close(lib);
        return false;
    }
    // Set only on success: a rejected library was closed above, and the destructor must not close
    // it again.
    library_ = lib;
    return true;
}

int ServiceControl::peer_send(const std::string &peer, const std::string &to,
                              const std::string &rtf) {
    int conference = 0;
    return available() ? send_(peer.c_str(), to.c_str(), rtf.c_str(), &conference) : -1;
}

int ServiceControl::peer_status(const std::string &peer, int status, const std::string &text) {
    if (!available()) return -1;
    // One text fills both text arguments; an empty one is passed as null in both.
    return status_(peer.c_str(), status, text.empty() ? nullptr : text.c_str(),
                   text.empty() ? nullptr : text.c_str());
}

int ServiceControl::peer_join(const std::string &peer, int conference) {
    return available() ? join_(peer.c_str(), conference) : -1;
}

int ServiceControl::peer_leave(const std::string &peer, int conference) {
    return available() ? leave_(peer.c_str(), conference) : -1;
}

int ServiceControl::drop_connection(const std::string &user) {
    return available() ? drop_(user.c_str()) : -1;
}

int ServiceControl::find_conference(const std::string &a, const std::string &b) {
    // Gives 0 when unavailable, not the -1 of the peer calls.
    return available() ? find_(a.c_str(), b.c_str()) : 0;
}

std::optional<std::pair<int, std::string>> ServiceControl::user_status(const std::string &user) {
    if (!available()) return std::nullopt;
    int status = 0;
    char text[1024] = {0};
    // A nonzero result looks the same to the caller as an unavailable library.
    if (user_status_(user.c_str(), &status, text, sizeof text) != 0) return std::nullopt;
    return std::make_pair(status, std::string(text));
}

std::string ServiceControl::server_state() {
    if (!available()) return {};
    // The state may grow between asking its size and reading it.
    std::string text;
    // Asks for the size, then reads into a buffer with one byte more. If the first call says 100
    // and the read reports 120, the text did not fit and the loop retries with 121 bytes. A
    // negative result from the read gives an empty string.
    for (int size = state_(nullptr, 0); size > 0;) {
        text.assign(static_cast<size_t>(size) + 1, '\0');
        int now = state_(text.data(), size + 1);
        if (now <= size) {
            text.resize(static_cast<size_t>(now > 0 ? now : 0));
            return text;
        }
        size = now;
    }
    return {};
}

// Wraps plain text as RTF, each asterisk switching bold on or off. The space after a control word
// ends it and is not shown. "*a* {" becomes {\rtf1\ansi \b a\b0  \{}, where the second space is
// the text's own.
std::string rtf_of(const std::string &text) {
    std::string out = "{\\rtf1\\ansi ";
    bool bold = false;
    for (char c : text) {
        if (c == '*') {
            out += bold ? "\\b0 " : "\\b ";
            bold = !bold;
        } else if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += c;
        } else {
            out += c;
        }
    }
    // Closes bold left open by an odd number of asterisks.
    if (bold) out += "\\b0 ";
    return out + "}";
}

} // namespace gw::gwhost
