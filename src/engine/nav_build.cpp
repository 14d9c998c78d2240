// nav_build.cpp — terrain and obstacles of a scene into a navigation mesh.
#include "engine/nav_build.h"

#include "engine/navmesh.h"
#include "engine/physics.h"
#include "engine/terrain.h"
#include "engine/world.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>

#include <unistd.h>

namespace cw {

namespace {

struct Kept {
    uint64_t key;
    std::vector<uint8_t> bytes;
};

// Meshes of this run, newest last; a few scenes' worth.
std::vector<Kept>& keptInMemory() {
    static std::vector<Kept> kept;
    return kept;
}
constexpr size_t kKeptInMemory = 4;
constexpr std::uintmax_t kLargestKeptFile = 256u << 20;

std::string& meshFolder() {
    static std::string folder;
    return folder;
}

std::string& shippedFolder() {
    static std::string folder;
    return folder;
}

uint64_t& builtCount() {
    static uint64_t count = 0;
    return count;
}

constexpr std::string_view kFilePrefix = "castaway-nav-", kFileSuffix = ".bin";

std::string fileIn(const std::string& folder, const std::string& scene) {
    if (folder.empty() || scene.empty()) return {};
    return (std::filesystem::path(folder) / (std::string(kFilePrefix) + scene + std::string(kFileSuffix)))
        .string();
}

// A store kept in the shipped folder itself (a player's own choice of path)
// must still leave the shipped files as the build made them.
bool inShippedFolder(const std::string& file) {
    if (shippedFolder().empty()) return false;
    std::error_code ec;
    return std::filesystem::equivalent(std::filesystem::path(file).parent_path(), shippedFolder(), ec);
}

void keepInMemory(uint64_t key, std::vector<uint8_t> bytes) {
    auto& kept = keptInMemory();
    std::erase_if(kept, [&](const Kept& k) { return k.key == key; });
    if (kept.size() == kKeptInMemory) kept.erase(kept.begin());
    kept.push_back({key, std::move(bytes)});
}

bool readFile(const std::string& path, std::vector<uint8_t>& out) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > kLargestKeptFile) return false;
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return true;
}

// A new file beside the old, then renamed over it: a start that is killed
// halfway leaves the old file or the new one, never half of one.
void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    const std::string tmp = path + ".new" + std::to_string(::getpid());
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        if (!f) return;
        f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!f.flush()) {
            f.close();
            std::filesystem::remove(tmp);
            return;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) std::filesystem::remove(tmp, ec);
}

// The mesh in `file` when it is made for `key`. A file for other input is
// passed over without a word; any other fault comes back in `damage`.
std::unique_ptr<NavMesh> meshFromFile(const std::string& file, const NavBuildInput& in, uint64_t key,
                                      std::string& damage) {
    std::vector<uint8_t> bytes;
    if (file.empty() || !readFile(file, bytes)) return nullptr;
    std::string why;
    auto mesh = NavMesh::load(in, key, bytes, &why);
    if (mesh) keepInMemory(key, std::move(bytes));
    else if (why != NavMesh::kOtherInput) damage = std::move(why);
    return mesh;
}

// The kept mesh for `key`, from memory, beside the store or shipped with the
// game; nullptr when there is none that fits.
std::unique_ptr<NavMesh> keptMesh(World& world, const NavBuildInput& in, uint64_t key) {
    std::string why;
    for (const Kept& k : keptInMemory())
        if (k.key == key)
            if (auto mesh = NavMesh::load(in, key, k.bytes, &why)) return mesh;
    const std::string kept = navMeshFile(world.sceneName());
    std::string keptDamage;
    if (auto mesh = meshFromFile(kept, in, key, keptDamage)) return mesh;
    // A store in the shipped folder has just read the shipped file as its own.
    const std::string shipped = inShippedFolder(kept) ? std::string() : shippedNavMeshFile(world.sceneName());
    std::string shippedDamage;
    auto mesh = meshFromFile(shipped, in, key, shippedDamage);
    if (!keptDamage.empty()) {
        world.log("navigation mesh " + kept + ": " + keptDamage +
                  (mesh ? ", the shipped one used" : ", built again"));
        // The shipped mesh stands in for it from now on, without a word each start.
        std::error_code ec;
        if (mesh) std::filesystem::remove(kept, ec);
    }
    if (!shippedDamage.empty()) world.log("navigation mesh " + shipped + ": " + shippedDamage + ", built again");
    return mesh;
}

} // namespace

void setNavMeshFolder(std::string folder) { meshFolder() = std::move(folder); }

void forgetNavMeshesInMemory() { keptInMemory().clear(); }

