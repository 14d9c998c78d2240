// navmesh.cpp — builds the island's walkable mesh with Recast and answers path
// queries with Detour.
//
//   succeeded(), nearestPoly()  the Recast/Detour calls whose form changed between
//                       the releases we build with (older in the WebAssembly build)
//   validate()          rejects inputs the build cannot make sense of
//   PreparedObstacle    a box turned into "which heights does it fill in this column"
//   rasterizeTerrain()  the height grid of one tile as walkable/steep triangles
//   rasterizeObstacles() the boxes of one tile as solid, never-walkable columns
//   clearUnderwater()   sea and lake floor made unwalkable
//   buildTile()         one tile: heightfield → regions → polygons → Detour tile data
//   NavMesh::build      the tiled build of the whole island
//   NavMesh::findPath   start/end snapping, straight line or A* over polygons,
//                       string pulling, then cutting corners the agent can see past
//
// The island is cut into square tiles so every tile stays far inside Detour's
// 16-bit vertex indices however big the island gets, and so the watershed
// partition works on small grids.
#include "engine/navmesh.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <DetourNode.h>
#include <Recast.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

namespace cw {

namespace {

// Older Recast rasterizers return nothing (a failure is only logged to the
// context); newer ones say whether the heightfield took the spans.
template <class Call> bool succeeded(Call&& call) {
    if constexpr (std::is_void_v<decltype(call())>) {
        call();
        return true;
    } else {
        return call();
    }
}

// Older Detour does not say whether the point lies over the polygon it found;
// the polygon's own closest-point query does, as newer Detour works it out.
template <class Query>
dtStatus nearestPoly(const Query& q, const float* p, const float* ext, const dtQueryFilter* filter,
                     dtPolyRef* ref, float* pt, bool* over) {
    if constexpr (requires { q.findNearestPoly(p, ext, filter, ref, pt, over); }) {
        return q.findNearestPoly(p, ext, filter, ref, pt, over);
    } else {
        *over = false;
        const dtStatus st = q.findNearestPoly(p, ext, filter, ref, pt);
        if (dtStatusSucceed(st) && *ref) {
            float closest[3];
            (void)q.closestPointOnPoly(*ref, p, closest, over);
        }
        return st;
    }
}

// Voxel sizes. Half a metre across matches the usual agent radius, so erosion
// is one whole cell and a 400 m island stays around 0.7 M columns; 0.2 m up
// resolves the 0.6 m step limit into three cells.
constexpr float kVoxelSize = 0.5f;
constexpr float kVoxelHeight = 0.2f;
constexpr int kTileCells = 128; // 64 m tiles
// The heightfield reaches this far above an agent standing on the highest
// ground; box parts higher up cannot be in anyone's way and are clipped.
constexpr float kHeadroom = 4.0f;

constexpr int kMaxPathPolys = 2048;
constexpr int kMaxCorners = 256;
constexpr int kMaxQueryNodes = 8192;
constexpr unsigned short kWalkFlag = 1;

// Search box for snapping a path start: an agent pressed against a wall stands
// up to its radius (plus voxel rounding) outside the eroded mesh.
constexpr float kStartSearchHorizontal = 2.0f;
// How far past a path corner a straightening ray starts (see clearFromCorner).
constexpr float kCornerNudge = 0.05f;

// Recast reports failures through its context; keep the last error line.
class BuildContext final : public rcContext {
  public:
    BuildContext() : rcContext(true) { enableTimer(false); }
    std::string lastError;

  protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR) lastError.assign(msg, static_cast<size_t>(std::max(len, 0)));
    }
};

struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDeleter {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
struct NavMeshDeleter {
    void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
};
struct QueryDeleter {
    void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
};

bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

std::string validate(const NavBuildInput& in, bool withHeights) {
    if (in.countX < 2 || in.countZ < 2)
        return "height grid must be at least 2 x 2 samples (got " + std::to_string(in.countX) +
               " x " + std::to_string(in.countZ) + ")";
    const size_t expected = static_cast<size_t>(in.countX) * static_cast<size_t>(in.countZ);
    if (withHeights && in.heights.size() != expected)
        return "height grid has " + std::to_string(in.heights.size()) + " samples, expected " +
               std::to_string(expected);
    if (!(in.cellSize > 0) || !std::isfinite(in.cellSize)) return "grid cell size must be positive";
    if (!std::isfinite(in.originX) || !std::isfinite(in.originZ) || !std::isfinite(in.waterLevel))
        return "grid origin and water level must be finite";
    for (float h : in.heights)
        if (!std::isfinite(h)) return "height grid contains a non-finite height";
    if (!(in.agentRadius > 0) || !(in.agentHeight > 0) || !(in.agentMaxClimb >= 0) ||
        !std::isfinite(in.agentRadius) || !std::isfinite(in.agentHeight) ||
        !std::isfinite(in.agentMaxClimb))
        return "agent radius and height must be positive and climb not negative";
    if (in.agentRadius / kVoxelSize > 200) return "agent radius is too large";
    if (!(in.agentMaxSlope > 0 && in.agentMaxSlope < 90))
        return "agent slope limit must be within (0, 90) degrees";
    for (size_t i = 0; i < in.obstacles.size(); ++i) {
        const NavObstacle& o = in.obstacles[i];
        const Quat& q = o.rotation;
        if (!finite(o.center) || !finite(o.halfExtents) || o.halfExtents.x < 0 ||
            o.halfExtents.y < 0 || o.halfExtents.z < 0 || !std::isfinite(q.x + q.y + q.z + q.w) ||
            q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w < 1e-6f)
            return "obstacle " + std::to_string(i) + " has a bad centre, size or rotation";
    }
    return {};
}

// The heights of the terrain grid around a world point, for deciding whether a
// box stands on the ground there.
struct GroundRange {
    float lo, hi;
};
GroundRange groundAround(const NavBuildInput& in, float x, float z) {
    const float fx = (x - in.originX) / in.cellSize, fz = (z - in.originZ) / in.cellSize;
    const int x0 = std::clamp(static_cast<int>(std::floor(fx)), 0, in.countX - 1);
    const int z0 = std::clamp(static_cast<int>(std::floor(fz)), 0, in.countZ - 1);
    const int x1 = std::min(x0 + 1, in.countX - 1), z1 = std::min(z0 + 1, in.countZ - 1);
    const float a = in.heights[static_cast<size_t>(z0) * in.countX + x0];
    const float b = in.heights[static_cast<size_t>(z0) * in.countX + x1];
    const float c = in.heights[static_cast<size_t>(z1) * in.countX + x0];
    const float d = in.heights[static_cast<size_t>(z1) * in.countX + x1];
    return {std::min({a, b, c, d}), std::max({a, b, c, d})};
}

struct PreparedObstacle {
    Vec3 center;
    Vec3 half; // local half extents, x and z grown by half a voxel (see prepare)
    Quat toLocal;
    Vec3 upLocal; // world +y in box axes
    float minX, maxX, minZ, maxZ;

    // The heights the box fills on the vertical line through (x, z), if any.
    bool column(float x, float z, float& ylo, float& yhi) const {
        const Vec3 o = toLocal.rotate(Vec3{x - center.x, -center.y, z - center.z});
        const float org[3] = {o.x, o.y, o.z}, dir[3] = {upLocal.x, upLocal.y, upLocal.z};
        const float h[3] = {half.x, half.y, half.z};
        float tmin = -std::numeric_limits<float>::infinity(),
              tmax = std::numeric_limits<float>::infinity();
        for (int i = 0; i < 3; ++i) {
            if (std::fabs(dir[i]) < 1e-6f) {
                if (std::fabs(org[i]) > h[i]) return false;
                continue;
            }
            float t1 = (-h[i] - org[i]) / dir[i], t2 = (h[i] - org[i]) / dir[i];
            if (t1 > t2) std::swap(t1, t2);
            tmin = std::max(tmin, t1);
            tmax = std::min(tmax, t2);
            if (tmin > tmax) return false;
        }
        ylo = tmin;
        yhi = tmax;
        return true;
    }
};

// Columns are tested at voxel centres; growing the box by half a voxel along its
// horizontal axes makes every voxel the box touches count, so a thin wall cannot
// slip between two centres.
PreparedObstacle prepare(const NavObstacle& o) {
    PreparedObstacle p;
    p.center = o.center;
    p.half = {o.halfExtents.x + 0.5f * kVoxelSize, o.halfExtents.y,
              o.halfExtents.z + 0.5f * kVoxelSize};
    const Quat q = o.rotation.normalized();
    p.toLocal = q.conjugate();
    p.upLocal = p.toLocal.rotate({0, 1, 0});
    p.minX = p.minZ = std::numeric_limits<float>::infinity();
    p.maxX = p.maxZ = -std::numeric_limits<float>::infinity();
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner{(i & 1) ? p.half.x : -p.half.x, (i & 2) ? p.half.y : -p.half.y,
                          (i & 4) ? p.half.z : -p.half.z};
        const Vec3 w = o.center + q.rotate(corner);
        p.minX = std::min(p.minX, w.x);
        p.maxX = std::max(p.maxX, w.x);
        p.minZ = std::min(p.minZ, w.z);
        p.maxZ = std::max(p.maxZ, w.z);
    }
    return p;
}

struct Settings {
    float minY = 0, maxY = 0;
    int walkableHeight = 0, walkableClimb = 0, walkableRadius = 0, border = 0;
    float tileWorld = 0;
};

struct Scratch {
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
};

// The steps of a tile's build stay functions of their own (noinline): the
// WebAssembly runner starts on baseline code and swaps in optimised code only
// on a function's next call, so a loop over every tile folded into one call
// would run the whole build on the baseline code.
#define CW_OWN_CALL [[gnu::noinline]]

CW_OWN_CALL bool rasterizeTerrain(const NavBuildInput& in, const Settings& s, rcHeightfield& hf,
                                  Scratch& sc, BuildContext& ctx) {
    const float maxX = hf.bmax[0], maxZ = hf.bmax[2];
    const int ix0 = std::clamp(
        static_cast<int>(std::floor((hf.bmin[0] - in.originX) / in.cellSize)), 0, in.countX - 1);
    const int iz0 = std::clamp(
        static_cast<int>(std::floor((hf.bmin[2] - in.originZ) / in.cellSize)), 0, in.countZ - 1);
    const int ix1 = std::clamp(static_cast<int>(std::ceil((maxX - in.originX) / in.cellSize)), 0,
                               in.countX - 1);
    const int iz1 = std::clamp(static_cast<int>(std::ceil((maxZ - in.originZ) / in.cellSize)), 0,
                               in.countZ - 1);
    if (ix1 <= ix0 || iz1 <= iz0) return true;
    const int nx = ix1 - ix0 + 1, nz = iz1 - iz0 + 1;
    sc.verts.clear();
    for (int iz = iz0; iz <= iz1; ++iz)
        for (int ix = ix0; ix <= ix1; ++ix) {
            sc.verts.push_back(in.originX + ix * in.cellSize);
            sc.verts.push_back(in.heights[static_cast<size_t>(iz) * in.countX + ix]);
            sc.verts.push_back(in.originZ + iz * in.cellSize);
        }
    sc.tris.clear();
    // Wound so the face normal points up (+y), which is what the slope test reads.
    for (int z = 0; z + 1 < nz; ++z)
        for (int x = 0; x + 1 < nx; ++x) {
            const int a = z * nx + x, b = a + 1, c = a + nx, d = c + 1;
            sc.tris.insert(sc.tris.end(), {a, c, b, b, c, d});
        }
    const int nt = static_cast<int>(sc.tris.size() / 3);
    sc.areas.assign(static_cast<size_t>(nt), RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, in.agentMaxSlope, sc.verts.data(), nx * nz, sc.tris.data(), nt,
                            sc.areas.data());
    return succeeded([&] {
        return rcRasterizeTriangles(&ctx, sc.verts.data(), nx * nz, sc.tris.data(), sc.areas.data(),
                                    nt, hf, s.walkableClimb);
    });
}

