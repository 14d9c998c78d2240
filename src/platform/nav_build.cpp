// nav_build.cpp — terrain and obstacles of a scene into a navigation mesh.
#include "platform/nav_build.h"

#include "platform/navmesh.h"
#include "platform/physics.h"
#include "platform/terrain.h"
#include "platform/world.h"

namespace cw {

// Returns false before touching `in` when the scene has no terrain; otherwise overwrites the grid
// and obstacle list.
bool gatherNavInput(World& world, NavBuildInput& in) {
    Terrain* terrain = world.findFirst<Terrain>();
    if (!terrain) return false;
    Vec3 o = terrain->gameObject().position();
    in.cellSize = 2;
    in.originX = o.x - terrain->size * 0.5f;
    in.originZ = o.z - terrain->size * 0.5f;
    // One more sample than cells, so both edges get a height: size 100 gives 51 samples per side,
    // from -50 to +50 around the terrain's position.
    in.countX = in.countZ = int(terrain->size / in.cellSize) + 1;
    in.heights.resize(size_t(in.countX) * size_t(in.countZ));
    for (int iz = 0; iz < in.countZ; ++iz)
        for (int ix = 0; ix < in.countX; ++ix)
            in.heights[size_t(iz) * size_t(in.countX) + size_t(ix)] =
                terrain->heightAt(in.originX + float(ix) * in.cellSize, in.originZ + float(iz) * in.cellSize);
    // seaLevel counts from the terrain object's own height: seaLevel 1 with o.y 3 gives 4.2.
    in.waterLevel = terrain->seaLevel + o.y + 0.2f;
    in.obstacles.clear();
    world.forEachObject([&](GameObject& obj) {
        if (!obj.activeInHierarchy()) return;
        for (auto& c : obj.components()) {
            auto* col = dynamic_cast<Collider*>(c.get());
            // Colliders attached to a body are left out along with triggers and disabled ones:
            // obstacles are a snapshot and do not follow later movement.
            if (!col || col->isTrigger || !col->enabled || col->attachedBody()) continue;
            WorldShape s = col->worldShape();
            NavObstacle ob;
            if (s.kind == WorldShape::Kind::Box) {
                ob.center = s.center;
                ob.halfExtents = s.half;
                ob.rotation = s.rotation;
            } else {
                // Other shapes become their axis-aligned bounds: x from 1 to 5 gives centre 3,
                // half extent 2.
                ob.center = (s.lo + s.hi) * 0.5f;
                ob.halfExtents = (s.hi - s.lo) * 0.5f;
            }
            in.obstacles.push_back(ob);
        }
    });
    return true;
}

bool buildSceneNavMesh(World& world) {
    NavBuildInput in;
    if (!gatherNavInput(world, in)) {
        // Clearing the mesh makes agents plan straight lines instead of following one from
        // earlier.
        world.setNavMesh(nullptr);
        return false;
    }
    std::string error;
    auto mesh = NavMesh::build(in, &error);
    if (!mesh) {
        world.log("navigation mesh: " + error);
        return false;
    }
    world.setNavMesh(std::move(mesh));
    return true;
}

} // namespace cw
