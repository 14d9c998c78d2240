// ads.cpp — the local advert service.
#include "engine/ads.h"

#include "engine/world.h"

#include <algorithm>
#include <cstdlib>

namespace cw {

namespace {
bool wellFormedGameId(const std::string& id) {
    if (id.size() != 7) return false;
    for (char c : id)
        if (c < '0' || c > '9') return false;
    return true;
}
} // namespace

// A variable that is set but empty counts as unset: *env tests its first character, and the
// built-in default is used.
std::string defaultAdGameId() {
    if (const char* env = std::getenv("CASTAWAY_AD_GAME_ID"); env && *env) return env;
    return "3712608";
}

// The static is built on the first call, so the environment is read once. Callers get a reference
// and can replace the value for the rest of the run.
std::string& adGameIdSetting() {
    static std::string id = defaultAdGameId();
    return id;
}

void LocalAdService::addListener(ObjectId owner, AdListener* listener) {
    listeners_.push_back({owner, listener});
}

void LocalAdService::addPlacement(const std::string& placementId) {
    if (std::find(placements_.begin(), placements_.end(), placementId) == placements_.end())
        placements_.push_back(placementId);
}

void LocalAdService::initialize(const std::string& gameId, bool testMode) {
    (void)testMode; // the local service only ever shows test adverts
    if (!wellFormedGameId(gameId)) {
        validId_ = false;
        std::string msg = "advert service: game identifier '" + gameId +
                          "' is not seven decimal digits; adverts are off";
        broadcast([msg](AdListener& l) { l.OnAdsDidError(msg); });
        return;
    }
    if (initialized_) return; // every listener initialises; the first one counts
    initialized_ = true;
    validId_ = true;
    readyAt_ = now_ + (interactive_ ? double(readyDelay) : 0.0);
    announcedReady_ = false;
}

bool LocalAdService::isReady() const {
    // An override to "not ready" beats everything. An override to "ready" skips only the delay: a
    // service that is not initialised, has a bad identifier or is already showing still answers
    // false.
    if (readyOverride_ && !forcedReady_) return false;
    if (!initialized_ || !validId_ || showing_) return false;
    if (readyOverride_ && forcedReady_) return true;
    return now_ + 1e-9 >= readyAt_;
}

// A refused request is still answered, with Failed and no start callback. A second request during
// a showing ends this way while the first one goes on.
void LocalAdService::show(const std::string& placementId) {
    if (!isReady()) {
        broadcast([placementId](AdListener& l) {
            l.OnAdsDidFinish(placementId, ShowResult::Failed);
        });
        return;
    }
    showing_ = true;
    showingPlacement_ = placementId;
    ++shown_;
    shownList_.push_back(placementId);
    broadcast([placementId](AdListener& l) { l.OnAdsDidStart(placementId); });
}

void LocalAdService::finishShowing(ShowResult r) {
    if (!showing_) return;
    showing_ = false;
    // The name is copied before the member is cleared, since the queued callback runs later.
    std::string placement = showingPlacement_;
    showingPlacement_.clear();
    broadcast([placement, r](AdListener& l) { l.OnAdsDidFinish(placement, r); });
    readyAt_ = now_ + (interactive_ ? double(readyDelay) : 0.0);
    announcedReady_ = false;
}

void LocalAdService::broadcast(Call call) { queue_.push_back(std::move(call)); }

void LocalAdService::pump(World& world) {
    now_ = world.time();
    if (showing_ && !interactive_) {
        // Headless: the advert "plays" between two frames.
        ShowResult r = hasNextResult_ ? nextResult_ : ShowResult::Finished;
        // A result set with setNextResult counts for one showing, then the default Finished
        // applies again.
        hasNextResult_ = false;
        finishShowing(r);
    }
    if (initialized_ && !announcedReady_ && isReady()) {
        announcedReady_ = true;
        for (const std::string& placement : placements_)
            broadcast([placement](AdListener& l) { l.OnAdsReady(placement); });
    }
    // A headless showing has ended above, so it does not pause the world.
    world.paused = showing_;
    if (queue_.empty()) return; // the usual frame: nothing to deliver, nothing allocated
    // Deliver in order; a callback may queue more (they wait for the next pump).
    std::deque<Call> calls;
    calls.swap(queue_);
    for (auto& call : calls)
        for (size_t i = 0; i < listeners_.size(); ++i) {
            // The entry is copied because a callback may add a listener and make the vector move
            // its storage. The owner is looked up before every call, as an earlier callback may
            // have destroyed it.
            Listener l = listeners_[i];
            if (world.get(l.owner)) call(*l.listener);
        }
    std::erase_if(listeners_, [&](const Listener& l) { return !world.get(l.owner); });
}

} // namespace cw
