// Command line of the reference host.
#ifndef GW_HOST_GWHOST_OPTIONS_H
#define GW_HOST_GWHOST_OPTIONS_H

#include <optional>
#include <string>
#include <vector>

namespace gw::gwhost {

struct Options {
    std::string target_dir;     // dist/<target>; empty: the one holding this program
    std::string settings_dir;   // empty: a fresh temporary one
    std::string run_dir;        // where the plug-in runs from; empty: a fresh temporary one
    std::string script;         // a command file to run in place of the console
    std::string service_dir;    // holds the vendor's service library; empty: the simulated one
    bool demo = false;          // runs the staged demo script
    bool interactive = false;   // with --demo: the console takes over after the login
    bool trace = false;         // one line per request of the plug-in
    std::optional<int> seconds; // how long to run before stopping
    std::optional<bool> answer; // Yes (true) or No (false) for question boxes
    bool help = false;
};

// Parses argv[1..]; false with a message on a bad command line.
bool parse_options(const std::vector<std::string> &args, Options &out, std::string &error);

std::string usage();

// How long a run lasts when it only waits: --seconds (no value: the run
// follows a script or the console).
std::optional<int> run_seconds(const Options &o);

} // namespace gw::gwhost

#endif