// Boxes go in after the ground: Recast keeps the walkable flag of a merged span
// when the new span's top is within a step of the old one, so the order decides
// who wins. A box standing on the ground is filled at least a step and a bit
// above the ground so even a low crate is walked around, never over.
CW_OWN_CALL bool rasterizeObstacle(const NavBuildInput& in, const Settings& s,
                                   const PreparedObstacle& o, rcHeightfield& hf, BuildContext& ctx) {
    const float cs = hf.cs, ch = hf.ch;
    const float stepOver = in.agentMaxClimb + 2 * ch;
    const int x0 = std::max(0, static_cast<int>(std::floor((o.minX - hf.bmin[0]) / cs)));
    const int x1 =
        std::min(hf.width - 1, static_cast<int>(std::floor((o.maxX - hf.bmin[0]) / cs)));
    const int z0 = std::max(0, static_cast<int>(std::floor((o.minZ - hf.bmin[2]) / cs)));
    const int z1 =
        std::min(hf.height - 1, static_cast<int>(std::floor((o.maxZ - hf.bmin[2]) / cs)));
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            const float wx = hf.bmin[0] + (x + 0.5f) * cs, wz = hf.bmin[2] + (z + 0.5f) * cs;
            float ylo = 0, yhi = 0;
            if (!o.column(wx, wz, ylo, yhi)) continue;
            const GroundRange g = groundAround(in, wx, wz);
            if (yhi > g.lo && ylo < g.hi + in.agentHeight) yhi = std::max(yhi, g.hi + stepOver);
            ylo = std::max(ylo, s.minY);
            yhi = std::min(yhi, s.maxY);
            if (yhi <= ylo) continue;
            const int smin = std::clamp(static_cast<int>(std::floor((ylo - hf.bmin[1]) / ch)),
                                        0, RC_SPAN_MAX_HEIGHT - 1);
            const int smax = std::clamp(static_cast<int>(std::ceil((yhi - hf.bmin[1]) / ch)),
                                        smin + 1, RC_SPAN_MAX_HEIGHT);
            if (!succeeded([&] {
                    return rcAddSpan(&ctx, hf, x, z, static_cast<unsigned short>(smin),
                                     static_cast<unsigned short>(smax), RC_NULL_AREA,
                                     s.walkableClimb);
                }))
                return false;
        }
    return true;
}

bool rasterizeObstacles(const NavBuildInput& in, const Settings& s,
                        const std::vector<PreparedObstacle>& obstacles, rcHeightfield& hf,
                        BuildContext& ctx) {
    for (const PreparedObstacle& o : obstacles) {
        if (o.maxX < hf.bmin[0] || o.minX > hf.bmax[0] || o.maxZ < hf.bmin[2] ||
            o.minZ > hf.bmax[2])
            continue;
        if (!rasterizeObstacle(in, s, o, hf, ctx)) return false;
    }
    return true;
}

CW_OWN_CALL void clearUnderwater(rcHeightfield& hf, float waterLevel) {
    for (int i = 0; i < hf.width * hf.height; ++i)
        for (rcSpan* sp = hf.spans[i]; sp; sp = sp->next)
            if (hf.bmin[1] + sp->smax * hf.ch < waterLevel) sp->area = RC_NULL_AREA;
}

