// The command queue of a connection and the helpers for command strings.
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
#include <string_view>
#include <utility>
#include <vector>

#include "engine/nmenv1.h"

namespace gw {

struct Connection;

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
// to append or to take the whole queue, never while a command runs or the
// plug-in calls out; it is never taken while the registry lock is held.
class CommandQueue {
  public:
    // Producer: waits for the mutex at most 100 ms at a time, sleeping
    // 100 ms between waits, without limit; then appends.
    void push(std::string command);
    // Consumer: takes every queued command (same waiting), in order, and
    // leaves the queue empty.
    std::vector<std::string> take_all();
    bool empty() const { return size_.load() == 0; }
    size_t size() const { return size_.load(); }

  private:
    void lock();
    TimedLock lock_;
    std::deque<std::string> commands_; // guarded by lock_
    std::atomic<size_t> size_{0};
};

// Appends `command` to the connection's queue and wakes the worker.
void queue_command(Connection &connection, std::string command);
// The same for a connection known by id; false when there is none.
bool queue_command(int connection_id, std::string command);

// ASCII letters, digits and "_" stay; every other byte becomes "%XX"
// (upper-case hex). «a b:c» -> «a%20b%3Ac».
std::string escape_field(std::string_view text);
// "%" and two hex digits (either case) become the byte; a "%" at the very
// end ends the text; a decoded zero byte adds nothing.
std::string unescape_field(std::string_view text);

// The conference handle of a "-2" command as a signed decimal wide enough
// for a pointer, and back: the same handle at any pointer width.
std::string conference_to_field(NMCONFERENCE conference);
NMCONFERENCE conference_from_field(std::string_view text);

// The decimal value at the start of `text` as the C library reads it
// (leading blanks, a sign, digits up to the first other character; 0
// without digits), clamped to the range of int.
int decimal_value(std::string_view text);

// A command cut at its first colon: the code (decimal_value of the text
// before it) and everything after it. None when there is no colon.
struct ParsedCommand {
    int code = 0;
    std::string rest;
};
std::optional<ParsedCommand> parse_command(std::string_view command);

// Cuts `text` at its next colon: the part before and the part after. None
// when there is no colon.
std::optional<std::pair<std::string_view, std::string_view>> split_field(std::string_view text);

} // namespace gw

#endif
