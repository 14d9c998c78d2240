// ads.h — the advert service: placements shown on request, results called back.
//
//   ShowResult       Failed, Skipped, Finished
//   AdListener       the four callbacks a listener implements
//   AdService        register, initialise, ready?, show
//   LocalAdService   our own service: no network; callbacks are queued and
//                    delivered on the game thread between frames (World phase 1)
//
// The local service becomes ready `readyDelay` seconds after initialisation and
// again after each showing. A showing pauses the world until it ends: headless,
// it ends before the next frame with the outcome set by setNextResult (Finished
// when none was set); in the desktop program the frontend shows a full-screen
// test advert and calls finishShowing() with the player's outcome.
#pragma once

#include "engine/handle.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace cw {

class World;

enum class ShowResult { Failed, Skipped, Finished };

class AdListener {
public:
    virtual ~AdListener() = default;
    virtual void OnAdsReady(const std::string& placementId) = 0;
    virtual void OnAdsDidError(const std::string& message) = 0;
    virtual void OnAdsDidStart(const std::string& placementId) = 0;
    virtual void OnAdsDidFinish(const std::string& placementId, ShowResult result) = 0;
};

class AdService {
public:
    virtual ~AdService() = default;
    /// `owner` is the scene object of the listener: callbacks stop when it dies.
    virtual void addListener(ObjectId owner, AdListener* listener) = 0;
    /// A placement the game shows; the service announces each as ready.
    virtual void addPlacement(const std::string& placementId) = 0;
    virtual void initialize(const std::string& gameId, bool testMode) = 0;
    [[nodiscard]] virtual bool isReady() const = 0;
    virtual void show(const std::string& placementId) = 0;
    /// Delivers queued callbacks (the frame loop calls it between frames).
    virtual void pump(World& world) = 0;
};

class LocalAdService final : public AdService {
public:
    /// Headless: ready from the start (unless setReady(false)) and every showing
    /// ends before the next frame. Interactive: the frontend ends showings.
    explicit LocalAdService(bool interactive = false) : interactive_(interactive) {}

    void addListener(ObjectId owner, AdListener* listener) override;
    void addPlacement(const std::string& placementId) override;
    void initialize(const std::string& gameId, bool testMode) override;
    [[nodiscard]] bool isReady() const override;
    void show(const std::string& placementId) override;
    void pump(World& world) override;

    // --- driving the service (runner `ad` commands, the frontend) ----------------
    void setReady(bool on) { forcedReady_ = on; readyOverride_ = true; }
    void setNextResult(ShowResult r) { nextResult_ = r; hasNextResult_ = true; }
    [[nodiscard]] bool showing() const { return showing_; }
    [[nodiscard]] const std::string& showingPlacement() const { return showingPlacement_; }
    /// Ends the current showing with `r` (frontend: watched, skipped or failed).
    void finishShowing(ShowResult r);
    [[nodiscard]] int shownCount() const { return shown_; }
    [[nodiscard]] const std::vector<std::string>& shownPlacements() const { return shownList_; }
    float readyDelay = 2.0f;
    /// Seconds the frontend's test advert runs before it may be closed as watched.
    float advertLength = 5.0f;

private:
    struct Listener {
        ObjectId owner;
        AdListener* listener;
    };
    using Call = std::function<void(AdListener&)>;
    void broadcast(Call call);
    bool interactive_;
    std::vector<Listener> listeners_;
    std::vector<std::string> placements_; // announced as ready, in the order named
    std::deque<Call> queue_;
    bool initialized_ = false;
    bool validId_ = false;
    bool readyOverride_ = false;
    bool forcedReady_ = true;
    double readyAt_ = 0;
    double now_ = 0;
    bool showing_ = false;
    std::string showingPlacement_;
    bool hasNextResult_ = false;
    ShowResult nextResult_ = ShowResult::Finished;
    int shown_ = 0;
    std::vector<std::string> shownList_;
    bool announcedReady_ = false;
};

/// The advert-service game identifier: `--ad-game-id`, else $CASTAWAY_AD_GAME_ID,
/// else the built-in default.
[[nodiscard]] std::string defaultAdGameId();
/// The identifier in force for this run (the program sets it from its options).
std::string& adGameIdSetting();

} // namespace cw