// Builds one tile and hands it to the Detour mesh. Returns an error line, or
// empty on success (a tile without walkable ground simply adds nothing).
CW_OWN_CALL std::string buildTile(const NavBuildInput& in, const Settings& s,
                      const std::vector<PreparedObstacle>& obstacles, int tx, int tz,
                      int maxTilePolys, dtNavMesh& nav, Scratch& sc, BuildContext& ctx,
                      int& polys, std::vector<std::vector<unsigned char>>& kept) {
    const float cs = kVoxelSize, ch = kVoxelHeight;
    const int size = kTileCells + 2 * s.border;
    const float tileMin[3] = {in.originX + tx * s.tileWorld, s.minY, in.originZ + tz * s.tileWorld};
    const float bmin[3] = {tileMin[0] - s.border * cs, s.minY, tileMin[2] - s.border * cs};
    const float bmax[3] = {tileMin[0] + s.tileWorld + s.border * cs, s.maxY,
                           tileMin[2] + s.tileWorld + s.border * cs};
    auto fail = [&](const char* stage) {
        std::string line = "navmesh tile " + std::to_string(tx) + "," + std::to_string(tz) + ": " +
                           stage + " failed";
        if (!ctx.lastError.empty()) line += " (" + ctx.lastError + ")";
        return line;
    };

    std::unique_ptr<rcHeightfield, HeightfieldDeleter> hf(rcAllocHeightfield());
    if (!hf || !rcCreateHeightfield(&ctx, *hf, size, size, bmin, bmax, cs, ch))
        return fail("heightfield");
    if (!rasterizeTerrain(in, s, *hf, sc, ctx)) return fail("terrain rasterization");
    if (!rasterizeObstacles(in, s, obstacles, *hf, ctx)) return fail("obstacle rasterization");
    rcFilterLowHangingWalkableObstacles(&ctx, s.walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, s.walkableHeight, s.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, s.walkableHeight, *hf);
    clearUnderwater(*hf, in.waterLevel);

    std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, s.walkableHeight, s.walkableClimb, *hf, *chf))
        return fail("compact heightfield");
    hf.reset();
    if (chf->spanCount == 0) return {};
    if (s.walkableRadius > 0 && !rcErodeWalkableArea(&ctx, s.walkableRadius, *chf))
        return fail("erosion");
    if (!rcBuildDistanceField(&ctx, *chf)) return fail("distance field");
    // Islands smaller than ~4 m² are dropped; regions below ~25 m² merge into neighbours.
    if (!rcBuildRegions(&ctx, *chf, s.border, 4 * 4, 10 * 10)) return fail("regions");

    std::unique_ptr<rcContourSet, ContourDeleter> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, 1.0f, static_cast<int>(12.0f / cs), *cset))
        return fail("contours");
    if (cset->nconts == 0) return {};
    std::unique_ptr<rcPolyMesh, PolyMeshDeleter> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, DT_VERTS_PER_POLYGON, *pmesh))
        return fail("polygon mesh");
    if (pmesh->npolys == 0) return {};
    if (pmesh->nverts >= 0xffff) return fail("vertex limit");
    if (pmesh->npolys > maxTilePolys) return fail("polygon limit");
    std::unique_ptr<rcPolyMeshDetail, DetailDeleter> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cs * 4, ch * 1.5f, *dmesh))
        return fail("detail mesh");
    chf.reset();
    cset.reset();

    for (int i = 0; i < pmesh->npolys; ++i)
        pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    dtNavMeshCreateParams p{};
    p.verts = pmesh->verts;
    p.vertCount = pmesh->nverts;
    p.polys = pmesh->polys;
    p.polyAreas = pmesh->areas;
    p.polyFlags = pmesh->flags;
    p.polyCount = pmesh->npolys;
    p.nvp = pmesh->nvp;
    p.detailMeshes = dmesh->meshes;
    p.detailVerts = dmesh->verts;
    p.detailVertsCount = dmesh->nverts;
    p.detailTris = dmesh->tris;
    p.detailTriCount = dmesh->ntris;
    p.walkableHeight = in.agentHeight;
    p.walkableRadius = in.agentRadius;
    p.walkableClimb = in.agentMaxClimb;
    p.tileX = tx;
    p.tileY = tz;
    p.tileLayer = 0;
    rcVcopy(p.bmin, pmesh->bmin);
    rcVcopy(p.bmax, pmesh->bmax);
    p.cs = cs;
    p.ch = ch;
    p.buildBvTree = true;

    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&p, &data, &dataSize)) return fail("Detour tile data");
    // As made, before Detour links it into the mesh: what a later start loads.
    kept.emplace_back(data, data + dataSize);
    if (dtStatusFailed(nav.addTile(data, dataSize, DT_TILE_FREE_DATA, 0, nullptr))) {
        dtFree(data);
        return fail("adding the Detour tile");
    }
    polys += pmesh->npolys;
    return {};
}

int bitsFor(int count) {
    int bits = 0;
    while ((1 << bits) < count)
        ++bits;
    return bits;
}

void toArray(Vec3 v, float out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

} // namespace

struct NavMesh::Impl {
    std::unique_ptr<dtNavMesh, NavMeshDeleter> nav;
    std::vector<std::vector<unsigned char>> tiles; // each tile's data as made, for save()
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query;
    dtQueryFilter filter;
    int polygons = 0;
    float startExtents[3] = {};
    float boundsMin[3] = {}, boundsMax[3] = {};
    float heightRange[2] = {}; // the terrain's lowest and highest, saved for a load
    // Query working memory, reused by every call.
    std::array<dtPolyRef, kMaxPathPolys> path{};
    std::array<float, kMaxCorners * 3> straight{};
    std::array<dtPolyRef, kMaxPathPolys> rayPath{};

    // Among the polygons the last search reached, the one closest to `goal`;
    // the point on it goes to `out` (which may alias goal).
    dtPolyRef closestReached(const float goal[3], float out[3]) const {
        const dtNodePool* pool = query->getNodePool();
        dtPolyRef best = 0;
        float bestDist = FLT_MAX, bestPt[3] = {goal[0], goal[1], goal[2]};
        for (int i = 1; i <= pool->getNodeCount(); ++i) {
            const dtNode* node = pool->getNodeAtIdx(static_cast<unsigned>(i));
            float pt[3];
            if (!node || node->id == 0 ||
                dtStatusFailed(query->closestPointOnPoly(node->id, goal, pt, nullptr)))
                continue;
            if (const float d = dtVdistSqr(pt, goal); d < bestDist) {
                bestDist = d;
                best = node->id;
                dtVcopy(bestPt, pt);
            }
        }
        dtVcopy(out, bestPt);
        return best;
    }

    // True when the straight line from `from` (on polygon ref) to `to` stays on
    // the mesh; the polygons it crosses go to visited/visitedCount when asked.
    bool clearLine(dtPolyRef ref, const float from[3], const float to[3], dtPolyRef* visited,
                   int* visitedCount) const {
        float t = 0, normal[3];
        int count = 0;
        const dtStatus st =
            query->raycast(ref, from, to, &filter, &t, normal, visited, &count, kMaxPathPolys);
        if (visitedCount) *visitedCount = count;
        return dtStatusSucceed(st) && !dtStatusDetail(st, DT_BUFFER_TOO_SMALL) && t == FLT_MAX &&
               count > 0;
    }

