// instructions_bench.cpp — fixed amounts of work for counting instructions.
//
//   BM_CountLightFrames      600 steady frames of the island, headless
//   BM_CountLightRenderList  600 render lists of the island, no drawing
//
// Times of a shared machine wander; instruction counts do not. Each benchmark
// runs its work exactly once inside a function of its own, so callgrind can
// collect that function alone (scripts/instructions does it):
//   valgrind --tool=callgrind --toggle-collect='*countedLightFrames*'
//       build/default/castaway_bench --benchmark_filter=BM_CountLightFrames
#include "core/game_registry.h"
#include "platform/ads.h"
#include "platform/assets.h"
#include "platform/registry.h"
#include "platform/render_build.h"
#include "platform/world.h"

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

namespace {

constexpr int kCounted = 600;

// The island as a returning player finds it, past the starts and first contacts.
struct SettledIsland {
    cw::MemoryStore store;
    cw::LocalAdService ads;
    cw::World world;
    cw::AssetLibrary assets{CASTAWAY_ASSETS_DIR};

    SettledIsland() {
        game::registerGame(cw::Registry::global());
        cw::Registry::global().resetStatics();
        world.setSceneProvider(&assets);
        world.setStore(&store);
        world.setAds(&ads);
        store.setInt("Done", 1);
        std::string err;
        if (!world.loadSceneNow("Light", &err)) throw std::runtime_error(err);
        for (int i = 0; i < 120; ++i) world.frame(1.0f / 60);
    }
};

[[gnu::noinline]] void countedLightFrames(cw::World& world) {
    for (int i = 0; i < kCounted; ++i) world.frame(1.0f / 60);
}

[[gnu::noinline]] void countedLightRenderLists(cw::World& world, cw::RenderList& list,
                                               cw::CameraState& camera) {
    for (int i = 0; i < kCounted; ++i) {
        cw::buildRenderList(world, list, 1280, 720, camera);
        benchmark::DoNotOptimize(list.instances.data());
    }
}

void BM_CountLightFrames(benchmark::State& state) {
    SettledIsland island;
    for (auto _ : state) countedLightFrames(island.world);
    state.counters["frames"] = kCounted;
}
BENCHMARK(BM_CountLightFrames)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_CountLightRenderList(benchmark::State& state) {
    SettledIsland island;
    cw::RenderList list;
    cw::CameraState camera;
    cw::buildRenderList(island.world, list, 1280, 720, camera); // vectors at their size
    for (auto _ : state) countedLightRenderLists(island.world, list, camera);
    state.counters["lists"] = kCounted;
    state.counters["instances"] = double(list.instances.size());
    state.counters["ui_items"] = double(list.ui.size());
}
BENCHMARK(BM_CountLightRenderList)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
