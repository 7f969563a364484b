// Win32 module threads: each holds a reference to the plug-in's module and
// drops it with FreeLibraryAndExitThread, the one call that can release the
// code a thread runs in and end the thread without returning into it.
#include "platform/threads.h"

#include <windows.h>

#include <memory>

namespace platform {

namespace {

struct Start {
    ThreadBody body;
    void *context;
    HMODULE module; // the thread's own reference
};

DWORD WINAPI trampoline(LPVOID arg) {
    HMODULE module = nullptr;
    {
        std::unique_ptr<Start> start(static_cast<Start *>(arg));
        module = start->module;
        try {
            start->body(start->context);
        } catch (...) {
            // Nothing leaves a thread of the plug-in.
        }
    } // every object of this thread is gone before the module may go
    FreeLibraryAndExitThread(module, 0);
    return 0; // never reached
}

} // namespace

struct ModuleThread {
    HANDLE handle;
};

ModuleThread *start_module_thread(ThreadBody body, void *context) {
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                            reinterpret_cast<LPCWSTR>(&start_module_thread), &module))
        return nullptr;
    auto *start = new Start{body, context, module};
    HANDLE handle = CreateThread(nullptr, 0, &trampoline, start, 0, nullptr);
    if (!handle) {
        delete start;
        FreeLibrary(module);
        return nullptr;
    }
    return new ModuleThread{handle};
}

bool join_module_thread(ModuleThread *thread, int ms) {
    if (!thread) return true;
    if (WaitForSingleObject(thread->handle, static_cast<DWORD>(ms < 0 ? 0 : ms)) != WAIT_OBJECT_0)
        return false;
    CloseHandle(thread->handle);
    delete thread;
    return true;
}

void release_module_thread(ModuleThread *thread) {
    if (!thread) return;
    CloseHandle(thread->handle);
    delete thread;
}

bool run_detached(ThreadBody body, void *context) {
    ModuleThread *thread = start_module_thread(body, context);
    if (!thread) return false;
    release_module_thread(thread);
    return true;
}

} // namespace platform
