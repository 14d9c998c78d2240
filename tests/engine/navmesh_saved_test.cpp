// navmesh_saved_test.cpp — a navigation mesh kept as bytes and loaded again.
//
//   A loaded mesh answers every path query exactly as the built one does.
//   Bytes for another input are refused as such; damaged bytes of every kind
//   (cut short, flipped, counts and indices changed with a valid checksum) are
//   refused with a reason and never crash.
#include "engine/navmesh.h"

#include <DetourNavMesh.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>

namespace cw {
namespace {

// Two hills, a lake and a few boxes on 200 m: several tiles, links between them.
NavBuildInput island() {
    NavBuildInput in;
    in.cellSize = 2;
    // 101 samples 2 m apart span 200 m, from 0 to 200 on both axes.
    in.countX = in.countZ = 101;
    in.heights.resize(101 * 101);
    for (int iz = 0; iz < 101; ++iz)
        for (int ix = 0; ix < 101; ++ix) {
            const float x = float(ix) * 2, z = float(iz) * 2;
            const float lake = std::hypot(x - 140, z - 60) < 20 ? -3.0f : 0.0f;
            // Rows run along x, so sample (ix, iz) sits at iz * 101 + ix. The hill adds 4 m at
            // (60, 120) and fades with distance; the lake cuts 3 m straight down within 20 m of
            // (140, 60), leaving its floor near 1 - 3 = -2.
            in.heights[size_t(iz) * 101 + size_t(ix)] =
                1 + 4 * std::exp(-(std::pow(x - 60, 2.0f) + std::pow(z - 120, 2.0f)) / 400) + lake;
        }
    in.obstacles.push_back({{50, 1, 50}, {4, 2, 1}, Quat::angleAxis(30, {0, 1, 0})});
    in.obstacles.push_back({{100, 1, 150}, {6, 3, 6}, Quat::identity()});
    in.obstacles.push_back({{30, 1, 170}, {1, 1, 12}, Quat::identity()});
    return in;
}

// The members initialise in the order they are declared, and each needs the ones above it: the key
// and the mesh come from the input, the bytes from the mesh and the key. A failed build leaves the
// bytes empty, which the tests check before using them.
struct Saved : ::testing::Test {
    NavBuildInput in = island();
    uint64_t key = NavMesh::inputKey(in);
    std::unique_ptr<NavMesh> built = NavMesh::build(in, nullptr);
    std::vector<uint8_t> bytes = built ? built->save(key) : std::vector<uint8_t>{};

