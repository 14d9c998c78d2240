// haptics.cpp — the pending vibration requests.
#include "engine/haptics.h"

#include <utility>

namespace cw {

void Haptics::pulse(Haptic h) {
    // Nobody may be taking them: the oldest go, a buzz late is no use anyway.
    if (pending_.size() >= kKept) pending_.erase(pending_.begin());
    pending_.push_back(h);
}

std::vector<Haptic> Haptics::take() {
    return std::exchange(pending_, {});
}

} // namespace cw
