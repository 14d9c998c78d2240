// render_bench.cpp — frames per second of the desktop renderer on an island-sized scene.
//
//   BM_RenderLightScene  the shipped island ("Light") through a game session:
//                    world to RenderList and drawing at 1280x720, finished every frame;
//                    terrainMs: the terrain pass alone, finished before and after,
//                    the median of frames drawn after the timed ones; terrainCpuMs: its
//                    CPU time, every thread (less moved by other jobs on the machine)
//                    allocWorld, allocList, allocDraw: heap allocations per played
//                    frame in the world, its render list and the draw
//   BM_RenderLightSceneWindow  the same into a visible window, presented every frame
//   BM_RenderStartScene, BM_RenderShipScene  the start menu and the storm at sea, the same way
//   BM_RenderIsland  a synthetic island: terrain (400 m square), ~600 instances of
//                    all shapes, ~60 interface items, 1280x720 offscreen
//
// Run under a display, e.g. `LP_NUM_THREADS=2 xvfb-run -a build/default/castaway_bench
// --benchmark_filter=Render`; without one (or without the desktop frontend) it skips.
#include <benchmark/benchmark.h>

#ifdef CASTAWAY_DESKTOP
#include "app/frontend/gl.h"
#include "app/frontend/renderer.h"
#include "app/frontend/window.h"
#include "engine/render_build.h"
#include "runner/session.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

uint64_t heapAllocationsSoFar(); // frame_bench.cpp

