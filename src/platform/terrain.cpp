// terrain.cpp — the island height function and its ground colours.
#include "platform/terrain.h"

#include "platform/object.h"
#include "platform/world.h"

#include <algorithm>
#include <cmath>

namespace cw {

namespace {

float smoothstep(float e0, float e1, float x) {
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Smooth value noise in about [-1, 1], the same on every machine.
float hash2(int x, int z) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(z) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return float(h & 0xffff) / 32767.5f - 1.0f;
}

float valueNoise(float x, float z) {
    int ix = int(std::floor(x)), iz = int(std::floor(z));
    float fx = x - float(ix), fz = z - float(iz);
    float ux = fx * fx * (3 - 2 * fx), uz = fz * fz * (3 - 2 * fz);
    float a = hash2(ix, iz), b = hash2(ix + 1, iz), c = hash2(ix, iz + 1), d = hash2(ix + 1, iz + 1);
    return (a + (b - a) * ux) + ((c + (d - c) * ux) - (a + (b - a) * ux)) * uz;
}

float bump(float dx, float dz, float r) {
    float d = std::sqrt(dx * dx + dz * dz);
    if (d >= r) return 0;
    return 0.5f * (1 + std::cos(3.14159265f * d / r));
}

} // namespace

float Terrain::heightAt(float x, float z) const {
    Vec3 o = gameObject().position();
    float lx = x - o.x, lz = z - o.z;
    // A slightly wobbly coastline so the island is not a perfect disc.
    float ang = std::atan2(lz, lx);
    float coast = radius * (1 + 0.06f * std::sin(3 * ang) + 0.04f * std::sin(7 * ang + 1.3f));
    float d = std::sqrt(lx * lx + lz * lz);
    float land = smoothstep(coast, coast - beachWidth, d); // 1 inland, 0 at the waterline
    float h;
    // Beach: from 0.3 above the sea at the waterline up to the plateau.
    if (d <= coast) {
        h = seaLevel + 0.3f + (baseHeight - 0.3f - seaLevel) * land;
    } else {
        float out = smoothstep(coast, coast + 25, d);
        h = seaLevel + 0.3f + (seaFloor - seaLevel - 0.3f) * out;
    }
    float inland = smoothstep(coast - beachWidth * 0.5f, coast - beachWidth * 2.0f, d);
    h += noise * valueNoise(lx / 23.0f, lz / 23.0f) * inland;
    for (const auto& f : hills) h += f.height * bump(lx - f.x, lz - f.z, f.radius) * std::max(inland, 0.2f);
    for (const auto& f : lakes) h -= f.height * bump(lx - f.x, lz - f.z, f.radius);
    return h + o.y;
}

Color Terrain::colorAt(float x, float z, float h) const {
    (void)x;
    (void)z;
    float rel = h - seaLevel - gameObject().position().y;
    if (rel < 0.0f) return {0.55f, 0.5f, 0.35f, 1};   // wet sand, lake bed
    if (rel < 1.2f) return {0.86f, 0.8f, 0.56f, 1};   // beach
    if (rel < 7.0f) {
        float t = smoothstep(1.2f, 2.2f, rel);
        return {0.86f + (0.33f - 0.86f) * t, 0.8f + (0.58f - 0.8f) * t, 0.56f + (0.24f - 0.56f) * t, 1};
    }
    if (rel < 12.0f) return {0.36f, 0.5f, 0.27f, 1}; // upland grass
    return {0.5f, 0.48f, 0.45f, 1};                   // rock
}

void Terrain::awake() { world().physics().setTerrain(this); }

Terrain::~Terrain() {
    if (World* w = World::current(); w && w->physics().terrain() == this) w->physics().setTerrain(nullptr);
}

} // namespace cw
