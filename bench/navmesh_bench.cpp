// navmesh_bench.cpp — cost of the island's navigation mesh.
//
//   islandInput()        a 400 m x 400 m island: sea outside ~180 m, a few hills,
//                        a lake, 150 boxes (rocks, crates, huts) at fixed places
//   BM_NavMeshBuildIsland  building the whole mesh (done at island load)
//   BM_NavMeshPathAcross   one path from the west shore to the east shore
//   BM_NavMeshNearestPoint one snap of a point onto the mesh
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "engine/navmesh.h"

namespace {

using cw::NavBuildInput;
using cw::NavMesh;
using cw::Vec3;

float islandHeight(float x, float z) {
    const float dx = x - 200, dz = z - 200;
    const float d = std::sqrt(dx * dx + dz * dz);
    // Radial shelf: ~6 m inland, falling below the sea past 180 m.
    float h = 6.0f * (1.0f - (d / 180.0f) * (d / 180.0f));
    if (h < -2.0f) h = -2.0f;
    struct Bump {
        float x, z, r, h;
    };
    constexpr Bump bumps[] = {
        {140, 150, 35, 12}, {250, 260, 45, 14}, {200, 110, 25, 8},
        {110, 260, 30, 9},  {270, 150, 22, -9}, // the lake
    };
    for (const Bump& b : bumps) {
        const float bx = x - b.x, bz = z - b.z;
        h += b.h * std::exp(-(bx * bx + bz * bz) / (b.r * b.r));
    }
    h += 0.4f * std::sin(x * 0.11f) * std::cos(z * 0.13f); // uneven ground
    return std::fmin(h, 20.0f);
}

// Small fixed generator so every run places the same boxes.
struct Lcg {
    uint32_t state = 12345u;
    float next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
};

NavBuildInput islandInput() {
    NavBuildInput in;
    in.cellSize = 2;
    in.countX = in.countZ = 201;
    in.heights.resize(201 * 201);
    for (int iz = 0; iz < 201; ++iz)
        for (int ix = 0; ix < 201; ++ix)
            in.heights[iz * 201 + ix] = islandHeight(ix * 2.0f, iz * 2.0f);
    Lcg rng;
    while (in.obstacles.size() < 150) {
        const float a = rng.next() * 6.2831853f, r = std::sqrt(rng.next()) * 165.0f;
        const float x = 200 + r * std::cos(a), z = 200 + r * std::sin(a);
        const float ground = islandHeight(x, z);
        if (ground < in.waterLevel) continue;
        const Vec3 half{0.5f + rng.next() * 3.0f, 0.5f + rng.next() * 2.0f,
                        0.5f + rng.next() * 3.0f};
        in.obstacles.push_back(
            {{x, ground + half.y - 0.3f, z}, half, cw::Quat::euler(0, rng.next() * 360.0f, 0)});
    }
    return in;
}

const NavMesh& islandMesh() {
    static const std::unique_ptr<NavMesh> mesh = [] {
        std::string error;
        auto m = NavMesh::build(islandInput(), &error);
        if (!m) std::fprintf(stderr, "island navmesh failed: %s\n", error.c_str());
        return m;
    }();
    return *mesh;
}

void BM_NavMeshBuildIsland(benchmark::State& state) {
    const NavBuildInput in = islandInput();
    int polys = 0;
    for (auto _ : state) {
        std::string error;
        auto mesh = NavMesh::build(in, &error);
        if (!mesh) {
            state.SkipWithError(error.c_str());
            break;
        }
        polys = mesh->polygonCount();
        benchmark::DoNotOptimize(mesh);
    }
    state.counters["polygons"] = polys;
}
BENCHMARK(BM_NavMeshBuildIsland)->Unit(benchmark::kMillisecond);

void BM_NavMeshPathAcross(benchmark::State& state) {
    const NavMesh& mesh = islandMesh();
    const Vec3 west{40, islandHeight(40, 200), 200}, east{362, islandHeight(362, 205), 205};
    std::vector<Vec3> corners;
    corners.reserve(256);
    for (auto _ : state) {
        const bool ok = mesh.findPath(west, east, corners);
        benchmark::DoNotOptimize(ok);
    }
    state.counters["corners"] = static_cast<double>(corners.size());
    if (!corners.empty())
        state.counters["endGap"] = static_cast<double>(cw::distance(corners.back(), east));
}
BENCHMARK(BM_NavMeshPathAcross)->Unit(benchmark::kMicrosecond);

void BM_NavMeshNearestPoint(benchmark::State& state) {
    const NavMesh& mesh = islandMesh();
    for (auto _ : state)
        benchmark::DoNotOptimize(mesh.nearestPoint({203, 30, 197}));
}
BENCHMARK(BM_NavMeshNearestPoint)->Unit(benchmark::kMicrosecond);

} // namespace
