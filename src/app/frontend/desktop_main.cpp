// desktop_main.cpp — the desktop program's frame loop and its screenshot mode.
//
//   errorLine         one line on stderr, outside input escaped
//   runDesktop        entry: display check, session, window, renderer, audio
//   screenshotRun     script, N frames at the fixed frame time, PNG, exit
//   InteractiveLoop   one real-time frame: input, pause on focus loss and in the
//                     background (lifecycle.h, the one pause path), adverts, the
//                     settings screen, the F1 overlay
//   App               what a running game holds (outlives runDesktop in the browser)
//   browserFrame      the browser's frame function (requestAnimationFrame)
#include "app/frontend/desktop_main.h"

#include "app/frontend/advert_overlay.h"
#include "app/frontend/audio.h"
#include "app/frontend/browser.h"
#include "app/frontend/dev_overlay.h"
#include "app/frontend/frame_governor.h"
#include "app/frontend/host.h"
#include "app/frontend/icon_scenes.h"
#include "app/frontend/input_map.h"
#include "app/frontend/lifecycle.h"
#include "app/frontend/renderer.h"
#include "app/frontend/screenshot.h"
#include "app/frontend/settings_screen.h"
#include "app/frontend/vibration.h"
#include "app/frontend/window.h"
#include "engine/render_build.h"
#include "runner/script.h"
#include "runner/script_text.h"
#include "runner/session.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

namespace cw {

namespace {

constexpr float kMaxFrameTime = 1.0f / 20.0f;

struct Frontend {
    desktop::Window window;
    desktop::Renderer renderer;
    RenderList list;
    CameraState camera;
    desktop::SettingsScreen settings;
    desktop::IconBaker icons;

    /// The world into the frame's list: icons baked for a new scene first.
    void build(GameSession& session, int w, int h) {
        icons.update(session.world(), session.assets(), renderer, session.sceneLoads());
        camera.ui.icons = &icons.cells();
        buildRenderList(session.world(), list, w, h, camera);
    }
};

/// One line on stderr. What it says may hold outside input (a scene's name, a
/// path), so control bytes and broken UTF-8 are escaped as the headless
/// runner's lines are: a name cannot clear the terminal or split the line.
void errorLine(const std::string& line) {
    std::fprintf(stderr, "%s\n", qa::escapeBytes(line).c_str());
}

/// The ambience follows the scene: waves wherever the sea is, the storm while it rains.
void ambience(desktop::Audio& audio, const RenderList& list) {
    audio.setLoop("waves", list.sea);
    audio.setLoop("storm", list.rain > 0.2f);
}

int screenshotRun(const AppOptions& options, GameSession& session, ScriptRunner* script,
                  Frontend& fe) {
    const int64_t frames = std::max<int64_t>(options.frames, 1);
    const int w = fe.window.pixelWidth(), h = fe.window.pixelHeight();
    for (int64_t i = 0; i < frames; ++i) {
        // The first frame shows the world as the script left it; then time runs.
        if (i > 0) session.frame();
        fe.build(session, w, h);
        fe.settings.append(fe.list, session.prefs().get());
        fe.window.bindTarget();
        fe.renderer.draw(fe.list, w, h);
    }
    if (!desktop::saveScreenshot(options.screenshotPath, w, h)) {
        errorLine("castaway: cannot write the screenshot " + options.screenshotPath);
        return 1;
    }
    return script ? script->exitStatus() : 0;
}

// One real-time frame: events, the game, the picture. The desktop calls it in a
// loop; the browser calls it from requestAnimationFrame, which also paces it.
class InteractiveLoop {
  public:
    /// `frameLimit` > 0 ends the run after that many pictures (--frames).
    InteractiveLoop(GameSession& session, Frontend& fe, desktop::Audio& audio, int64_t frameLimit)
        : session_(session), fe_(fe), audio_(audio), last_(SDL_GetPerformanceCounter()),
          freq_(static_cast<double>(SDL_GetPerformanceFrequency())), frameLimit_(frameLimit) {
        applyPrefs();
        desktop::browser::attach(&life_, &session_, &fe_.camera.targets);
        if (const float floor = desktop::host::renderScaleFloor(fe_.window.pixelScale()); floor > 0)
            governor_.setFloor(floor);
    }
    ~InteractiveLoop() { desktop::browser::attach(nullptr, nullptr, nullptr); }
    InteractiveLoop(const InteractiveLoop&) = delete;
    InteractiveLoop& operator=(const InteractiveLoop&) = delete;

