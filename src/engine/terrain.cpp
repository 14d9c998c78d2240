// terrain.cpp — the island height function and its ground colours.
//
//   coastAt        the coastline's distance from the centre in one direction:
//                  a wobbly circle, pushed out over every hill so a broad, low
//                  hill out at sea grows a headland that carries it
//   heightAt       sea floor, beach slope, plateau, noise, hills and lakes
//   colorAt        wet sand, beach (wider on some shores), grass, upland, rock
#include "engine/terrain.h"

#include "engine/object.h"
#include "engine/world.h"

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
    return 0.5f * (1 + std::cos(kPi * d / r));
}

// A smooth maximum: equal to max(a, b) once they differ by more than k, so
// coasts far from any hill keep exactly their old shape.
float smoothMax(float a, float b, float k) {
    float h = std::max(k - std::fabs(a - b), 0.0f) / k;
    return std::max(a, b) + h * h * k * 0.25f;
}

// Distance of the waterline from the centre along the direction `ang`
// (radians, atan2(z, x) in the terrain's own frame).
float coastAt(const Terrain& t, float ang) {
    // A slightly wobbly coastline so the island is not a perfect disc.
    float coast = t.radius * (1 + 0.06f * std::sin(3 * ang) + 0.04f * std::sin(7 * ang + 1.3f));
    // Hills stand on land: where the ray from the centre crosses a hill, the
    // coast lies at least half a beach beyond the hill's far side.
    float ux = std::cos(ang), uz = std::sin(ang);
    float k = std::max(t.beachWidth, 1.0f);
    for (const auto& f : t.hills) {
        float along = f.x * ux + f.z * uz;
        float disc = f.radius * f.radius - (f.x * f.x + f.z * f.z) + along * along;
        if (disc <= 0 || along + f.radius <= 0) continue;
        float far = along + std::sqrt(disc) + t.beachWidth * 0.5f;
        coast = smoothMax(coast, far, k);
    }
    return coast;
}

} // namespace

float Terrain::heightAt(float x, float z) const {
    Vec3 o = gameObject().position();
    float lx = x - o.x, lz = z - o.z;
    float ang = std::atan2(lz, lx);
    float coast = coastAt(*this, ang);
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
    Vec3 o = gameObject().position();
    float lx = x - o.x, lz = z - o.z;
    float rel = h - seaLevel - o.y;
    const Color wet{0.55f, 0.5f, 0.35f, 1}, sand{0.86f, 0.8f, 0.56f, 1}, grass{0.33f, 0.58f, 0.24f, 1};
    auto mix = [](Color a, Color b, float t) {
        return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
    };
    if (rel < 0.0f) return wet; // wet sand, lake bed
    if (rel < 7.0f) {
        // Sand up the slope, and on two opposite shores (the south and the
        // north) a wide flat beach before the grass.
        float ang = std::atan2(lz, lx);
        float fromCoast = coastAt(*this, ang) - std::sqrt(lx * lx + lz * lz);
        float wide = beachWidth * (1.0f + 1.7f * (0.5f + 0.5f * std::sin(2 * ang + 4.43f)));
        float byHeight = smoothstep(1.2f, 2.2f, rel);
        float byShore = smoothstep(wide - 4.0f, wide + 8.0f, fromCoast);
        float uphill = smoothstep(baseHeight + 0.9f, baseHeight + 2.0f, rel);
        float t = std::max(uphill, byHeight * byShore);
        return mix(sand, grass, t);
    }
    if (rel < 12.0f) return {0.36f, 0.5f, 0.27f, 1}; // upland grass
    return {0.5f, 0.48f, 0.45f, 1};                   // rock
}

void Terrain::awake() { world().physics().setTerrain(this); }

Terrain::~Terrain() {
    if (World* w = World::current(); w && w->physics().terrain() == this) w->physics().setTerrain(nullptr);
}

} // namespace cw
