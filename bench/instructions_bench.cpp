// instructions_bench.cpp — fixed amounts of work for counting instructions.
//
//   BM_CountLightFrames      600 steady frames of the island, headless
//   BM_CountLightRenderList  600 render lists of the island, no drawing
//   BM_CountCampFrames       600 frames with the whole camp standing (65 buildings)
//   BM_CountCampRenderList   600 render lists of the same
//   BM_CountCrowdFrames      600 frames with 80 natives about the player
//
// Times of a shared machine wander; instruction counts do not. Each benchmark
// runs its work exactly once inside one of the two counted functions (one
// benchmark a run), so callgrind can collect that function alone
// (scripts/instructions does it):
//   valgrind --tool=callgrind --toggle-collect='*countedFrames*'
//       build/default/castaway_bench --benchmark_filter=BM_CountLightFrames
#include "full_camp.h"

#include "core/game_registry.h"
#include "engine/ads.h"
#include "engine/assets.h"
#include "engine/registry.h"
#include "engine/render_build.h"
#include "engine/terrain.h"
#include "engine/world.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <stdexcept>
#include <string>

namespace {

constexpr int kCounted = 600;

enum class Island { AsShipped, FullCamp, Crowd };

// The island as a returning player finds it, past the starts and first
// contacts: as shipped, with every building slot of the camp standing, or
// with 80 natives about the player's start.
struct SettledIsland {
    cw::MemoryStore store;
    cw::LocalAdService ads;
    cw::World world;
    cw::AssetLibrary assets{CASTAWAY_ASSETS_DIR};

    explicit SettledIsland(Island kind = Island::AsShipped) {
        game::registerGame(cw::Registry::global());
        cw::Registry::global().resetStatics();
        if (kind == Island::FullCamp) bench::fullCamp(store);
        world.setSceneProvider(&assets);
        world.setStore(&store);
        world.setAds(&ads);
        store.setInt("Done", 1);
        std::string err;
        if (!world.loadSceneNow("Light", &err)) throw std::runtime_error(err);
        if (kind == Island::Crowd) addCrowd();
        for (int i = 0; i < 120; ++i) world.frame(1.0f / 60);
    }

    // Eighty natives in rings from 25 to 60 m round the start, on the ground.
    void addCrowd() {
        std::string err;
        const cw::TemplateAsset* native = assets.templ("Native", &err);
        const auto* ground = world.findFirst<cw::Terrain>();
        if (!native || !ground) throw std::runtime_error("no natives or no ground: " + err);
        const cw::Vec3 c = bench::playerStart();
        for (int i = 0; i < kCrowd; ++i) {
            const float a = float(i) * 2.39996f, r = 25.0f + float(i % 8) * 5.0f;
            const float x = c.x + r * std::cos(a), z = c.z + r * std::sin(a);
            world.clone(cw::TemplateRef(native), {x, ground->heightAt(x, z), z}, cw::Quat::identity());
        }
    }
    static constexpr int kCrowd = 80;
};

[[gnu::noinline]] void countedFrames(cw::World& world) {
    for (int i = 0; i < kCounted; ++i) world.frame(1.0f / 60);
}

[[gnu::noinline]] void countedRenderLists(cw::World& world, cw::RenderList& list,
                                               cw::CameraState& camera) {
    for (int i = 0; i < kCounted; ++i) {
        cw::buildRenderList(world, list, 1280, 720, camera);
        benchmark::DoNotOptimize(list.instances.data());
    }
}

void BM_CountLightFrames(benchmark::State& state) {
    SettledIsland island;
    for (auto _ : state) countedFrames(island.world);
    state.counters["frames"] = kCounted;
}
BENCHMARK(BM_CountLightFrames)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_CountLightRenderList(benchmark::State& state) {
    SettledIsland island;
    cw::RenderList list;
    cw::CameraState camera;
    cw::buildRenderList(island.world, list, 1280, 720, camera); // vectors at their size
    for (auto _ : state) countedRenderLists(island.world, list, camera);
    state.counters["lists"] = kCounted;
    state.counters["instances"] = double(list.instances.size());
    state.counters["ui_items"] = double(list.ui.size());
}
BENCHMARK(BM_CountLightRenderList)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_CountCampFrames(benchmark::State& state) {
    SettledIsland island(Island::FullCamp);
    for (auto _ : state) countedFrames(island.world);
    state.counters["frames"] = kCounted;
    state.counters["objects"] = double(island.world.objectCount());
}
BENCHMARK(BM_CountCampFrames)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_CountCampRenderList(benchmark::State& state) {
    SettledIsland island(Island::FullCamp);
    cw::RenderList list;
    cw::CameraState camera;
    cw::buildRenderList(island.world, list, 1280, 720, camera);
    for (auto _ : state) countedRenderLists(island.world, list, camera);
    state.counters["lists"] = kCounted;
    state.counters["instances"] = double(list.instances.size());
}
BENCHMARK(BM_CountCampRenderList)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_CountCrowdFrames(benchmark::State& state) {
    SettledIsland island(Island::Crowd);
    for (auto _ : state) countedFrames(island.world);
    state.counters["frames"] = kCounted;
    state.counters["creatures"] = SettledIsland::kCrowd;
}
BENCHMARK(BM_CountCrowdFrames)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
