// startup_bench.cpp — how long the island takes to start with a full camp.
//
//   (the camp: bench::fullCamp(), full_camp.h, with a saved game ("Done"))
//   BM_StartLightFullCampMemory the store in memory: the island built (objects,
//                               navigation mesh) and its first frame (the camp
//                               restored, every start hook)
//   BM_StartLightFullCampSqlite the program's own path: a GameSession on a
//                               temporary SQLite store holding the camp, opened
//                               (assets validated) and run for its first frame
//   BM_LightNavMeshRebuild      the island's navigation mesh built again once the
//                               camp stands (what carving the camp into it costs),
//                               with nothing kept to load
//
// The start benchmarks find the island's mesh kept from their first round, as
// a player's second start finds it beside the store.
#include "full_camp.h"

#include "core/game_registry.h"
#include "engine/ads.h"
#include "engine/assets.h"
#include "engine/nav_build.h"
#include "engine/registry.h"
#include "platform/sqlite_store.h"
#include "engine/world.h"
#include "runner/session.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>

#include <unistd.h>

namespace {

void BM_StartLightFullCampMemory(benchmark::State& state) {
    game::registerGame(cw::Registry::global());
    int slots = 0;
    size_t objects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        cw::Registry::global().resetStatics();
        auto store = std::make_unique<cw::MemoryStore>();
        slots = bench::fullCamp(*store);
        state.ResumeTiming();
        cw::LocalAdService ads;
        cw::AssetLibrary assets{CASTAWAY_ASSETS_DIR};
        cw::World world;
        world.setSceneProvider(&assets);
        world.setStore(store.get());
        world.setAds(&ads);
        std::string err;
        if (!world.loadSceneNow("Light", &err)) {
            state.SkipWithError(err.c_str());
            return;
        }
        world.frame(1.0f / 60); // the camp is restored by the first frame's start hooks
        objects = world.objectCount();
        if (!world.navMesh()) state.SkipWithError("the island has no navigation mesh");
        state.PauseTiming();
        world.clearScene(); // teardown is not part of the start
        state.ResumeTiming();
    }
    state.counters["slots"] = slots;
    state.counters["objects"] = double(objects);
}
BENCHMARK(BM_StartLightFullCampMemory)->Unit(benchmark::kMillisecond);

void BM_StartLightFullCampSqlite(benchmark::State& state) {
    char tmpl[] = "/tmp/castaway-start-XXXXXX";
    const std::string dir = mkdtemp(tmpl) ? tmpl : "/tmp";
    const std::string file = dir + "/settings.sqlite";
    {
        auto opened = cw::SqliteStore::open(file);
        if (!opened.store || opened.store->backing() != cw::SqliteStore::Backing::File) {
            state.SkipWithError("no SQLite store in /tmp");
            return;
        }
        bench::fullCamp(*opened.store);
        if (!opened.store->commitDurable()) state.SkipWithError("the camp could not be saved");
    }
    cw::AppOptions opts;
    opts.headless = true;
    opts.scene = "Light";
    opts.storePath = file;
    size_t objects = 0;
    for (auto _ : state) {
        std::ostringstream diag;
        cw::GameSession session(&diag);
        std::string err;
        if (!session.open(opts, &err)) {
            state.SkipWithError(err.c_str());
            break;
        }
        session.frame();
        objects = session.world().objectCount();
        state.PauseTiming();
        session.close();
        state.ResumeTiming();
    }
    state.counters["objects"] = double(objects);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_StartLightFullCampSqlite)->Unit(benchmark::kMillisecond);

void BM_LightNavMeshRebuild(benchmark::State& state) {
    game::registerGame(cw::Registry::global());
    cw::Registry::global().resetStatics();
    cw::MemoryStore store;
    bench::fullCamp(store);
    cw::LocalAdService ads;
    cw::AssetLibrary assets{CASTAWAY_ASSETS_DIR};
    cw::World world;
    world.setSceneProvider(&assets);
    world.setStore(&store);
    world.setAds(&ads);
    std::string err;
    if (!world.loadSceneNow("Light", &err)) {
        state.SkipWithError(err.c_str());
        return;
    }
    world.frame(1.0f / 60);
    cw::setNavMeshFolder(""); // built every time: nothing kept to load
    for (auto _ : state) {
        cw::forgetNavMeshesInMemory();
        if (!cw::buildSceneNavMesh(world)) state.SkipWithError("the mesh did not build");
    }
}
BENCHMARK(BM_LightNavMeshRebuild)->Unit(benchmark::kMillisecond);

} // namespace
