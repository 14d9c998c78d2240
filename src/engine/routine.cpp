// routine.cpp — the routine scheduler.
#include "engine/routine.h"

#include <algorithm>

namespace cw {

namespace {
// A wait of 2 s resumes after 120 frames of 1/60 s even though the sum of the
// frame times in double lands a hair below 2.
constexpr double kTimeEpsilon = 1e-6;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPoolFrames = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPoolFrames = false;
#else
constexpr bool kPoolFrames = true;
#endif
#else
constexpr bool kPoolFrames = true;
#endif

// Freed frames by size class (multiples of 64 bytes up to 4 KiB), each list
// threaded through the freed blocks themselves.
constexpr std::size_t kClass = 64;
constexpr std::size_t kClasses = 64;
struct FreeBlock {
    FreeBlock* next;
};
thread_local FreeBlock* freeFrames[kClasses] = {};

std::size_t sizeClass(std::size_t size) { return (size + kClass - 1) / kClass; }
} // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    const std::size_t c = sizeClass(size);
    if (!kPoolFrames || c >= kClasses) return ::operator new(size);
    if (FreeBlock* b = freeFrames[c]) {
        freeFrames[c] = b->next;
        return b;
    }
    return ::operator new(c * kClass);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    const std::size_t c = sizeClass(size);
    if (!kPoolFrames || c >= kClasses) {
        ::operator delete(frame);
        return;
    }
    auto* b = static_cast<FreeBlock*>(frame);
    b->next = freeFrames[c];
    freeFrames[c] = b;
}

RoutineScheduler*& RoutineScheduler::current() {
    static RoutineScheduler* s = nullptr;
    return s;
}

RoutineScheduler::~RoutineScheduler() { clear(); }

RoutineId RoutineScheduler::start(Component* owner, Routine r) {
    Routine::Handle h = r.release();
    if (!h) return {};
    uint64_t seq = nextSeq_++;
    entries_.push_back({h, owner, seq, false});
    resume(entries_.size() - 1);
    if (depth_ == 0) compact();
    return RoutineId{seq};
}

void RoutineScheduler::resume(size_t index) {
    Routine::Handle h = entries_[index].handle;
    uint64_t seq = entries_[index].seq;
    RoutineScheduler* prev = current();
    current() = this;
    ++depth_;
    h.resume();
    --depth_;
    current() = prev;
    // The vector may have grown while the routine ran: find the entry again.
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [seq](const Entry& e) { return e.seq == seq; });
    if (it != entries_.end() && (h.done() || it->cancelled)) {
        it->cancelled = true;
        dirty_ = true;
    }
}

void RoutineScheduler::stop(RoutineId id) {
    for (auto& e : entries_)
        if (e.seq == id.seq && !e.cancelled) {
            e.cancelled = true;
            dirty_ = true;
        }
    if (depth_ == 0) compact();
}

void RoutineScheduler::stopAll(const Component* owner) {
    for (auto& e : entries_)
        if (e.owner == owner && !e.cancelled) {
            e.cancelled = true;
            dirty_ = true;
        }
    if (depth_ == 0) compact();
}

void RoutineScheduler::clear() {
    for (auto& e : entries_) e.cancelled = true;
    dirty_ = true;
    if (depth_ == 0) compact();
}

void RoutineScheduler::tick(double now) {
    now_ = now;
    // Routines started during this tick wait at least until the next frame,
    // unless they waited 0 s; index loop because the vector may grow.
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.cancelled || e.handle.done()) continue;
        if (now + kTimeEpsilon >= e.handle.promise().resumeAt) resume(i);
    }
    compact();
}

void RoutineScheduler::compact() {
    if (!dirty_) return;
    dirty_ = false;
    // The scratch list is taken out while in use: destroying a frame runs its
    // locals' destructors, which may stop other routines.
    std::vector<Routine::Handle> dead;
    dead.swap(dead_);
    dead.clear();
    auto it = std::remove_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
        if (e.cancelled || e.handle.done()) {
            dead.push_back(e.handle);
            return true;
        }
        return false;
    });
    entries_.erase(it, entries_.end());
    for (auto h : dead) h.destroy();
    dead.clear();
    if (dead_.capacity() < dead.capacity()) dead_.swap(dead);
}

bool RoutineScheduler::running(RoutineId id) const {
    for (auto& e : entries_)
        if (e.seq == id.seq) return !e.cancelled && !e.handle.done();
    return false;
}

size_t RoutineScheduler::activeCount() const {
    size_t n = 0;
    for (auto& e : entries_)
        if (!e.cancelled && !e.handle.done()) ++n;
    return n;
}

} // namespace cw
