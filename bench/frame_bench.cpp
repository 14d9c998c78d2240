// frame_bench.cpp — one frame of the shipped island, headless; the same with
// ten times the resource nodes (and the cost per object); heap allocations in
// a steady frame.
//
// Allocations are counted with a replaced global operator new, so this file
// also owns that replacement for the whole benchmark program.
#include "core/game_registry.h"
#include "engine/ads.h"
#include "engine/assets.h"
#include "engine/registry.h"
#include "engine/world.h"

#include <benchmark/benchmark.h>

// The replaced operator new below pairs malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

namespace {
std::atomic<uint64_t> gAllocations{0};
}

/// Every benchmark's count of heap allocations so far (render_bench splits a frame's by phase).
uint64_t heapAllocationsSoFar() { return gAllocations.load(std::memory_order_relaxed); }

void* operator new(std::size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

struct Island {
    cw::MemoryStore store;
    cw::LocalAdService ads;
    cw::World world;
    cw::AssetLibrary assets{CASTAWAY_ASSETS_DIR};

    explicit Island(int copies) {
        game::registerGame(cw::Registry::global());
        cw::Registry::global().resetStatics();
        world.setSceneProvider(&assets);
        world.setStore(&store);
        world.setAds(&ads);
        store.setInt("Done", 1); // a saved game: no opening, the player plays at once
        std::string err;
        if (!world.loadSceneNow("Light", &err)) throw std::runtime_error(err);
        // More of the world: extra copies of every resource node and zone template.
        const char* extras[] = {"Tree", "FallingTree", "Stone", "IronOre", "BerryBush", "Palm"};
        cw::Random r(7);
        for (int k = 1; k < copies; ++k)
            for (const char* name : extras)
                if (const cw::TemplateAsset* t = assets.templ(name, &err))
                    for (int i = 0; i < 8; ++i)
                        world.clone(cw::TemplateRef(t), {r.range(-150.f, 150.f), 2, r.range(-150.f, 150.f)},
                                    cw::Quat::identity());
        for (int i = 0; i < 120; ++i) world.frame(1.0f / 60); // starts, first contacts, settle
    }
};

void BM_LightFrame(benchmark::State& state) {
    Island island(int(state.range(0)));
    for (auto _ : state) island.world.frame(1.0f / 60);
    state.counters["objects"] = double(island.world.objectCount());
    state.counters["colliders"] = double(island.world.physics().colliderCount());
    // Seconds per object per frame: flat when the frame grows no faster than the objects.
    state.counters["per_object"] = benchmark::Counter(double(island.world.objectCount()),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
// 40 copies of the node templates: about ten times the island's objects.
BENCHMARK(BM_LightFrame)->Arg(1)->Arg(10)->Arg(40)->Unit(benchmark::kMicrosecond);

// Frames in which objects appear or go (a blood splash when a native hits the
// player, its removal a few seconds later) allocate by nature; the counters
// tell them apart from the frames in which the set of objects stays the same.
void BM_LightSteadyFrameAllocations(benchmark::State& state) {
    Island island(1);
    uint64_t frames = 0, allocs = 0, allocating = 0, quietFrames = 0, quietAllocs = 0;
    for (auto _ : state) {
        const uint64_t before = gAllocations.load();
        const size_t objects = island.world.objectCount();
        island.world.frame(1.0f / 60);
        const uint64_t made = gAllocations.load() - before;
        allocs += made;
        allocating += made != 0;
        if (island.world.objectCount() == objects) {
            ++quietFrames;
            quietAllocs += made;
        }
        ++frames;
    }
    const double f = double(frames ? frames : 1);
    state.counters["allocs_per_frame"] = double(allocs) / f;
    state.counters["allocating_frames_pct"] = 100.0 * double(allocating) / f;
    state.counters["allocs_per_frame_same_objects"] = double(quietAllocs) / double(quietFrames ? quietFrames : 1);
}
BENCHMARK(BM_LightSteadyFrameAllocations)->Unit(benchmark::kMicrosecond);

} // namespace