namespace {

using namespace cw;

float islandHeight(float x, float z) {
    const float d = std::sqrt(x * x + z * z);
    // A hill in the middle, beaches round it, deep water towards the square's edge.
    return 16 * std::exp(-d * d / (2 * 60.0f * 60.0f)) + 1.5f * std::sin(x * 0.08f) * std::cos(z * 0.11f) -
           d * 0.12f + 6;
}

RenderList islandScene() {
    RenderList l;
    l.viewportW = 1280;
    l.viewportH = 720;
    l.cameraEye = {-40, 18, -90};
    l.cameraTarget = {0, 6, 0};
    l.rain = 0.3f;
    l.terrain.present = true;
    l.terrain.heightAt = islandHeight;
    l.terrain.colorAt = [](float, float, float h) {
        return h < 1.5f ? Color{0.86f, 0.8f, 0.58f, 1} : Color{0.28f, 0.55f, 0.22f, 1};
    };
    for (int i = 0; i < 600; ++i) {
        DrawInstance d;
        d.shape = static_cast<Shape>(i % 6);
        const float a = static_cast<float>(i) * 2.39996f, r = 8 + static_cast<float>(i % 70);
        const float x = std::cos(a) * r, z = std::sin(a) * r, s = 0.6f + static_cast<float>(i % 4) * 0.5f;
        d.model[0] = s;
        d.model[5] = s * 1.8f;
        d.model[10] = s;
        d.model[12] = x;
        d.model[13] = islandHeight(x, z) + s * 0.9f;
        d.model[14] = z;
        d.color = {0.3f + 0.07f * static_cast<float>(i % 10), 0.5f, 0.3f, i % 20 == 0 ? 0.5f : 1.0f};
        l.instances.push_back(d);
    }
    for (int i = 0; i < 30; ++i) {
        UiItem rect;
        rect.kind = UiItem::Kind::Rect;
        rect.rect = {20.0f + static_cast<float>(i % 10) * 80, 620.0f + static_cast<float>(i / 10) * 30, 70, 22,
                     Color{0.9f, 0.3f, 0.2f, 0.9f}, static_cast<float>(i % 10) / 10, i % 2 == 0, false};
        l.ui.push_back(rect);
        UiItem label;
        label.kind = UiItem::Kind::Label;
        label.label = {20.0f + static_cast<float>(i % 10) * 80, 590.0f + static_cast<float>(i / 10) * 30, 70, 22,
                       "Wood " + std::to_string(i), {1, 1, 1, 1}, 16, 0, i % 3 == 0};
        l.ui.push_back(label);
    }
    return l;
}

void BM_RenderIsland(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    desktop::Window window;
    desktop::WindowOptions options;
    options.width = 1280;
    options.height = 720;
    options.offscreen = true;
    if (!window.open(options)) {
        state.SkipWithError(window.error().c_str());
        return;
    }
    desktop::Renderer renderer;
    if (!renderer.init()) {
        state.SkipWithError(renderer.error().c_str());
        return;
    }
    RenderList scene = islandScene();
    renderer.draw(scene, 1280, 720); // builds the terrain once, outside the timing
    gl::Finish();
    int64_t frames = 0;
    for (auto _ : state) {
        scene.time += 1.0f / 60;
        renderer.draw(scene, 1280, 720);
        gl::Finish(); // the software renderer works asynchronously: count finished frames
        ++frames;
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["drawCalls"] = renderer.stats().drawCalls;
    state.counters["terrainTris"] = renderer.stats().terrainTriangles;
    state.SetLabel(window.glRenderer());
}
BENCHMARK(BM_RenderIsland)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

/// Renders `scene` after `warmup` frames of play, finishing every frame;
/// `windowed`: into a visible window, presented (vsync off), as a player sees it.
void renderScene(benchmark::State& state, const char* scene, int warmup, bool windowed = false) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    desktop::Window window;
    desktop::WindowOptions options;
    options.width = 1280;
    options.height = 720;
    options.offscreen = !windowed;
    options.vsync = false;
    options.resizable = false;
    if (!window.open(options)) {
        state.SkipWithError(window.error().c_str());
        return;
    }
    desktop::Renderer renderer;
    if (!renderer.init()) {
        state.SkipWithError(renderer.error().c_str());
        return;
    }
    const int w = window.pixelWidth(), h = window.pixelHeight();
    std::ostringstream diag;
    GameSession session(&diag);
    AppOptions app;
    app.scene = scene;
    app.storePath = (std::filesystem::temp_directory_path() / "castaway_render_bench.sqlite").string();
    std::string error;
    if (!session.open(app, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    RenderList list;
    CameraState camera;
    for (int i = 0; i < warmup; ++i) session.frame();
    auto frame = [&] {
        buildRenderList(session.world(), list, w, h, camera);
        window.bindTarget();
        renderer.draw(list, w, h);
        if (windowed) window.present();
        gl::Finish(); // the software renderer works asynchronously: count finished frames
    };
    frame();
    int64_t frames = 0;
    for (auto _ : state) {
        frame();
        ++frames;
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["drawCalls"] = renderer.stats().drawCalls;
    state.counters["instances"] = renderer.stats().instances;
    // Waiting for the GL around the terrain costs the frame its overlap with
    // the CPU's work, so the pass is timed apart from the frames counted above.
    renderer.timeTerrainPass(true);
    std::vector<double> terrainMs, terrainCpuMs;
    for (int i = 0; i < 90; ++i) {
        frame();
        terrainMs.push_back(renderer.stats().terrainMs);
        terrainCpuMs.push_back(renderer.stats().terrainCpuMs);
    }
    renderer.timeTerrainPass(false);
    // Heap allocations of a played frame, by phase: the world, its render list, the draw.
    uint64_t inWorld = 0, inList = 0, inDraw = 0;
    constexpr int kPlayed = 120;
    for (int i = 0; i < kPlayed; ++i) {
        const uint64_t a = heapAllocationsSoFar();
        session.frame();
        const uint64_t b = heapAllocationsSoFar();
        buildRenderList(session.world(), list, w, h, camera);
        const uint64_t c = heapAllocationsSoFar();
        window.bindTarget();
        renderer.draw(list, w, h);
        const uint64_t d = heapAllocationsSoFar();
        inWorld += b - a, inList += c - b, inDraw += d - c;
    }
    state.counters["allocWorld"] = static_cast<double>(inWorld) / kPlayed;
    state.counters["allocList"] = static_cast<double>(inList) / kPlayed;
    state.counters["allocDraw"] = static_cast<double>(inDraw) / kPlayed;
    for (auto* v : {&terrainMs, &terrainCpuMs})
        std::nth_element(v->begin(), v->begin() + 45, v->end());
    state.counters["terrainMs"] = terrainMs[45];
    state.counters["terrainCpuMs"] = terrainCpuMs[45];
    state.counters["terrainTris"] = renderer.stats().terrainTriangles;
    state.counters["seaChunks"] = renderer.stats().seaChunks;
    state.counters["uiItems"] = static_cast<double>(list.ui.size());
    state.SetLabel(window.glRenderer());
}

void BM_RenderLightScene(benchmark::State& state) {
    renderScene(state, "Light", 720); // past the 11 s opening, to play with the status display
}
BENCHMARK(BM_RenderLightScene)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The same in a visible window, presented every frame (what a player's screen shows).
void BM_RenderLightSceneWindow(benchmark::State& state) { renderScene(state, "Light", 720, true); }
BENCHMARK(BM_RenderLightSceneWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The start menu (mostly sea) and the storm at sea (rain, waves, lightning).
void BM_RenderStartScene(benchmark::State& state) { renderScene(state, "StartScene", 60); }
BENCHMARK(BM_RenderStartScene)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
void BM_RenderShipScene(benchmark::State& state) { renderScene(state, "ShipScene", 60); }
BENCHMARK(BM_RenderShipScene)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

} // namespace

#else

// Built without the desktop frontend linked in: nothing to measure.
static void BM_RenderLightScene(benchmark::State& state) { state.SkipWithError("built without the desktop frontend"); }
BENCHMARK(BM_RenderLightScene);

#endif
