#include "engine/command_queue.h"

#include <chrono>

#include "platform/platform.h"

namespace gw {

// mutex_ is held only to test and set the flag, not for as long as the TimedLock is owned. The
// predicate is checked first and after each wake-up, so a free lock is taken at once and a
// spurious wake-up does no harm.
bool TimedLock::try_lock_for(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!released_.wait_for(lock, timeout, [this] { return !held_; })) return false;
    held_ = true;
    return true;
}

void TimedLock::unlock() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        held_ = false;
    }
    // Only one waiter can take the lock, so one is woken, after mutex_ is free for it.
    released_.notify_one();
}

// Wait for the lock at most 100 ms at a time and sleep 100 ms between the
// waits, for as long as it takes: appending never gives up.
void CommandQueue::lock() {
    while (!lock_.try_lock_for(std::chrono::milliseconds(100)))
        platform::sleep_ms(100);
}

void CommandQueue::push(std::string command) {
    lock();
    commands_.push_back(std::move(command));
    // Stored before unlocking, so that two producers cannot write their sizes in the wrong order.
    size_.store(commands_.size());
    lock_.unlock();
}

std::vector<std::string> CommandQueue::take_all() {
    lock();
    std::vector<std::string> batch(std::make_move_iterator(commands_.begin()),
                                   std::make_move_iterator(commands_.end()));
    // Moving the strings out leaves their emptied shells in the deque, so they still have to be
    // cleared.
    commands_.clear();
    size_.store(0);
    lock_.unlock();
    return batch;
}

std::optional<std::string> CommandQueue::take_front() {
    lock();
    std::optional<std::string> first;
    if (!commands_.empty()) {
        first = std::move(commands_.front());
        commands_.pop_front();
    }
    size_.store(commands_.size());
    lock_.unlock();
    return first;
}

void CommandQueue::give_back(std::string command) {
    lock();
    commands_.push_front(std::move(command));
    size_.store(commands_.size());
    lock_.unlock();
}

} // namespace gw
