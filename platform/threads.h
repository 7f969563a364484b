// Threads the plug-in starts. Each one keeps the module holding the plug-in
// mapped for as long as it runs, so a host that unloads the module while a
// thread is still busy (a service call that has not returned, a message box
// that is still open) never pulls the code out from under it.
//
// On Windows the thread holds a reference to the module and leaves with
// FreeLibraryAndExitThread, so the last reference can be dropped by the
// thread itself. Natively a thread that is given up on (released while it
// still runs) marks the module as never unloaded (RTLD_NODELETE): there is no
// way for a thread to drop the last reference to its own code and return.
#ifndef GW_PLATFORM_THREADS_H
#define GW_PLATFORM_THREADS_H

namespace platform {

using ThreadBody = void (*)(void *context);

// A started thread; owned by whoever started it until joined or released.
struct ModuleThread;

// Runs body(context) on a new thread; nullptr when no thread could be made
// (body is then not run). Whatever body throws is swallowed.
ModuleThread *start_module_thread(ThreadBody body, void *context);

// Waits up to `ms` milliseconds for the thread to end. True when it has
// ended: `thread` is then freed. False: it still runs and is still owned.
bool join_module_thread(ModuleThread *thread, int ms);

// Gives the thread up: it runs on, and everything it holds is released when
// it ends. `thread` is freed.
void release_module_thread(ModuleThread *thread);

// Starts a thread nobody waits for.
bool run_detached(ThreadBody body, void *context);

} // namespace platform

#endif
