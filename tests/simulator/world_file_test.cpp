// The world file: nmsim.json beside the library is read at NMInitialize. Each
// case loads its own copy of the library from a directory of its own, so that
// the instance shared by the other tests never sees a file.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "engine/nmenv1.h"
#include "engine/service_library.h"
#include "platform/platform.h"
#include "simulator/nmsim_control.h"

namespace fs = std::filesystem;

namespace {

#if defined(_WIN32)
// Each test copies the library into a temporary directory, optionally with a world file beside it,
// loads that copy and calls it through looked-up symbols. Direct calls would reach the shared
// instance instead of the copy. The tests check which world NMInitialize picks up, how a malformed
// file is reported, and which names the library exports. The Copy object carries the handle and
// the directory through a test and tries to delete the directory at its end.
const char *kLibrary = "nmenv1.dll";
#else
const char *kLibrary = "libnmenv1.so";
#endif

struct Copy {
    void *lib = nullptr;
    std::string dir;
    Copy() = default;
    // A moved-from string may still hold text, so the source is cleared explicitly; otherwise its
    // destructor could delete the directory the new object is using.
    Copy(Copy &&o) noexcept : lib(o.lib), dir(std::move(o.dir)) { o.dir.clear(); }
    // The library stays loaded (it pins itself); where the system allows it
    // the directory goes.
    ~Copy() {
        // With an error code remove_all reports failure instead of throwing, which matters in a
        // destructor, for example when the system refuses to delete a loaded library.
        std::error_code ec;
        if (!dir.empty()) fs::remove_all(dir, ec);
    }
    // F must be the exact function pointer type of the named export, as the cast checks nothing;
    // callers derive it with decltype from the header's declaration.
    template <class F> F fn(const char *name) {
        void *p = platform::library_symbol(lib, name);
        EXPECT_NE(p, nullptr) << name;
        return reinterpret_cast<F>(p);
    }
};

// A copy of the library in a fresh directory, with `world` as nmsim.json.
Copy library_with_world(const char *world) {
    std::mt19937 rng(
        static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    // The random suffix keeps directories of different cases apart; copy_file below refuses to
    // overwrite, so a name clash raises an error instead of reusing an old copy.
    fs::path dir = fs::temp_directory_path() / ("nmsim-world-" + std::to_string(rng()));
    fs::create_directories(dir);
    fs::copy_file(fs::path(platform::module_directory()) / kLibrary, dir / kLibrary);
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before the library is opened. Binary mode keeps the newlines as given.
    if (world) std::ofstream(dir / "nmsim.json", std::ios::binary) << world;
    Copy c;
    // The trailing separator lets callers append a file name directly, as the expected "file:"
    // source does.
    c.dir = dir.string() + static_cast<char>(fs::path::preferred_separator);
    c.lib = platform::library_open(c.dir + kLibrary);
    return c;
}

TEST(WorldFile, ReadBesideTheLibrary) {
    Copy c = library_with_world(R"({"server": {"organisation": "Filed"},
        "users": [{"id": "fromfile", "password": "pw", "full_name": "From File"}]})");
    ASSERT_NE(c.lib, nullptr) << platform::library_error();
    ASSERT_EQ(c.fn<decltype(&NMInitialize)>("NMInitialize")(), 0);
    char source[1024];
    c.fn<decltype(&NMSimWorldSource)>("NMSimWorldSource")(source, sizeof source);
    EXPECT_EQ(std::string(source), "file:" + c.dir + "nmsim.json");
    int status = -1;
    EXPECT_EQ(c.fn<decltype(&NMSimUserStatus)>("NMSimUserStatus")("fromfile", &status, nullptr, 0),
              0);
    EXPECT_EQ(c.fn<decltype(&NMSimUserStatus)>("NMSimUserStatus")("demo", &status, nullptr, 0),
              NMSIM_ERR_NOT_FOUND)
        << "the file replaces the default world";
    c.fn<decltype(&NMDeInitialize)>("NMDeInitialize")();
}

TEST(WorldFile, MalformedFileFailsInitialisationWithAMessage) {
    Copy c = library_with_world("{\n  \"users\": [\n    {\"id\": \"x\" \"password\": 1}\n]}");
    ASSERT_NE(c.lib, nullptr) << platform::library_error();
    EXPECT_EQ(c.fn<decltype(&NMInitialize)>("NMInitialize")(), NMSIM_ERR_WORLD);
    char msg[2048];
    c.fn<decltype(&NMSimLastError)>("NMSimLastError")(msg, sizeof msg);
    std::string text(msg);
    EXPECT_NE(text.find("nmsim.json: parse error at line 3"), std::string::npos) << text;
    c.fn<decltype(&NMSimLog)>("NMSimLog")(msg, sizeof msg);
    EXPECT_NE(std::string(msg).find("parse error"), std::string::npos) << msg;
    NMUSER u = nullptr;
    // A failed initialisation must leave the library uninitialised, so creating a user is refused.
    EXPECT_EQ(c.fn<decltype(&NMCreateUser)>("NMCreateUser")(&u), NMSIM_ERR_NOT_INITIALIZED);
}

TEST(WorldFile, EveryFunctionOfTheInterfaceIsExported) {
    Copy c = library_with_world(nullptr);
    ASSERT_NE(c.lib, nullptr) << platform::library_error();
// GW_NM_FUNCTIONS applies this macro to each name in its list; the semicolon belongs to the macro
// because the list is expanded as bare statements.
#define CHECK_EXPORT(name) EXPECT_NE(platform::library_symbol(c.lib, #name), nullptr) << #name;
    GW_NM_FUNCTIONS(CHECK_EXPORT)
#undef CHECK_EXPORT
    for (const char *name : {"NMSimLoadWorld", "NMSimReset", "NMSimInjectEvent", "NMSimFailNext",
                             "NMSimLiveHandles", "NMSimPeerSend", "NMSimAddContacts"})
        EXPECT_NE(platform::library_symbol(c.lib, name), nullptr) << name;
    // This is the Itanium C++ mangling of nmsim::state(), looked up to show that an internal
    // function isn't exported.
    EXPECT_EQ(platform::library_symbol(c.lib, "_ZN5nmsim5stateEv"), nullptr)
        << "internals stay hidden";
}

TEST(WorldFile, NoFileGivesTheDefaultWorld) {
    Copy c = library_with_world(nullptr);
    ASSERT_NE(c.lib, nullptr) << platform::library_error();
    ASSERT_EQ(c.fn<decltype(&NMInitialize)>("NMInitialize")(), 0);
    char source[64];
    c.fn<decltype(&NMSimWorldSource)>("NMSimWorldSource")(source, sizeof source);
    EXPECT_STREQ(source, "default");
    c.fn<decltype(&NMDeInitialize)>("NMDeInitialize")();
}

} // namespace
