// ground_memo.cpp — remembered terrain heights, checked against the terrain they came from.
#include "engine/ground_memo.h"

#include "engine/object.h"

#include <cstring>

namespace cw {

namespace {

bool sameFeatures(const std::vector<TerrainFeature>& a, const std::vector<TerrainFeature>& b) {
    // The empty test keeps a possibly null data() out of memcmp.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof a[0]) == 0);
}

// sameTerrain and remember both read the fields through here, so their order always agrees;
// another float needs all the array sizes raised, Made::fields included.
void fieldsOf(const Terrain& t, float (&out)[7]) {
    const float f[7] = {t.size, t.radius, t.beachWidth, t.baseHeight, t.seaFloor, t.seaLevel, t.noise};
    std::memcpy(out, f, sizeof f);
}

uint32_t bitsOf(float v) {
    uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

} // namespace

bool GroundMemo::sameTerrain(const Terrain& t) const {
    float f[7];
    fieldsOf(t, f);
    const Vec3 place = t.gameObject().position();
    return made_.terrain == &t && std::memcmp(f, made_.fields, sizeof f) == 0 &&
           std::memcmp(&place, &made_.place, sizeof place) == 0 && sameFeatures(t.hills, made_.hills) &&
           sameFeatures(t.lakes, made_.lakes);
}

void GroundMemo::remember(const Terrain& t) {
    made_.terrain = &t;
    made_.place = t.gameObject().position();
    fieldsOf(t, made_.fields);
    made_.hills = t.hills;
    made_.lakes = t.lakes;
    // Every stored height came from the previous terrain state, so none may survive.
    entries_.fill({});
}

// Holds one terrain at a time: alternating between two empties the table on each call.
float GroundMemo::height(const Terrain& terrain, float x, float z) {
    if (!sameTerrain(terrain)) remember(terrain);
    const uint32_t bx = bitsOf(x), bz = bitsOf(z);
    // Shifting by 22 keeps the top 10 bits, a slot from 0 to 1023; places sharing a slot overwrite
    // each other.
    Entry& e = entries_[((bx * 0x9E3779B1u) ^ (bz * 0x85EBCA77u)) >> (32 - kPlaceBits)];
    // Without `used`, a blank entry would match x = 0, z = 0 and answer height 0.
    if (e.used && e.x == bx && e.z == bz) return e.height;
    e = {bx, bz, terrain.heightAt(x, z), true};
    return e.height;
}

} // namespace cw
