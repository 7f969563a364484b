// Native module threads: POSIX threads with a done signal for bounded joins.
#include "platform/threads.h"

#include <dlfcn.h>
#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace platform {

namespace {

// Shared by the thread and its owner; freed by whichever lets go last.
struct Shared {
    ThreadBody body = nullptr;
    void *context = nullptr;
    std::mutex mutex;
    std::condition_variable ended_signal;
    bool ended = false; // guarded by mutex
};

void *trampoline(void *arg) {
    std::shared_ptr<Shared> shared(*static_cast<std::shared_ptr<Shared> *>(arg));
    delete static_cast<std::shared_ptr<Shared> *>(arg);
    try {
        shared->body(shared->context);
    } catch (...) {
        // Nothing leaves a thread of the plug-in.
    }
    {
        std::lock_guard<std::mutex> lock(shared->mutex);
        shared->ended = true;
    }
    shared->ended_signal.notify_all();
    return nullptr;
}

// Keeps the module of this code mapped until the process ends.
void pin_this_module() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void *>(&pin_this_module), &info) || !info.dli_fname) return;
    // The reference taken here is never given back: with RTLD_NODELETE the
    // module stays even once every other reference is gone.
    dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

} // namespace

struct ModuleThread {
    pthread_t id{};
    std::shared_ptr<Shared> shared;
};

ModuleThread *start_module_thread(ThreadBody body, void *context) {
    auto thread = std::make_unique<ModuleThread>();
    thread->shared = std::make_shared<Shared>();
    thread->shared->body = body;
    thread->shared->context = context;
    auto *arg = new std::shared_ptr<Shared>(thread->shared);
    if (pthread_create(&thread->id, nullptr, &trampoline, arg) != 0) {
        delete arg;
        return nullptr;
    }
    return thread.release();
}

bool join_module_thread(ModuleThread *thread, int ms) {
    if (!thread) return true;
    {
        std::unique_lock<std::mutex> lock(thread->shared->mutex);
        if (!thread->shared->ended_signal.wait_for(lock, std::chrono::milliseconds(ms < 0 ? 0 : ms),
                                                   [&] { return thread->shared->ended; }))
            return false;
    }
    pthread_join(thread->id, nullptr); // it has left its body: returns at once
    delete thread;
    return true;
}

void release_module_thread(ModuleThread *thread) {
    if (!thread) return;
    pin_this_module();
    pthread_detach(thread->id);
    delete thread;
}

bool run_detached(ThreadBody body, void *context) {
    ModuleThread *thread = start_module_thread(body, context);
    if (!thread) return false;
    release_module_thread(thread);
    return true;
}

} // namespace platform
