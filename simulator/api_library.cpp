// NMInitialize, NMSetTextEncoding, NMDeInitialize: the world is read and the
// event thread started by the first initialisation, and both end with the last.
#include "simulator/boundary.h"
#include "simulator/module_file.h"
#include "simulator/world.h"

using namespace nmsim;

namespace {

int load_world_for_start(State &st, std::unique_lock<std::mutex> &lk) {
    std::string dir = module_directory();
    std::string path = dir + "nmsim.json";
    std::string text;
    // The world is built aside and installed only when complete, so a failed build leaves the
    // current state's world alone.
    Server sv;
    std::string error;
    // Without a directory the path would be a bare file name, looked up in the current directory,
    // so the file is skipped. A file that can't be read leads to the default world.
    if (!dir.empty() && read_file(path, text)) {
        // A file that was read but can't be used ends the start with an error; it doesn't fall
        // back to the default world.
        if (!build_world(text, path, sv, error)) {
            st.last_error = error;
            log_line(st, "the world file cannot be used: " + error);
            return NMSIM_ERR_WORLD;
        }
        st.last_error.clear();
        install_world(st, lk, std::move(sv), "file:" + path);
        return 0;
    }
    if (!build_world(default_world_json(), "default world", sv, error)) {
        st.last_error = error;
        log_line(st, error);
        return NMSIM_ERR_WORLD;
    }
    st.last_error.clear();
    install_world(st, lk, std::move(sv), "default");
    return 0;
}

} // namespace

extern "C" {

NM_EXPORT NMERR NM_CALL NMInitialize(void) {
    return guarded("NMInitialize", false, [&](Ctx &c) -> int {
        if (c.st.init_count > 0) {
            ++c.st.init_count;
            return 0;
        }
        if (!c.st.world_loaded)
            if (int e = load_world_for_start(c.st, c.lk)) return e;
        start_event_thread(c.st);
        pin_module();
        // Set last, so a failed load leaves the count at zero and the next call tries again.
        c.st.init_count = 1;
        return 0;
    });
}

NM_EXPORT NMERR NM_CALL NMSetTextEncoding(int encoding) {
    return guarded(
        "NMSetTextEncoding", true,
        [&](Ctx &) -> int { return encoding == 0 ? 0 : NMSIM_ERR_BAD_PARM; }, encoding);
}

NM_EXPORT NMERR NM_CALL NMDeInitialize(void) {
    return guarded("NMDeInitialize", false, [&](Ctx &c) -> int {
        if (c.st.init_count == 0) return NMSIM_ERR_NOT_INITIALIZED;
        // Refused before the count is lowered, so the call changes nothing.
        if (on_event_thread(c.st)) return NMSIM_ERR_IN_CALLBACK;
        // After two initialisations the first call only lowers the count to 1.
        if (--c.st.init_count > 0) return 0;
        end_all_sessions(c.st, c.lk);
        // Events still queued once the sessions have ended are dropped, not delivered.
        c.st.queue.clear();
        stop_event_thread(c.st, c.lk);
        return 0;
    });
}

} // extern "C"