    /// False once the window was closed or the pictures asked for were drawn.
    bool frame() {
        const uint64_t start = SDL_GetPerformanceCounter();
        if (!governor_.due(static_cast<double>(start) / freq_)) {
            if (desktop::host::windowPaces())
                SDL_Delay(1); // the desktop's loop would spin till then
            return true;
        }
        World& world = session_.world();
        viewW_ = fe_.window.width(), viewH_ = fe_.window.height();
        const int viewW = viewW_, viewH = viewH_;
        // Captures one pointer: the std::function then holds it without a heap block each frame.
        const bool running = fe_.window.pollEvents([this](const SDL_Event& e) { handle(e); });
        // Closed by the player: where the castaway stands is kept for the next start.
        if (!running) (void)session_.keepResumePoint();
        const uint64_t now = SDL_GetPerformanceCounter();
        const float dt =
            std::min(static_cast<float>(static_cast<double>(now - last_) / freq_), kMaxFrameTime);
        last_ = now;

        advert_.update(session_.ads(), static_cast<double>(now) / freq_,
                       desktop::pendingAdvertReward());
        // In the background nothing is drawn either: no one sees it, and a phone's battery pays.
        if (!life_.draws()) return running;
        // The settings screen holds the game still, as an advert does.
        const bool plays = life_.runsFrames() && !fe_.settings.open();
        desktop::browser::setPlaying(plays && !world.paused);
        if (plays) {
            input_.update(world);
            // An advert pauses the world through the service; frame() then only delivers its
            // callbacks.
            session_.frame(std::max(dt, 1e-4f));
        }
        (void)desktop::playHaptics(world.haptics(), session_.prefs().get().vibration);

        fe_.build(session_, viewW, viewH);
        // Not over an advert: the advert is the one thing on screen while it plays.
        if (!advert_.active()) fe_.settings.append(fe_.list, session_.prefs().get());
        advert_.append(fe_.list);
        dev_.update(world, &session_.store());
        dev_.append(fe_.list);
        if (GameObject* p = player()) {
            audio_.setListener(p->position());
        } else {
            audio_.setListener(fe_.list.cameraEye);
        }
        ambience(audio_, fe_.list);

        // A new scene's ground is made in the next frame, not in the one that loaded
        // the scene: the last picture stays up one frame longer instead of a long one.
        if (drewOnce_ && !groundWaited_ && fe_.renderer.needsGround(fe_.list)) {
            groundWaited_ = true;
            governor_.skipped(static_cast<double>(start) / freq_);
            return running;
        }
        groundWaited_ = false;
        // A screen that holds still is not drawn again: the last picture stays up.
        const bool still = !plays || world.paused;
        if (still && shown_ && desktop::samePicture(fe_.list, shownList_)) {
            governor_.skipped(static_cast<double>(start) / freq_);
            if (frameLimit_ > 0 && ++drawn_ >= frameLimit_) return false;
            return running;
        }
        shown_ = still;
        if (still) shownList_ = fe_.list;

        fe_.window.bindTarget();
        fe_.renderer.draw(fe_.list, fe_.window.pixelWidth(), fe_.window.pixelHeight());
        fe_.window.present();
        desktop::browser::frameShown();
        drewOnce_ = true;
        const uint64_t end = SDL_GetPerformanceCounter();
        // The wait the window adds for its own cap is not the frame's work.
        governor_.drawn(static_cast<double>(start) / freq_,
                        static_cast<double>(end - start) / freq_);
        desktop::browser::setRenderScale(governor_.scale());
        if (frameLimit_ > 0 && ++drawn_ >= frameLimit_) return false;
        return running;
    }

    /// Out of focus or in the background: nothing moves, so frames can be rare.
    [[nodiscard]] bool holdsStill() const { return !life_.runsFrames(); }

  private:
    /// One event: the overlays and the settings screen first, then the game's input.
    void handle(const SDL_Event& e) {
        World& world = session_.world();
        const int viewW = viewW_, viewH = viewH_;
        life_.handle(e);
        if (dev_.handle(e, viewW, viewH)) return;
        if (advert_.handle(e, session_.ads(), viewW, viewH)) return;
        std::optional<PlayerPrefs> changed;
        const bool wasOpen = fe_.settings.open();
        const bool mine = fe_.settings.handle(e, session_.prefs().get(), viewW, viewH, changed);
        if (changed) {
            std::string error;
            if (!session_.changePrefs(*changed, &error)) errorLine(error);
            applyPrefs();
        }
        if (!wasOpen && fe_.settings.open()) input_.releaseAll(world);
        if (mine) return;
        input_.handle(e, world, fe_.camera.targets, viewW, viewH);
    }

    /// The castaway the sound is heard from. Looking it up walks every object
    /// (and allocates), so the one found is kept while it lives in the same
    /// scene; while there is none it is looked for twice a second.
    GameObject* player() {
        GameObject* p = session_.world().get(playerId_);
        const bool sameScene = playerScene_ == session_.sceneLoads();
        if (p && sameScene && p->tag == "Player") return p;
        if (!p && sameScene && ++playerLooks_ % 30 != 0) return nullptr;
        p = session_.player();
        playerId_ = p ? p->id() : ObjectId{};
        playerScene_ = session_.sceneLoads();
        return p;
    }