    // Rewrites the trailing checksum so that only the deeper checks can refuse.
    static void reseal(std::vector<uint8_t>& b) {
        // This is 64-bit FNV-1a over everything but the last 8 bytes, where the result is stored.
        // The buffer must hold at least 8 bytes, or the offset for the copy would wrap around; the
        // case that empties it is therefore not resealed.
        uint64_t h = 14695981039346656037ull;
        for (size_t i = 0; i + 8 < b.size(); ++i) h = (h ^ b[i]) * 1099511628211ull;
        std::memcpy(b.data() + b.size() - 8, &h, 8);
    }
    // Offset of the first tile's data: magic, format, key, tile count, size.
    static constexpr size_t kFirstTile = 8 + 4 + 8 + 4 + 4;
};

TEST_F(Saved, LoadedMeshFindsTheSamePathsAsTheBuiltOne) {
    ASSERT_NE(built, nullptr);
    std::string error;
    auto loaded = NavMesh::load(in, key, bytes, &error);
    ASSERT_NE(loaded, nullptr) << error;
    EXPECT_EQ(loaded->polygonCount(), built->polygonCount());
    EXPECT_EQ(loaded->save(key), bytes) << "saving a loaded mesh gives the same bytes";
    std::mt19937 rng(3);
    // The range reaches 10 m past the ground on each side, so some queries can start or end off
    // the mesh, and both meshes must then agree on the outcome as well. The fixed seed repeats the
    // same 300 queries on every run.
    std::uniform_real_distribution<float> u(-10, 210);
    std::vector<Vec3> a, b;
    for (int i = 0; i < 300; ++i) {
        const Vec3 s{u(rng), 2, u(rng)}, e{u(rng), 2, u(rng)};
        const bool okA = built->findPath(s, e, a), okB = loaded->findPath(s, e, b);
        ASSERT_EQ(okA, okB) << i;
        ASSERT_EQ(a.size(), b.size()) << i;
        for (size_t k = 0; k < a.size(); ++k) {
            // Exact equality is meant: the loaded mesh must give the very same floats, not merely
            // close ones.
            EXPECT_EQ(a[k].x, b[k].x);
            EXPECT_EQ(a[k].y, b[k].y);
            EXPECT_EQ(a[k].z, b[k].z);
        }
    }
}

TEST_F(Saved, KeyFollowsEveryInput) {
    const std::vector<std::function<void(NavBuildInput&)>> changes = {
        [](NavBuildInput& i) { i.heights[500] += 0.01f; },
        [](NavBuildInput& i) { i.obstacles[1].center.x += 0.5f; },
        [](NavBuildInput& i) { i.obstacles.pop_back(); },
        [](NavBuildInput& i) { i.waterLevel += 0.1f; },
        [](NavBuildInput& i) { i.agentRadius = 0.6f; },
        [](NavBuildInput& i) { i.originX = 1; },
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        // A fresh copy each time keeps the changes apart, so each one has to move the key on its
        // own.
        NavBuildInput other = in;
        changes[i](other);
        const uint64_t otherKey = NavMesh::inputKey(other);
        EXPECT_NE(otherKey, key) << i;
        std::string why;
        // Input and key agree with each other here; only the key stored in the bytes is the old
        // one. The refusal must carry the dedicated reason, which tells a stale file from a
        // damaged one.
        EXPECT_EQ(NavMesh::load(other, otherKey, bytes, &why), nullptr) << i;
        EXPECT_EQ(why, NavMesh::kOtherInput) << i;
    }
}

struct Damage {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> apply;
    bool resealed; // checksum made right again: the structural checks must refuse
};

class SavedDamaged : public Saved, public ::testing::WithParamInterface<Damage> {};

TEST_P(SavedDamaged, IsRefusedWithAReason) {
    ASSERT_FALSE(bytes.empty());
    // The damage goes into a copy, and resealing comes last: a checksum computed before the change
    // would no longer match, and the deeper checks would not be what refuses the bytes.
    std::vector<uint8_t> b = bytes;
    GetParam().apply(b);
    if (GetParam().resealed) reseal(b);
    std::string why;
    EXPECT_EQ(NavMesh::load(in, key, b, &why), nullptr);
    EXPECT_FALSE(why.empty());
    // Damage must not pass for other input, even in the zeroed case, where the stored key is wiped
    // as well.
    EXPECT_NE(why, NavMesh::kOtherInput);
}

// Overwrites a field of the first tile's header.
template <class T> std::function<void(std::vector<uint8_t>&)> header(size_t offset, T value) {
    // Capturing by copy keeps offset and value alive after this function returns. The number of
    // bytes written follows the argument's type, so it has to match the field: the plain int
    // arguments below fit the int fields of dtMeshHeader.
    return [=](std::vector<uint8_t>& b) { std::memcpy(b.data() + Saved::kFirstTile + offset, &value, sizeof value); };
}

// Cases marked true get a valid checksum again after the edit. TrailingBytes inserts its 16 zeros
// before the last 8 bytes, so the checksum still ends the buffer. The names become part of the
// test names and must stay unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SavedDamaged,
    ::testing::Values(
        Damage{"Empty", [](std::vector<uint8_t>& b) { b.clear(); }, false},
        Damage{"CutShort", [](std::vector<uint8_t>& b) { b.resize(b.size() / 2); }, false},
        Damage{"CutShortResealed", [](std::vector<uint8_t>& b) { b.resize(b.size() / 2); }, true},
        Damage{"OneBitFlipped", [](std::vector<uint8_t>& b) { b[b.size() / 3] ^= 4; }, false},
        Damage{"Zeroed", [](std::vector<uint8_t>& b) { std::fill(b.begin(), b.end(), 0); }, false},
        Damage{"TrailingBytes", [](std::vector<uint8_t>& b) { b.insert(b.end() - 8, 16, 0); }, true},
        Damage{"TileSizeTooLarge",
               [](std::vector<uint8_t>& b) {
                   const uint32_t huge = 0x7fffffff;
                   // The tile's size is the 4 bytes just before its data, at offset 28 - 4 = 24.
                   std::memcpy(b.data() + Saved::kFirstTile - 4, &huge, 4);
               },
               true},
        Damage{"TileCountTooLarge",
               [](std::vector<uint8_t>& b) {
                   const uint32_t many = 100000;
                   // Offset 20 is the tile count, after 8 bytes of magic, 4 of format and 8 of
                   // key.
                   std::memcpy(b.data() + 20, &many, 4);
               },
               true},
        Damage{"PolygonCount", header(offsetof(dtMeshHeader, polyCount), 1 << 20), true},
        Damage{"NegativeVertexCount", header(offsetof(dtMeshHeader, vertCount), -5), true},
        Damage{"TileMovedOutside", header(offsetof(dtMeshHeader, x), 99), true},
        Damage{"WrongMagic", header(offsetof(dtMeshHeader, magic), 0x12345678), true},
        Damage{"PolygonVertexIndex",
               [](std::vector<uint8_t>& b) {
                   dtMeshHeader h;
                   std::memcpy(&h, b.data() + Saved::kFirstTile, sizeof h);
                   // Detour lays out a tile as header, vertices, then polygons, with each part
                   // rounded up to 4 bytes. A vertex is three floats, so 10 vertices would put the
                   // polygons 120 bytes after the header.
                   const size_t polys = Saved::kFirstTile + ((sizeof(dtMeshHeader) + 3) & ~size_t(3)) +
                                        ((sizeof(float) * 3 * size_t(h.vertCount) + 3) & ~size_t(3));
                   const unsigned short bad = 0xfff0;
                   // This overwrites the first vertex index of the first polygon with 65520, while
                   // the counts in the header stay as they were.
                   std::memcpy(b.data() + polys + offsetof(dtPoly, verts), &bad, sizeof bad);
               },
               true}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

} // namespace
} // namespace cw
