// The command queue of a connection: a leaf of the engine that knows nothing
// of connections or of the worker.
//
// A command is a decimal code, a colon and the rest; negative codes name
// operations (commands.h), any other code is a message for the conversation
// whose host window id it is. Text fields are percent-escaped by their
// producer, so they never contain a colon; the text of a message command is
// not escaped and is everything after the first colon.
#ifndef GW_ENGINE_COMMAND_QUEUE_H
#define GW_ENGINE_COMMAND_QUEUE_H

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace gw {

// An unnamed lock with a timed wait (built on a plain mutex and a condition
// variable, which every toolchain and the thread sanitizer handle alike).
class TimedLock {
  public:
    bool try_lock_for(std::chrono::milliseconds timeout);
    void unlock();

  private:
    std::mutex mutex_;
    std::condition_variable released_;
    bool held_ = false; // guarded by mutex_
};

// First in, first out. Guarded by its own unnamed lock, which is held only
// to append or to take commands, never while a command runs or the plug-in
// calls out; it is never taken while the registry lock is held. The worker
// is the only consumer: it takes one command at a time and gives back, at
// the front, one it could not carry out, so the order stays as queued.
class CommandQueue {
  public:
    // Producer: waits for the mutex at most 100 ms at a time, sleeping
    // 100 ms between waits, without limit; then appends.
    void push(std::string command);
    // Consumer: takes every queued command (same waiting), in order, and
    // leaves the queue empty.
    std::vector<std::string> take_all();
    // Consumer: the first command, or none when the queue is empty.
    std::optional<std::string> take_front();
    // Consumer: puts a command taken with take_front back in first place.
    void give_back(std::string command);
    bool empty() const { return size_.load() == 0; }
    size_t size() const { return size_.load(); }

  private:
    void lock();
    TimedLock lock_;
    std::deque<std::string> commands_; // guarded by lock_
    std::atomic<size_t> size_{0};
};

} // namespace gw

#endif
