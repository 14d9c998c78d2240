// routine.h — timed routines: C++20 coroutines that wait in seconds of game time.
//
//   Routine            return type of a routine:  Routine Sleeping() { co_await wait(2); ... }
//   wait(seconds)      suspend until that much game time has passed
//   RoutineId          handle of one started routine (to cancel it)
//   RoutineScheduler   owns the started routines; World::frame resumes them
//
// Semantics the game relies on:
//   * a routine runs at once when started, up to its first wait;
//   * a wait of s seconds started at game time t resumes in the routine phase of
//     the first frame whose time is >= t + s;
//   * routines resume in the order they were started;
//   * a routine ends with its component: once the component's object is marked
//     for destruction its routines are dropped without running further (the
//     World stops them at the mark, see world.h); they keep running while the
//     object is merely inactive;
//   * stop(id) cancels one routine; a cancelled wait never resumes.
#pragma once

#include "platform/port.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

namespace cw {

class Component;

class Routine {
public:
    struct promise_type {
        double resumeAt = 0;
        // Frames come from a pool of freed frames, so starting a routine in a
        // steady game allocates nothing (plain new under the address sanitizer,
        // which then still sees every frame).
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
        Routine get_return_object() {
            return Routine(port::coroutine_handle<promise_type>::from_promise(*this));
        }
        port::suspend_always initial_suspend() noexcept { return {}; }
        port::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = port::coroutine_handle<promise_type>;

    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle release() { return std::exchange(h_, {}); }

private:
    explicit Routine(Handle h) : h_(h) {}
    Handle h_;
};

struct RoutineId {
    uint64_t seq = 0; // 0: none
    constexpr bool operator==(const RoutineId&) const = default;
};

class RoutineScheduler {
public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    /// Starts `r` for `owner` and runs it up to its first wait.
    RoutineId start(Component* owner, Routine r);
    /// Cancels one routine (no effect when it already ended).
    void stop(RoutineId id);
    /// Drops every routine of `owner` (its object is being destroyed).
    void stopAll(const Component* owner);
    /// Drops everything (scene change).
    void clear();
    /// Resumes every routine whose wait is over at game time `now`.
    void tick(double now);
    [[nodiscard]] double now() const { return now_; }
    void setNow(double t) { now_ = t; }
    [[nodiscard]] bool running(RoutineId id) const;
    [[nodiscard]] size_t activeCount() const;

    /// The scheduler that a `co_await wait(...)` registers with (the current world's).
    static RoutineScheduler*& current();

private:
    struct Entry {
        Routine::Handle handle;
        const Component* owner;
        uint64_t seq;
        bool cancelled;
    };
    void resume(size_t index);
    void compact();
    std::vector<Entry> entries_;
    std::vector<Routine::Handle> dead_; // scratch of compact, reused
    uint64_t nextSeq_ = 1;
    double now_ = 0;
    int depth_ = 0; // > 0 while a routine runs: entries are only marked, not erased
    bool dirty_ = false;
};

struct WaitAwaiter {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        RoutineScheduler* s = RoutineScheduler::current();
        h.promise().resumeAt = (s ? s->now() : 0.0) + double(seconds);
    }
    void await_resume() const noexcept {}
};

/// Suspends the routine for `seconds` of game time.
inline WaitAwaiter wait(float seconds) { return WaitAwaiter{seconds}; }

} // namespace cw
