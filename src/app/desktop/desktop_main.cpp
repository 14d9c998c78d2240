// desktop_main.cpp — the desktop program's frame loop and its screenshot mode.
//
//   runDesktop        entry: display check, session, window, renderer, audio
//   screenshotRun     script, N frames at the fixed frame time, PNG, exit
//   interactiveRun    real-time frames, input, adverts, the settings screen, the F1 overlay
//   goToBackground    the one pause path: focus lost or the app sent to the background
#include "app/desktop/desktop_main.h"

#include "app/desktop/advert_overlay.h"
#include "app/desktop/audio.h"
#include "app/desktop/dev_overlay.h"
#include "app/desktop/icon_scenes.h"
#include "app/desktop/input_map.h"
#include "app/desktop/renderer.h"
#include "app/desktop/screenshot.h"
#include "app/desktop/settings_screen.h"
#include "app/desktop/window.h"
#include "platform/render_build.h"
#include "runner/script.h"
#include "runner/session.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

namespace cw {

namespace {

constexpr int kFrameCap = 120;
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

/// The ambience follows the scene: waves wherever the sea is, the storm while it rains.
void ambience(desktop::Audio& audio, const RenderList& list) {
    audio.setLoop("waves", list.sea);
    audio.setLoop("storm", list.rain > 0.2f);
}

int screenshotRun(const AppOptions& options, GameSession& session, ScriptRunner* script, Frontend& fe) {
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
        std::fprintf(stderr, "castaway: cannot write the screenshot %s\n", options.screenshotPath.c_str());
        return 1;
    }
    return script ? script->exitStatus() : 0;
}

/// Everything that must happen when the player stops looking: let go of every
/// held control, and (the session decides) save and make the store durable.
void goToBackground(GameSession& session, desktop::InputMap& input, bool& focused) {
    if (!focused) return;
    focused = false;
    input.releaseAll(session.world());
    (void)session.enterBackground();
}

int interactiveRun(GameSession& session, Frontend& fe, desktop::Audio& audio) {
    World& world = session.world();
    desktop::InputMap input;
    desktop::AdvertOverlay advert;
    desktop::DevOverlay dev;
    desktop::applyPrefs(session.prefs().get(), fe.camera, &audio, &input);
    bool focused = true;
    uint64_t last = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    bool running = true;
    while (running) {
        const int viewW = fe.window.width(), viewH = fe.window.height();
        running = fe.window.pollEvents([&](const SDL_Event& e) {
            if (e.type == SDL_WINDOWEVENT) {
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                    goToBackground(session, input, focused);
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    focused = true;
                }
            }
            if (e.type == SDL_APP_WILLENTERBACKGROUND) goToBackground(session, input, focused);
            if (e.type == SDL_APP_DIDENTERFOREGROUND) focused = true;
            if (dev.handle(e, viewW, viewH)) return;
            if (advert.handle(e, session.ads(), viewW, viewH)) return;
            std::optional<PlayerPrefs> changed;
            const bool wasOpen = fe.settings.open();
            const bool mine = fe.settings.handle(e, session.prefs().get(), viewW, viewH, changed);
            if (changed) {
                std::string error;
                if (!session.prefs().set(*changed, &error)) std::fprintf(stderr, "%s\n", error.c_str());
                desktop::applyPrefs(session.prefs().get(), fe.camera, &audio, &input);
            }
            if (!wasOpen && fe.settings.open()) input.releaseAll(world);
            if (mine) return;
            input.handle(e, world, fe.camera.targets, viewW, viewH);
        });
        const uint64_t now = SDL_GetPerformanceCounter();
        const float dt = std::min(static_cast<float>(static_cast<double>(now - last) / freq), kMaxFrameTime);
        last = now;

        advert.update(session.ads(), static_cast<double>(now) / freq, desktop::pendingAdvertReward());
        if (focused && !fe.settings.open()) {
            input.update(world);
            // An advert pauses the world through the service; frame() then only delivers its callbacks.
            session.frame(std::max(dt, 1e-4f));
        }

        fe.build(session, viewW, viewH);
        // Not over an advert: the advert is the one thing on screen while it plays.
        if (!advert.active()) fe.settings.append(fe.list, session.prefs().get());
        advert.append(fe.list);
        dev.update(world, &session.store());
        dev.append(fe.list);
        if (GameObject* p = session.player()) {
            audio.setListener(p->position());
        } else {
            audio.setListener(fe.list.cameraEye);
        }
        ambience(audio, fe.list);

        fe.window.bindTarget();
        fe.renderer.draw(fe.list, fe.window.pixelWidth(), fe.window.pixelHeight());
        fe.window.present();
        // Out of focus the game holds still; there is no need to draw at full rate.
        if (!focused) SDL_Delay(50);
    }
    return 0;
}

} // namespace

int runDesktop(const AppOptions& options) {
    const bool screenshot = !options.screenshotPath.empty();
    const bool haveDisplay = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("SDL_VIDEODRIVER");
    if (!haveDisplay || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "castaway: no display found (set DISPLAY, or run with --headless)\n");
        return 2;
    }
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER); // no pads is fine

    GameSession session;
    std::string error;
    if (!session.open(options, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }

    Frontend fe;
    desktop::WindowOptions wo;
    wo.width = options.width;
    wo.height = options.height;
    wo.fullscreen = options.fullscreen;
    wo.offscreen = screenshot;
    wo.frameCap = kFrameCap;
    if (!fe.window.open(wo)) {
        std::fprintf(stderr, "castaway: %s\n", fe.window.error().c_str());
        return 2;
    }
    if (!fe.renderer.init()) {
        std::fprintf(stderr, "castaway: %s\n", fe.renderer.error().c_str());
        return 1;
    }

    desktop::Audio audio;
    if (!screenshot) (void)audio.open(); // silent without a device
    session.world().audio().setBackend(&audio);

    fe.settings.setOpen(options.settingsScreen);
    desktop::applyPrefs(session.prefs().get(), fe.camera, &audio, nullptr);

    std::unique_ptr<ScriptRunner> script;
    if (!options.scriptPath.empty()) {
        script = std::make_unique<ScriptRunner>(session, std::cout);
        if (!script->runFile(options.scriptPath)) {
            session.world().audio().setBackend(nullptr);
            return 1;
        }
    }

    const int status = screenshot ? screenshotRun(options, session, script.get(), fe)
                                  : interactiveRun(session, fe, audio);
    if (script) script->finish();
    session.world().audio().setBackend(nullptr);
    session.close();
    return status;
}

} // namespace cw