    // clearLine from a path corner. A corner is a polygon vertex shared by a fan
    // of polygons and a ray only works from the one it heads into, so start a
    // few centimetres along the way, on whatever polygon lies there.
    bool clearFromCorner(const float from[3], const float to[3]) {
        const float dx = to[0] - from[0], dz = to[2] - from[2];
        const float len = std::sqrt(dx * dx + dz * dz);
        if (len < 1e-3f) return true;
        const float t = std::min(kCornerNudge, 0.5f * len) / len;
        const float p[3] = {from[0] + dx * t, from[1] + (to[1] - from[1]) * t, from[2] + dz * t};
        const float ext[3] = {kCornerNudge, startExtents[1], kCornerNudge};
        dtPolyRef ref = 0;
        float onMesh[3];
        bool over = false;
        if (dtStatusFailed(nearestPoly(*query, p, ext, &filter, &ref, onMesh, &over)) || ref == 0 ||
            !over)
            return false;
        return clearLine(ref, onMesh, to, rayPath.data(), nullptr);
    }

    // Nearest polygon to p within the given half extents; the point is snapped onto it.
    bool snap(const float p[3], const float ext[3], dtPolyRef& ref, float out[3]) const {
        ref = 0;
        return dtStatusSucceed(query->findNearestPoly(p, ext, &filter, &ref, out)) && ref != 0;
    }

    // Nearest polygon to p anywhere: widens the search box until it covers the
    // whole mesh, so a goal far out at sea still gets a point on the shore.
    bool snapAnywhere(const float p[3], dtPolyRef& ref, float out[3]) const {
        float ext[3] = {8, 20, 8};
        if (snap(p, ext, ref, out)) return true;
        float reach = 0;
        for (int i = 0; i < 3; ++i)
            reach =
                std::max({reach, std::fabs(p[i] - boundsMin[i]), std::fabs(p[i] - boundsMax[i])});
        for (float h = 32;; h *= 4) {
            const float e = std::min(h, reach);
            ext[0] = ext[2] = e;
            ext[1] = std::max(e, 20.0f);
            if (snap(p, ext, ref, out)) return true;
            if (e >= reach) return false;
        }
    }
};

