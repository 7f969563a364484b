// A scripted stand-in for the service library, installed with
// gw::set_service_api: logins answer from a script, the contact list comes
// from a fixed description, and every call is logged as one line.
#ifndef GW_TESTS_ENGINE_FAKE_SERVICE_H
#define GW_TESTS_ENGINE_FAKE_SERVICE_H

#include <chrono>
#include <string>
#include <vector>

namespace fake {

struct Contact {
    std::string id, display, dn, full_name;
    unsigned short status = 2;
    std::string status_text;
};

struct Folder {
    std::string name;
    std::vector<Contact> contacts;
};

struct World {
    // Results of the next NMLogin calls, in order; 0 once they are used up.
    std::vector<int> login_results;
    std::string own_id = "me";
    std::string own_full_name = "Me Myself";
    std::vector<Contact> root;
    std::vector<Folder> folders;
    // Every call of these functions fails (by exported name).
    std::vector<std::string> failing;
};

// Installs the fake with `world`, clearing the log.
void install(World world);
// Puts the bound table back.
void uninstall();

// "NMLogin(demo,pw,0,srv,8300,id=0)", "NMSetUserStatus(3,Busy,I am busy right now.)", ...
std::vector<std::string> calls();
// Only the lines of one function (its name without "NM" prefix check: exact
// function name before the parenthesis).
std::vector<std::string> calls_of(const std::string &function);
bool wait_for_call(const std::string &line,
                   std::chrono::milliseconds timeout = std::chrono::seconds(20));
// Handles handed out and not released (users, folders, contacts).
int live_handles();

} // namespace fake

#endif