    void applyPrefs() {
        const PlayerPrefs& p = session_.prefs().get();
        desktop::applyPrefs(p, fe_.camera, &audio_, &input_);
        governor_.setCap(p.batterySaver ? desktop::FrameGovernor::kBatterySaverCap
                                        : desktop::FrameGovernor::kCap);
        if (desktop::host::windowPaces()) fe_.window.setFrameCap(governor_.cap());
    }

    GameSession& session_;
    Frontend& fe_;
    desktop::Audio& audio_;
    desktop::InputMap input_;
    desktop::AdvertOverlay advert_;
    desktop::DevOverlay dev_;
    desktop::Lifecycle life_{session_, input_, audio_};
    uint64_t last_;
    double freq_;
    int64_t frameLimit_;
    int64_t drawn_ = 0;
    desktop::FrameGovernor governor_;
    int viewW_ = 0, viewH_ = 0; // the window in screen coordinates, this frame
    bool drewOnce_ = false, groundWaited_ = false;
    ObjectId playerId_{};
    int playerScene_ = -1, playerLooks_ = 0;
    bool shown_ = false;   // shownList_ is what the screen shows
    RenderList shownList_; // kept only while the screen holds still
};

// Everything a running game holds. In the browser it outlives runDesktop:
// the page keeps calling the frame function after main has returned.
struct App {
    GameSession session;
    Frontend fe;
    desktop::Audio audio;
    std::unique_ptr<ScriptRunner> script;
    std::unique_ptr<InteractiveLoop> loop;

    void close() {
        if (script) script->finish();
        session.world().audio().setBackend(nullptr);
        session.close();
    }
};

} // namespace

int runDesktop(const AppOptions& options) {
    const bool screenshot = !options.screenshotPath.empty();
    if (!desktop::host::haveDisplay() || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "castaway: no display found (set DISPLAY, or run with --headless)\n");
        return 2;
    }
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER); // no pads is fine

    AppOptions opened = options;
#ifdef __ANDROID__
    // An Android app writes only below its own data folder, which SDL knows.
    if (opened.storePath.empty())
        if (char* dir = SDL_GetPrefPath("", "castaway")) {
            opened.storePath = std::string(dir) + "settings.sqlite";
            SDL_free(dir);
        }
#endif
    auto app = std::make_unique<App>();
    // Silent without a device. Opened while the island loads and the window
    // opens: a missing sound server can take longer than either.
    if (!screenshot) app->audio.openInBackground();
    GameSession& session = app->session;
    std::string error;
    if (!session.open(opened, &error)) {
        errorLine("castaway: " + error);
        return 1;
    }

    Frontend& fe = app->fe;
    // The ground's mesh is made while the window opens. Nothing changes the
    // world until the first frame, which waits for it; a script could, so
    // with one the first draw makes the mesh.
    const bool prepareGround = !screenshot && options.scriptPath.empty();
    if (prepareGround) {
        RenderList ground;
        buildTerrainView(session.world(), ground, fe.camera);
        fe.renderer.prepareTerrain(ground);
    }
    desktop::WindowOptions wo;
    wo.width = options.width;
    wo.height = options.height;
    wo.fullscreen = options.fullscreen;
    wo.offscreen = screenshot;
    wo.frameCap = desktop::host::windowPaces() ? desktop::FrameGovernor::kCap : 0;
    if (!fe.window.open(wo)) {
        errorLine("castaway: " + fe.window.error());
        return 2;
    }
    if (!fe.renderer.init()) {
        errorLine("castaway: " + fe.renderer.error());
        return 1;
    }
    fe.renderer.finishPreparing();

    session.world().audio().setBackend(&app->audio);
    fe.settings.setOpen(options.settingsScreen);
    fe.settings.setTab(options.settingsTab);
    desktop::applyPrefs(session.prefs().get(), fe.camera, &app->audio, nullptr);

    if (!options.scriptPath.empty()) {
        app->script = std::make_unique<ScriptRunner>(session, std::cout);
        if (!app->script->runFile(options.scriptPath)) {
            session.world().audio().setBackend(nullptr);
            return 1;
        }
    }

    if (screenshot) {
        const int status = screenshotRun(options, session, app->script.get(), fe);
        app->close();
        return status;
    }
    app->loop = std::make_unique<InteractiveLoop>(session, fe, app->audio, options.frames);
    // The host runs the loop: here until the window closes, or the page's
    // animation frames from now on.
    const std::shared_ptr<App> running(app.release());
    auto hooks = std::make_unique<desktop::host::LoopHooks>();
    hooks->frame = [running] { return running->loop->frame(); };
    hooks->holdsStill = [running] { return running->loop->holdsStill(); };
    hooks->close = [running] { running->close(); };
    desktop::host::run(std::move(hooks));
    return 0;
}

} // namespace cw