NavMesh::NavMesh(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
NavMesh::~NavMesh() = default;

// What every mesh of one input shares, worked out from the input alone: the
// voxel settings and Detour's tile layout. A build and a load both start here.
struct NavMesh::Layout {
    float lowest = 0, highest = 0; // of the terrain's heights
    Settings s;
    dtNavMeshParams np{};
    int tilesX = 0, tilesZ = 0;
    float worldW = 0, worldD = 0;
};

std::string NavMesh::planLayout(const NavBuildInput& in, Layout& l, const float* range) {
    if (std::string bad = validate(in, !range); !bad.empty()) return "navmesh: " + bad;
    Settings& s = l.s;
    if (range) {
        l.lowest = range[0], l.highest = range[1];
    } else {
        const auto [lo, hi] = std::minmax_element(in.heights.begin(), in.heights.end());
        l.lowest = *lo, l.highest = *hi;
    }
    s.minY = l.lowest - 1.0f;
    s.maxY = l.highest + in.agentHeight + kHeadroom;
    if ((s.maxY - s.minY) / kVoxelHeight >= RC_SPAN_MAX_HEIGHT)
        return "navmesh: terrain height range is too large to voxelise";
    // Small epsilons so 0.6 / 0.2 counts as three steps, not 2.9999.
    s.walkableHeight =
        std::max(3, static_cast<int>(std::ceil(in.agentHeight / kVoxelHeight - 1e-3f)));
    s.walkableClimb = static_cast<int>(std::floor(in.agentMaxClimb / kVoxelHeight + 1e-3f));
    s.walkableRadius = static_cast<int>(std::ceil(in.agentRadius / kVoxelSize - 1e-3f));
    s.border = s.walkableRadius + 3;
    s.tileWorld = kTileCells * kVoxelSize;

    l.worldW = (in.countX - 1) * in.cellSize;
    l.worldD = (in.countZ - 1) * in.cellSize;
    // 32-bit polygon references: tile and polygon bits share 22 bits (the salt
    // keeps 10); up to 2^14 tiles leaves 256 polygons a tile at the very least.
    constexpr int kMaxTileBits = 14;
    const double tilesWide = std::max(1.0, std::ceil(static_cast<double>(l.worldW) / s.tileWorld));
    const double tilesDeep = std::max(1.0, std::ceil(static_cast<double>(l.worldD) / s.tileWorld));
    if (tilesWide * tilesDeep > (1 << kMaxTileBits))
        return "navmesh: terrain is too large (" + std::to_string(static_cast<long long>(tilesWide)) +
               " x " + std::to_string(static_cast<long long>(tilesDeep)) + " tiles)";
    l.tilesX = static_cast<int>(tilesWide);
    l.tilesZ = static_cast<int>(tilesDeep);
    const int tileBits = bitsFor(l.tilesX * l.tilesZ);
    const int polyBits = 22 - tileBits;
    l.np.orig[0] = in.originX;
    l.np.orig[1] = s.minY;
    l.np.orig[2] = in.originZ;
    l.np.tileWidth = l.np.tileHeight = s.tileWorld;
    l.np.maxTiles = 1 << tileBits;
    l.np.maxPolys = 1 << polyBits;
    return {};
}

namespace {

// Sizes of the parts of Detour tile data, in the order Detour lays them out.
size_t tileDataSize(const dtMeshHeader& h) {
    auto part = [](size_t bytes) { return static_cast<size_t>(dtAlign4(static_cast<int>(bytes))); };
    const auto n = [](int v) { return static_cast<size_t>(v); };
    return part(sizeof(dtMeshHeader)) + part(sizeof(float) * 3 * n(h.vertCount)) +
           part(sizeof(dtPoly) * n(h.polyCount)) + part(sizeof(dtLink) * n(h.maxLinkCount)) +
           part(sizeof(dtPolyDetail) * n(h.detailMeshCount)) +
           part(sizeof(float) * 3 * n(h.detailVertCount)) + part(4 * n(h.detailTriCount)) +
           part(sizeof(dtBVNode) * n(h.bvNodeCount)) +
           part(sizeof(dtOffMeshConnection) * n(h.offMeshConCount));
}

// Kept tile data is outside input: every count, size and index Detour would
// follow is checked before Detour sees it. Empty when the tile is sound.
std::string checkTile(const unsigned char* data, size_t size, int tx, int tz, int maxPolys) {
    if (size < sizeof(dtMeshHeader)) return "tile shorter than its header";
    dtMeshHeader h;
    std::memcpy(&h, data, sizeof h);
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return "not tile data";
    if (h.x != tx || h.y != tz || h.layer != 0) return "tile in the wrong place";
    constexpr int kLimit = 1 << 22;
    for (int v : {h.vertCount, h.polyCount, h.maxLinkCount, h.detailMeshCount, h.detailVertCount,
                  h.detailTriCount, h.bvNodeCount, h.offMeshConCount})
        if (v < 0 || v > kLimit) return "tile counts out of range";
    if (h.polyCount > maxPolys || h.vertCount > 0xffff || h.offMeshConCount != 0 ||
        h.detailMeshCount != h.polyCount || h.offMeshBase != h.polyCount)
        return "tile counts out of range";
    if (tileDataSize(h) != size) return "tile size does not match its counts";
    const size_t head = static_cast<size_t>(dtAlign4(sizeof(dtMeshHeader)));
    const size_t polysAt = head + static_cast<size_t>(dtAlign4(static_cast<int>(sizeof(float) * 3 * static_cast<size_t>(h.vertCount))));
    const size_t detailAt = polysAt + static_cast<size_t>(dtAlign4(static_cast<int>(sizeof(dtPoly) * static_cast<size_t>(h.polyCount)))) +
                            static_cast<size_t>(dtAlign4(static_cast<int>(sizeof(dtLink) * static_cast<size_t>(h.maxLinkCount))));
    const size_t trisAt = detailAt + static_cast<size_t>(dtAlign4(static_cast<int>(sizeof(dtPolyDetail) * static_cast<size_t>(h.detailMeshCount)))) +
                          static_cast<size_t>(dtAlign4(static_cast<int>(sizeof(float) * 3 * static_cast<size_t>(h.detailVertCount))));
    const size_t bvAt = trisAt + static_cast<size_t>(dtAlign4(4 * h.detailTriCount));
    for (int i = 0; i < h.polyCount; ++i) {
        dtPoly p;
        std::memcpy(&p, data + polysAt + sizeof(dtPoly) * static_cast<size_t>(i), sizeof p);
        if (p.vertCount < 3 || p.vertCount > DT_VERTS_PER_POLYGON ||
            p.getType() != DT_POLYTYPE_GROUND)
            return "tile polygon damaged";
        for (int j = 0; j < p.vertCount; ++j) {
            if (p.verts[j] >= h.vertCount) return "tile polygon damaged";
            const unsigned short nei = p.neis[j];
            if (!(nei & DT_EXT_LINK) && nei != 0 && nei - 1 >= h.polyCount)
                return "tile polygon damaged";
        }
        dtPolyDetail d;
        std::memcpy(&d, data + detailAt + sizeof(dtPolyDetail) * static_cast<size_t>(i), sizeof d);
        if (static_cast<int>(d.vertBase) + d.vertCount > h.detailVertCount ||
            static_cast<int>(d.triBase) + d.triCount > h.detailTriCount)
            return "tile detail damaged";
        for (int t = 0; t < d.triCount; ++t) {
            const unsigned char* tri = data + trisAt + 4 * (static_cast<size_t>(d.triBase) + static_cast<size_t>(t));
            for (int k = 0; k < 3; ++k)
                if (tri[k] >= p.vertCount + d.vertCount) return "tile detail damaged";
        }
    }
    for (int i = 0; i < h.bvNodeCount; ++i) {
        dtBVNode node;
        std::memcpy(&node, data + bvAt + sizeof(dtBVNode) * static_cast<size_t>(i), sizeof node);
        if (node.i >= 0 ? node.i >= h.polyCount : i - node.i > h.bvNodeCount)
            return "tile search tree damaged";
    }
    for (int k = 0; k < 3; ++k)
        if (!std::isfinite(h.bmin[k]) || !std::isfinite(h.bmax[k])) return "tile bounds damaged";
    return {};
}

} // namespace

std::unique_ptr<NavMesh> NavMesh::assemble(const NavBuildInput& in, const Layout& l,
                                           const TileSource& tiles, std::string* error) {
    auto failWith = [&](std::string line) -> std::unique_ptr<NavMesh> {
        if (error) *error = std::move(line);
        return nullptr;
    };
    auto impl = std::make_unique<Impl>();
    impl->nav.reset(dtAllocNavMesh());
    if (!impl->nav) return failWith("navmesh: out of memory");
    if (dtStatusFailed(impl->nav->init(&l.np))) return failWith("navmesh: Detour mesh init failed");
    if (std::string bad = tiles(*impl); !bad.empty()) return failWith(std::move(bad));

    impl->query.reset(dtAllocNavMeshQuery());
    if (!impl->query || dtStatusFailed(impl->query->init(impl->nav.get(), kMaxQueryNodes)))
        return failWith("navmesh: Detour query init failed");
    impl->filter.setIncludeFlags(kWalkFlag);
    impl->filter.setExcludeFlags(0);
    impl->startExtents[0] = impl->startExtents[2] =
        std::max(kStartSearchHorizontal, 2 * in.agentRadius);
    impl->startExtents[1] = in.agentHeight;
    impl->boundsMin[0] = in.originX;
    impl->boundsMin[1] = l.s.minY;
    impl->boundsMin[2] = in.originZ;
    impl->boundsMax[0] = in.originX + l.worldW;
    impl->boundsMax[1] = l.s.maxY;
    impl->boundsMax[2] = in.originZ + l.worldD;
    impl->heightRange[0] = l.lowest, impl->heightRange[1] = l.highest;
    return std::unique_ptr<NavMesh>(new NavMesh(std::move(impl)));
}

std::unique_ptr<NavMesh> NavMesh::build(const NavBuildInput& in, std::string* error) {
    Layout l;
    if (std::string bad = planLayout(in, l); !bad.empty()) {
        if (error) *error = std::move(bad);
        return nullptr;
    }
    return assemble(in, l, [&](Impl& impl) -> std::string {
        std::vector<PreparedObstacle> obstacles;
        obstacles.reserve(in.obstacles.size());
        for (const NavObstacle& o : in.obstacles)
            obstacles.push_back(prepare(o));
        BuildContext ctx;
        Scratch scratch;
        for (int tz = 0; tz < l.tilesZ; ++tz)
            for (int tx = 0; tx < l.tilesX; ++tx) {
                std::string bad = buildTile(in, l.s, obstacles, tx, tz, l.np.maxPolys, *impl.nav,
                                            scratch, ctx, impl.polygons, impl.tiles);
                if (!bad.empty()) return bad;
            }
        return {};
    }, error);
}

namespace {

constexpr char kSavedMagic[8] = {'C', 'W', 'N', 'A', 'V', 'M', 'S', 'H'};
constexpr uint32_t kSavedFormat = 2; // 2: the heights' range after the tiles

uint64_t fnv(uint64_t h, const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    return h;
}
constexpr uint64_t kFnvStart = 14695981039346656037ull;

// Writes into a buffer sized beforehand.
struct Writer {
    uint8_t* at;
    void bytes(const void* p, size_t n) {
        std::memcpy(at, p, n);
        at += n;
    }
    template <class T> void put(const T& v) { bytes(&v, sizeof v); }
};

} // namespace

uint64_t NavMesh::inputKey(const NavBuildInput& in) {
    // Everything the build reads: the input, the voxel and tile settings and
    // the formats of this file and of Detour's tiles.
    uint64_t h = kFnvStart;
    auto add = [&](const auto& v) { h = fnv(h, &v, sizeof v); };
    add(kSavedFormat);
    add(DT_NAVMESH_VERSION);
    add(kVoxelSize), add(kVoxelHeight), add(kTileCells), add(kHeadroom);
    add(in.originX), add(in.originZ), add(in.cellSize), add(in.countX), add(in.countZ);
    if (in.heightsKey != 0) add(in.heightsKey);
    else h = fnv(h, in.heights.data(), in.heights.size() * sizeof(float));
    add(in.waterLevel);
    const size_t obstacles = in.obstacles.size();
    add(obstacles);
    for (const NavObstacle& o : in.obstacles) {
        const float v[10] = {o.center.x,     o.center.y,      o.center.z,      o.halfExtents.x,
                             o.halfExtents.y, o.halfExtents.z, o.rotation.x,    o.rotation.y,
                             o.rotation.z,     o.rotation.w};
        add(v);
    }
    add(in.agentRadius), add(in.agentHeight), add(in.agentMaxClimb), add(in.agentMaxSlope);
    return h;
}

std::vector<uint8_t> NavMesh::save(uint64_t key) const {
    size_t total = sizeof kSavedMagic + sizeof kSavedFormat + sizeof key + sizeof(uint32_t) +
                   sizeof impl_->heightRange + sizeof(uint64_t);
    for (const auto& t : impl_->tiles) total += sizeof(uint32_t) + t.size();
    std::vector<uint8_t> out(total);
    Writer w{out.data()};
    w.bytes(kSavedMagic, sizeof kSavedMagic);
    w.put(kSavedFormat);
    w.put(key);
    w.put(static_cast<uint32_t>(impl_->tiles.size()));
    for (const auto& t : impl_->tiles) {
        w.put(static_cast<uint32_t>(t.size()));
        w.bytes(t.data(), t.size());
    }
    w.put(impl_->heightRange);
    w.put(fnv(kFnvStart, out.data(), total - sizeof(uint64_t)));
    return out;
}

std::unique_ptr<NavMesh> NavMesh::load(const NavBuildInput& in, uint64_t key,
                                       const std::vector<uint8_t>& bytes, std::string* error) {
    auto failWith = [&](std::string line) -> std::unique_ptr<NavMesh> {
        if (error) *error = std::move(line);
        return nullptr;
    };
    float range[2];
    constexpr size_t kHead = sizeof kSavedMagic + sizeof(uint32_t) + sizeof(uint64_t) + sizeof(uint32_t);
    if (bytes.size() < kHead + sizeof range + sizeof(uint64_t) ||
        std::memcmp(bytes.data(), kSavedMagic, sizeof kSavedMagic) != 0)
        return failWith("not a kept navigation mesh");
    const size_t body = bytes.size() - sizeof(uint64_t);
    uint64_t sum = 0;
    std::memcpy(&sum, bytes.data() + body, sizeof sum);
    if (fnv(kFnvStart, bytes.data(), body) != sum) return failWith("damaged (checksum)");
    size_t at = sizeof kSavedMagic;
    const size_t tilesEnd = body - sizeof range;
    auto take = [&](auto& v) {
        if (at + sizeof v > tilesEnd) return false;
        std::memcpy(&v, bytes.data() + at, sizeof v);
        at += sizeof v;
        return true;
    };
    uint32_t format = 0, count = 0;
    uint64_t savedKey = 0;
    if (!take(format) || !take(savedKey) || !take(count)) return failWith("damaged (header)");
    if (format != kSavedFormat || savedKey != key) return failWith(kOtherInput);
    std::memcpy(range, bytes.data() + tilesEnd, sizeof range);
    if (!std::isfinite(range[0]) || !std::isfinite(range[1]) || !(range[0] <= range[1]))
        return failWith("damaged (height range)");
    Layout l;
    if (std::string bad = planLayout(in, l, in.heights.empty() ? range : nullptr); !bad.empty())
        return failWith(std::move(bad));
    if (count > static_cast<uint32_t>(l.tilesX) * static_cast<uint32_t>(l.tilesZ))
        return failWith("damaged (tile count)");
    return assemble(in, l, [&](Impl& impl) -> std::string {
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t size = 0;
            if (!take(size) || size > tilesEnd - at) return "damaged (tile size)";
            const unsigned char* src = bytes.data() + at;
            at += size;
            dtMeshHeader h;
            if (size >= sizeof h) std::memcpy(&h, src, sizeof h);
            const int tx = size >= sizeof h ? h.x : -1, tz = size >= sizeof h ? h.y : -1;
            if (tx < 0 || tz < 0 || tx >= l.tilesX || tz >= l.tilesZ) return "damaged (tile place)";
            if (std::string bad = checkTile(src, size, tx, tz, l.np.maxPolys); !bad.empty())
                return "damaged (" + bad + ")";
            auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(size), DT_ALLOC_PERM));
            if (!data) return "out of memory";
            std::memcpy(data, src, size);
            if (dtStatusFailed(impl.nav->addTile(data, static_cast<int>(size), DT_TILE_FREE_DATA, 0, nullptr))) {
                dtFree(data);
                return "damaged (tile refused)";
            }
            impl.tiles.emplace_back(src, src + size);
            impl.polygons += h.polyCount;
        }
        if (at != tilesEnd) return "damaged (trailing bytes)";
        return {};
    }, error);
}

