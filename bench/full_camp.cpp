// full_camp.cpp — the player's start and a full camp for the benchmarks.
#include "full_camp.h"

#include "core/game_registry.h"
#include "persistence/building_kinds.h"
#include "engine/assets.h"
#include "engine/registry.h"
#include "engine/world.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace bench {

// The scene loads only on the first call, and later calls return the stored position. That first
// call also resets the statics of the global registry.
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
        // The walk visits every object, so the test on p keeps the first one tagged as the player.
        world.forEachObject([&](cw::GameObject& o) {
            if (!p && o.tag == "Player") p = &o;
        });
        // The position is returned by value because the world and its objects end with this
        // lambda; with no player found it is the origin.
        return p ? p->position() : cw::Vec3{};
    }();
    return start;
}

int fullCamp(cw::Store& store) {
    const cw::Vec3 c = playerStart();
    int slot = 0;
    for (const game::BuildingKind& k : game::buildingKinds()) {
        store.setInt(k.countKey, k.slots);
        // s restarts at 1 for each kind while slot runs on across kinds, so the layout doesn't
        // start over with each kind.
        for (int s = 1; s <= k.slots; ++s, ++slot) {
            // Five radii, 12 to 32, taken in turn: slot 7 gets 12 + 2 * 5 = 22 at angle 2.87 rad.
            const float a = float(slot) * 0.41f, r = 12.0f + float(slot % 5) * 5.0f;
            const auto keys = game::slotKeys(k, s);
            store.setFloat(keys[0], c.x + r * std::cos(a));
            // Every slot takes the height of the player's start, whatever the ground is there.
            store.setFloat(keys[1], c.y);
            store.setFloat(keys[2], c.z + r * std::sin(a));
            store.setFloat(keys[3], 0);
            // Wraps in whole numbers before the conversion: slot 16 gives 368 % 360 = 8.
            store.setFloat(keys[4], float(slot * 23 % 360));
            store.setFloat(keys[5], 0);
        }
    }
    store.setInt("Done", 1);
    return slot;
}

} // namespace bench
