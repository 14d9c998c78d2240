// notice_board.cpp — the notice queue and the run's memory of seen tips.
#include "hints/notice_board.h"

#include <deque>
#include <set>

namespace game::hints {

namespace {

// A handful is all a player can read; older answers are dropped, not delayed.
constexpr size_t kMaxQueued = 3;

std::deque<Notice>& queue() {
    static std::deque<Notice> q;
    return q;
}

class TipsSeenInMemory final : public TipsSeen {
public:
    [[nodiscard]] bool seen(std::string_view tip) const override { return seen_.count(std::string(tip)) > 0; }
    void markSeen(std::string_view tip) override { seen_.insert(std::string(tip)); }
    void forget() { seen_.clear(); }

private:
    std::set<std::string> seen_;
};

TipsSeenInMemory& memory() {
    static TipsSeenInMemory m;
    return m;
}

TipsSeen* keeper = nullptr;
int built = 0;

} // namespace

void post(std::string text, Tone tone) {
    auto& q = queue();
    // The same answer twice in a row (a tap repeated) is said once.
    if (!q.empty() && q.back().text == text) return;
    q.push_back({std::move(text), tone});
    while (q.size() > kMaxQueued) q.pop_front();
}

std::optional<Notice> take() {
    auto& q = queue();
    if (q.empty()) return std::nullopt;
    Notice n = std::move(q.front());
    q.pop_front();
    return n;
}

void clearNotices() { queue().clear(); }

void noteBuilt() { ++built; }

int builtThisRun() { return built; }

TipsSeen& tipsSeen() { return keeper ? *keeper : memory(); }

void setTipsSeen(TipsSeen* k) { keeper = k; }

void startRun() {
    queue().clear();
    built = 0;
    memory().forget();
}

} // namespace game::hints