bool NavMesh::findPath(Vec3 start, Vec3 end, std::vector<Vec3>& corners) const {
    corners.clear();
    Impl& m = *impl_;
    float sp[3], ep[3], startPt[3], endPt[3];
    toArray(start, sp);
    toArray(end, ep);
    dtPolyRef startRef = 0, endRef = 0;
    if (!m.snap(sp, m.startExtents, startRef, startPt)) return false;
    if (!m.snapAnywhere(ep, endRef, endPt)) return false;

    // Open ground between the two points: walk the straight line, no search.
    int count = 0;
    if (m.clearLine(startRef, startPt, endPt, m.path.data(), &count) &&
        m.path[static_cast<size_t>(count - 1)] == endRef) {
        corners.push_back({startPt[0], startPt[1], startPt[2]});
        corners.push_back({endPt[0], endPt[1], endPt[2]});
        return true;
    }

    if (dtStatusFailed(m.query->findPath(startRef, endRef, startPt, endPt, &m.filter, m.path.data(),
                                         &count, kMaxPathPolys)) ||
        count == 0)
        return false;
    // Goal not reachable (another island, a walled-in spot, too far for the
    // search). Detour's partial path ends where an edge midpoint came closest,
    // which can be metres off; instead pick, among every polygon the search
    // reached, the one whose surface comes closest to the goal, and go there.
    if (m.path[static_cast<size_t>(count - 1)] != endRef) {
        const dtPolyRef best = m.closestReached(endPt, endPt);
        if (best != 0 && best != m.path[static_cast<size_t>(count - 1)]) {
            if (dtStatusFailed(m.query->findPath(startRef, best, startPt, endPt, &m.filter,
                                                 m.path.data(), &count, kMaxPathPolys)) ||
                count == 0)
                return false;
        }
    }

    int n = 0;
    if (dtStatusFailed(m.query->findStraightPath(startPt, endPt, m.path.data(), count,
                                                 m.straight.data(), nullptr, nullptr, &n,
                                                 kMaxCorners)) ||
        n == 0)
        return false;

    // A* runs over polygon edge midpoints, so across big open polygons the
    // corridor can wander and the pulled string bends for no visible reason
    // (typically along tile seams). Drop every corner the agent can see past.
    const float* pts = m.straight.data();
    int from = 0;
    corners.push_back({pts[0], pts[1], pts[2]});
    while (from < n - 1) {
        int to = from + 1;
        while (to + 1 < n && m.clearFromCorner(pts + from * 3, pts + (to + 1) * 3))
            ++to;
        corners.push_back({pts[to * 3 + 0], pts[to * 3 + 1], pts[to * 3 + 2]});
        from = to;
    }
    return true;
}

std::optional<Vec3> NavMesh::nearestPoint(Vec3 p, Vec3 halfExtents) const {
    float pt[3], ext[3], out[3];
    toArray(p, pt);
    toArray(halfExtents, ext);
    dtPolyRef ref = 0;
    if (!impl_->snap(pt, ext, ref, out)) return std::nullopt;
    return Vec3{out[0], out[1], out[2]};
}

int NavMesh::polygonCount() const {
    return impl_->polygons;
}

} // namespace cw
