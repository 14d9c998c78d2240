// routine.cpp — the routine scheduler.
#include "platform/routine.h"

#include <algorithm>

namespace cw {

namespace {
// A wait of 2 s resumes after 120 frames of 1/60 s even though the sum of the
// frame times in double lands a hair below 2.
constexpr double kTimeEpsilon = 1e-6;
} // namespace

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
    std::vector<Routine::Handle> dead;
    auto it = std::remove_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
        if (e.cancelled || e.handle.done()) {
            dead.push_back(e.handle);
            return true;
        }
        return false;
    });
    entries_.erase(it, entries_.end());
    for (auto h : dead) h.destroy();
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
