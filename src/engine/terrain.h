// terrain.h — the ground: an island height function set from data.
//
//   Terrain::heightAt   world height at (x, z)
//   Terrain::colorAt    ground colour for the renderer (sand, grass, rock, lake bed)
//
// The island is a plateau of `baseHeight` inside `radius`, sloping through a
// beach of `beachWidth` into the sea, with round hills added and lakes carved,
// and a little smooth noise so the ground is not flat.
#pragma once

#include "engine/component.h"
#include "engine/math.h"

#include <vector>

namespace cw {

struct TerrainFeature {
    float x = 0, z = 0, radius = 10, height = 5; // hills: height up; lakes: height is depth
};

class Terrain final : public Component {
public:
    float size = 400;          // square side covered, centred on the object
    float radius = 180;        // island radius
    float beachWidth = 18;
    float baseHeight = 2;      // grass plateau height
    float seaFloor = -6;
    float seaLevel = 0;
    float noise = 0.6f;        // amplitude of the smooth noise
    std::vector<TerrainFeature> hills;
    std::vector<TerrainFeature> lakes;

    [[nodiscard]] float heightAt(float x, float z) const;
    [[nodiscard]] Color colorAt(float x, float z, float h) const;
    void awake() override;
    ~Terrain() override;
};

} // namespace cw
