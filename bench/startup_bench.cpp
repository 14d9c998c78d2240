// startup_bench.cpp — how long the island takes to start with a full camp.
//
//   fullCamp()                  every one of the 65 building slots (all fifteen
//                               kinds) recorded in a ring round the player's start,
//                               with a saved game ("Done")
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
#include "core/game_registry.h"
#include "persistence/building_kinds.h"
#include "platform/ads.h"
#include "platform/assets.h"
#include "platform/nav_build.h"
#include "platform/registry.h"
#include "platform/sqlite_store.h"
#include "platform/world.h"
#include "runner/session.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>

#include <unistd.h>

namespace {

// Where "Light" puts the player, read once from the scene itself.
cw::Vec3 playerStart() {
    static const cw::Vec3 start = [] {
        game::registerGame(cw::Registry::global());
        cw::Registry::global().resetStatics();
        cw::MemoryStore store;
        cw::World world;
        cw::AssetLibrary assets{CASTAWAY_ASSETS_DIR};
        world.setSceneProvider(&assets);
        world.setStore(&store);
        std::string err;
        if (!world.loadSceneNow("Light", &err)) throw std::runtime_error(err);
        cw::GameObject* p = nullptr;
        world.forEachObject([&](cw::GameObject& o) {
            if (!p && o.tag == "Player") p = &o;
        });
        return p ? p->position() : cw::Vec3{};
    }();
    return start;
}

// Writes a full camp: each kind's count at its slot count and six floats per slot.
int fullCamp(cw::Store& store) {
    const cw::Vec3 c = playerStart();
    int slot = 0;
    for (const game::BuildingKind& k : game::buildingKinds()) {
        store.setInt(k.countKey, k.slots);
        for (int s = 1; s <= k.slots; ++s, ++slot) {
            const float a = float(slot) * 0.41f, r = 12.0f + float(slot % 5) * 5.0f;
            const auto keys = game::slotKeys(k, s);
            store.setFloat(keys[0], c.x + r * std::cos(a));
            store.setFloat(keys[1], c.y);
            store.setFloat(keys[2], c.z + r * std::sin(a));
            store.setFloat(keys[3], 0);
            store.setFloat(keys[4], float(slot * 23 % 360));
            store.setFloat(keys[5], 0);
        }
    }
    store.setInt("Done", 1);
    return slot;
}

void BM_StartLightFullCampMemory(benchmark::State& state) {
    game::registerGame(cw::Registry::global());
    int slots = 0;
    size_t objects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        cw::Registry::global().resetStatics();
        auto store = std::make_unique<cw::MemoryStore>();
        slots = fullCamp(*store);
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
        fullCamp(*opened.store);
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
    fullCamp(store);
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