void setShippedNavMeshFolder(std::string folder) { shippedFolder() = std::move(folder); }

std::string navMeshFile(const std::string& scene) { return fileIn(meshFolder(), scene); }

std::string shippedNavMeshFile(const std::string& scene) { return fileIn(shippedFolder(), scene); }

bool isNavMeshFileName(const std::string& fileName) {
    return fileName.size() > kFilePrefix.size() + kFileSuffix.size() && fileName.starts_with(kFilePrefix) &&
           fileName.ends_with(kFileSuffix);
}

uint64_t navMeshesBuilt() { return builtCount(); }

namespace {

float gridHeight(const Terrain& t, const NavBuildInput& in, int ix, int iz) {
    return t.heightAt(in.originX + float(ix) * in.cellSize, in.originZ + float(iz) * in.cellSize);
}

// What the ground's heights are made from, and every eighth of them each way
// with the far edges, so that a change to how a height is worked out shows as
// well: a key without the 53,361 samples of the whole grid (800 instructions each).
uint64_t heightsKey(const Terrain& t, const NavBuildInput& in) {
    uint64_t h = 14695981039346656037ull;
    auto add = [&](const auto& v) {
        const auto* b = reinterpret_cast<const unsigned char*>(&v);
        for (size_t i = 0; i < sizeof v; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    add(t.gameObject().position());
    add(t.size), add(t.radius), add(t.beachWidth), add(t.baseHeight), add(t.seaFloor);
    add(t.seaLevel), add(t.noise), add(t.hills.size()), add(t.lakes.size());
    for (const TerrainFeature& f : t.hills) add(f);
    for (const TerrainFeature& f : t.lakes) add(f);
    auto sampled = [](int count) {
        std::vector<int> at;
        for (int i = 0; i < count; i += 8) at.push_back(i);
        if (count > 0 && at.back() != count - 1) at.push_back(count - 1);
        return at;
    };
    const std::vector<int> xs = sampled(in.countX);
    for (int iz : sampled(in.countZ))
        for (int ix : xs) add(gridHeight(t, in, ix, iz));
    return h | 1; // never 0, which means "no key: hash the heights"
}

// The whole grid, only when the mesh is built.
void sampleHeights(const Terrain& t, NavBuildInput& in) {
    in.heights.resize(size_t(in.countX) * size_t(in.countZ));
    for (int iz = 0; iz < in.countZ; ++iz)
        for (int ix = 0; ix < in.countX; ++ix)
            in.heights[size_t(iz) * size_t(in.countX) + size_t(ix)] = gridHeight(t, in, ix, iz);
}

} // namespace

bool gatherNavInput(World& world, NavBuildInput& in) {
    Terrain* terrain = world.findFirst<Terrain>();
    if (!terrain) return false;
    Vec3 o = terrain->gameObject().position();
    in.cellSize = 2;
    in.originX = o.x - terrain->size * 0.5f;
    in.originZ = o.z - terrain->size * 0.5f;
    in.countX = in.countZ = int(terrain->size / in.cellSize) + 1;
    in.heights.clear();
    in.heightsKey = heightsKey(*terrain, in);
    in.waterLevel = terrain->seaLevel + o.y + 0.2f;
    in.obstacles.clear();
    world.forEachObject([&](GameObject& obj) {
        if (!obj.activeInHierarchy()) return;
        for (auto& c : obj.components()) {
            auto* col = dynamic_cast<Collider*>(c.get());
            if (!col || col->isTrigger || !col->enabled || col->attachedBody()) continue;
            WorldShape s = col->worldShape();
            NavObstacle ob;
            if (s.kind == WorldShape::Kind::Box) {
                ob.center = s.center;
                ob.halfExtents = s.half;
                ob.rotation = s.rotation;
            } else {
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
        world.setNavMesh(nullptr);
        return false;
    }
    const uint64_t key = NavMesh::inputKey(in);
    if (auto kept = keptMesh(world, in, key)) {
        world.setNavMesh(std::move(kept));
        return true;
    }
    std::string error;
    sampleHeights(*world.findFirst<Terrain>(), in);
    auto mesh = NavMesh::build(in, &error);
    ++builtCount();
    if (!mesh) {
        world.log("navigation mesh: " + error);
        return false;
    }
    std::vector<uint8_t> bytes = mesh->save(key);
    if (const std::string file = navMeshFile(world.sceneName()); !file.empty() && !inShippedFolder(file))
        writeFile(file, bytes);
    keepInMemory(key, std::move(bytes));
    world.setNavMesh(std::move(mesh));
    return true;
}

} // namespace cw
