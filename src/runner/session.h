// session.h — one run of the game: every service a world needs, wired together.
//
//   GameSession::open     registers the types, opens the store, validates the
//                         assets, sets up adverts and the world, loads the first scene
//   GameSession::frame    one frame at the fixed frame time, or of a given length
//   GameSession::player   the object tagged "Player" (first created)
//   GameSession::playerStart  where the current scene placed the player
//   GameSession::close    final durable commit of the store
//   GameSession::prefs    the player's settings (their own file beside the store)
//   GameSession::enterBackground  the one pause path: the app leaves the screen
//   GameSession::keepResumePoint  where the castaway is, for a game closed unseen
//
// Shared by the headless runner and the desktop frontend. A session starts from
// the game's initial state: class-wide fields are put back to their initial
// values, so two sessions in one process play the same game.
#pragma once

#include "engine/ads.h"
#include "engine/assets.h"
#include "platform/player_prefs.h"
#include "platform/store.h"
#include "engine/world.h"
#include "runner/options.h"

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>

namespace cw {

class InputRecorder;

class GameSession {
public:
    /// `diagnostics` receives the one-line notices (the store's message); stderr by default.
    explicit GameSession(std::ostream* diagnostics = nullptr);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    /// Sets everything up from the options; false with one line in *error when the
    /// assets do not validate or the first scene cannot be loaded.
    [[nodiscard]] bool open(const AppOptions& options, std::string* error);
    /// Commits the store durably (also done by the destructor). Idempotent.
    void close();

    /// One frame of `dt()` seconds.
    void frame();
    /// One frame of `dt` seconds (the desktop frontend's real frame time),
    /// with the same bookkeeping as frame().
    void frame(float dt);
    [[nodiscard]] float dt() const { return dt_; }

    /// The player's settings, read at open() from prefsPathFor(store file).
    [[nodiscard]] PrefsFile& prefs() { return prefs_; }
    /// The player changed settings: written to their file, heeded at once, and
    /// each change to how the game plays noted in the record (`setting`).
    [[nodiscard]] bool changePrefs(const PlayerPrefs& p, std::string* error);
    /// The app is leaving the screen (focus lost, sent to the background, page
    /// hidden): every frontend calls this one path. With "save when the game
    /// goes to the background" on, a living castaway in the main scene is saved
    /// as the Save button would; then the store is made durable, because the
    /// system may end a backgrounded app without another word. True when saved.
    bool enterBackground();
    /// The window is closing (durable: committed as enterBackground does) or
    /// loses focus (a frame's commit: it outlives the program being killed, and
    /// a browser writes it out within a second): the resume point
    /// (resume_point.h) is kept. True when one was kept.
    bool keepResumePoint(bool durable = true);

    [[nodiscard]] World& world() { return *world_; }
    [[nodiscard]] const World& world() const { return *world_; }
    [[nodiscard]] AssetLibrary& assets() { return *assets_; }
    [[nodiscard]] LocalAdService& ads() { return *ads_; }
    [[nodiscard]] Store& store() { return *store_; }
    [[nodiscard]] bool isOpen() const { return world_ != nullptr; }

    /// The first created live object tagged "Player" (helpers excluded), or nullptr.
    [[nodiscard]] GameObject* player() const;
    struct Pose {
        Vec3 position;
        Quat rotation;
    };
    /// The player's pose as the current scene placed it (nullopt before a player exists).
    [[nodiscard]] std::optional<Pose> playerStart() const { return playerStart_; }
    /// How many scenes were built so far (the first one counts).
    [[nodiscard]] int sceneLoads() const { return sceneLoads_; }

    /// Objects the runner made for itself (the `touch` helpers): queries skip them.
    [[nodiscard]] bool isHelper(ObjectId id) const;
    void addHelper(ObjectId id);

    /// Called after each scene is built, after the session's own bookkeeping
    /// (the place to build the scene's navigation mesh).
    std::function<void(World&)> afterSceneBuilt;

    /// Input recording (--record): frame() reports every frame to it; the input
    /// itself reaches it from the runner's commands, or from a frontend through
    /// InputRecorder::command(). Not owned; nullptr: not recording.
    void setRecorder(InputRecorder* r) { recorder_ = r; }
    [[nodiscard]] InputRecorder* recorder() const { return recorder_; }

private:
    void sceneBuilt(World& w);
    void notePlayerStart();
    void commitForLeaving();

    std::ostream* diag_;
    float dt_ = 1.0f / 60.0f;
    std::unique_ptr<Store> store_;
    PrefsFile prefs_;
    std::unique_ptr<AssetLibrary> assets_;
    std::unique_ptr<LocalAdService> ads_;
    std::unique_ptr<World> world_; // last: goes first, while the services still exist
    std::optional<Pose> playerStart_;
    int sceneLoads_ = 0;
    int startRecordedFor_ = -1; // scene load whose player start is known
    std::unordered_set<uint64_t> helpers_;
    bool closed_ = false;
    bool storeNoticeGiven_ = false; // the store said at open that its changes are not kept
    InputRecorder* recorder_ = nullptr;
};

} // namespace cw
