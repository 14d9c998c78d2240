// ground_memo.h — the terrain's heights at the places bodies and agents stand.
//
//   GroundMemo::height   Terrain::heightAt, bit for bit, remembered for up to
//                        1,024 places asked about (a crowd of agents each asks
//                        where it stands, then where it stepped)
//
// A body at rest and an agent waiting at its goal ask for the ground under
// them every frame at the very same place, and a height costs about 800
// instructions (a square root and an arc tangent through the coast). A place
// is remembered by the bits of its coordinates, and everything the height is
// made of (the terrain's fields, its hills and lakes, where it lies) is
// compared on each question, so a changed terrain is never answered from an
// older one.
#pragma once

#include "engine/terrain.h"

#include <array>
#include <cstdint>
#include <vector>

namespace cw {

class GroundMemo {
public:
    [[nodiscard]] float height(const Terrain& terrain, float x, float z);

private:
    struct Made {
        const Terrain* terrain = nullptr;
        Vec3 place;
        float fields[7] = {};
        std::vector<TerrainFeature> hills, lakes;
    };
    struct Entry {
        uint32_t x = 0, z = 0;
        float height = 0;
        bool used = false;
    };
    [[nodiscard]] bool sameTerrain(const Terrain& t) const;
    void remember(const Terrain& t);

    Made made_;
    static constexpr int kPlaceBits = 10;
    std::array<Entry, size_t(1) << kPlaceBits> entries_{};
};

} // namespace cw
