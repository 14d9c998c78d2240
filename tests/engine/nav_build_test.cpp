// nav_build_test.cpp — the scene's navigation mesh kept between runs and
// shipped with the game.
//
//   KeptMesh     with nothing shipped, a first start writes the scene's file;
//                the next start (memory forgotten) loads it and leaves it
//                alone; a damaged file is reported in the log by name and
//                replaced by a sound one; a scene whose obstacles changed
//                builds its own mesh instead of taking the old one, and so
//                does one whose ground changed in any of its parts
//   ShippedMesh  a mesh baked into the shipped folder: a fresh store loads it
//                without a build and it is the built one; a shipped file for
//                other input is passed over quietly, a damaged one named once,
//                and either way the mesh is built and kept beside the store; a
//                damaged kept file gives way to the shipped one; the shipped
//                folder is never written, even when the store lives in it
#include "engine/nav_build.h"

#include "engine/navmesh.h"
#include "engine/physics.h"
#include "engine/terrain.h"
#include "engine/world.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <map>

#include <unistd.h>

namespace cw {
namespace {

namespace fs = std::filesystem;

struct KeptMesh : ::testing::Test {
    fs::path folder = fs::temp_directory_path() / ("castaway_nav_keep_" + std::to_string(::getpid()));
    World world;

    void SetUp() override {
        fs::remove_all(folder);
        fs::create_directories(folder);
        setNavMeshFolder(folder.string());
        setShippedNavMeshFolder("");
        forgetNavMeshesInMemory();
        auto* t = world.create("Island")->addComponent<Terrain>();
        t->size = 120;
        t->radius = 45;
        world.awakeTree(t->gameObject());
        world.create("Rock")->addComponent<BoxCollider>()->setSize({4, 3, 4});
        world.setSceneName("KeepTest");
    }
    void TearDown() override {
        setNavMeshFolder("");
        setShippedNavMeshFolder("");
        forgetNavMeshesInMemory();
        fs::remove_all(folder);
    }
    fs::path file() const { return navMeshFile("KeepTest"); }
    std::vector<Vec3> pathAcross() {
        std::vector<Vec3> corners;
        EXPECT_NE(world.navMesh(), nullptr);
        if (world.navMesh()) (void)world.navMesh()->findPath({-20, 3, -1}, {20, 3, 1}, corners);
        return corners;
    }
};

TEST_F(KeptMesh, NextStartLoadsTheFileAndLeavesItAlone) {
    ASSERT_TRUE(buildSceneNavMesh(world));
    ASSERT_TRUE(fs::exists(file()));
    const auto first = pathAcross();
    ASSERT_GE(first.size(), 3u) << "the rock is in the way";
    const auto stamp = fs::last_write_time(file()) - std::chrono::hours(1);
    fs::last_write_time(file(), stamp);

    forgetNavMeshesInMemory();
    ASSERT_TRUE(buildSceneNavMesh(world));
    EXPECT_EQ(fs::last_write_time(file()), stamp) << "a sound file is not written again";
    const auto again = pathAcross();
    ASSERT_EQ(again.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(distance(again[i], first[i]), 0.0f);
    EXPECT_TRUE(world.logLines().empty());
}

TEST_F(KeptMesh, DamagedFileIsReportedAndReplaced) {
    ASSERT_TRUE(buildSceneNavMesh(world));
    const auto first = pathAcross();
    const auto size = fs::file_size(file());
    fs::resize_file(file(), size / 2);
    forgetNavMeshesInMemory();
    ASSERT_TRUE(buildSceneNavMesh(world));
    ASSERT_EQ(world.logLines().size(), 1u);
    EXPECT_NE(world.logLines()[0].find(file().string()), std::string::npos) << world.logLines()[0];
    EXPECT_EQ(fs::file_size(file()), size) << "replaced by a sound one";
    EXPECT_EQ(pathAcross().size(), first.size());
}

TEST_F(KeptMesh, ChangedSceneBuildsItsOwnMesh) {
    ASSERT_TRUE(buildSceneNavMesh(world));
    ASSERT_GE(pathAcross().size(), 3u);
    world.find("Rock")->setPosition({0, 0, 30}); // out of the way
    forgetNavMeshesInMemory();
    ASSERT_TRUE(buildSceneNavMesh(world));
    EXPECT_EQ(pathAcross().size(), 2u) << "a straight line now";
    EXPECT_TRUE(world.logLines().empty()) << "a file for other input is not damage";
}

TEST_F(KeptMesh, ChangedGroundBuildsItsOwnMesh) {
    // The key stands for the heights without sampling them all: every part of
    // the ground they come from must move it.
    struct Case {
        const char* what;
        std::function<void(Terrain&)> change;
    };
    const Case cases[] = {
        {"island radius", [](Terrain& t) { t.radius += 1; }},
        {"beach width", [](Terrain& t) { t.beachWidth += 1; }},
        {"plateau", [](Terrain& t) { t.baseHeight += 0.5f; }},
        {"sea floor", [](Terrain& t) { t.seaFloor -= 1; }},
        {"sea level", [](Terrain& t) { t.seaLevel += 0.1f; }},
        {"noise", [](Terrain& t) { t.noise += 0.1f; }},
        {"a hill", [](Terrain& t) { t.hills.push_back({5, 5, 8, 3}); }},
        {"a lake", [](Terrain& t) { t.lakes.push_back({-5, 5, 6, 2}); }},
        {"the island raised", [](Terrain& t) { t.gameObject().setPosition({0, 0.5f, 0}); }},
    };
    ASSERT_TRUE(buildSceneNavMesh(world));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change(*world.findFirst<Terrain>());
        forgetNavMeshesInMemory();
        const uint64_t built = navMeshesBuilt();
        ASSERT_TRUE(buildSceneNavMesh(world));
        EXPECT_EQ(navMeshesBuilt(), built + 1) << "the kept mesh was taken for other ground";
    }
    forgetNavMeshesInMemory();
    const uint64_t built = navMeshesBuilt();
    ASSERT_TRUE(buildSceneNavMesh(world));
    EXPECT_EQ(navMeshesBuilt(), built) << "the same ground again loads its mesh";
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The store beside `folder` as above; the build's bake of the same scene in a
// folder of its own, shipped with the game.
struct ShippedMesh : KeptMesh {
    fs::path shipped = folder / "shipped";
    std::string bakedBytes;
    std::vector<Vec3> bakedPath;

    void SetUp() override {
        KeptMesh::SetUp();
        fs::create_directories(shipped);
        setNavMeshFolder(shipped.string()); // the bake: built, written where it ships
        ASSERT_TRUE(buildSceneNavMesh(world));
        bakedPath = pathAcross();
        ASSERT_GE(bakedPath.size(), 3u) << "the rock is in the way";
        bakedBytes = slurp(shippedFile());
        ASSERT_FALSE(bakedBytes.empty());
        setNavMeshFolder((folder / "store").string()); // a player's fresh store
        fs::create_directories(folder / "store");
        setShippedNavMeshFolder(shipped.string());
        forgetNavMeshesInMemory();
        before = shippedFolder();
    }
    void TearDown() override {
        EXPECT_EQ(shippedFolder(), before) << "the shipped folder is only read";
        KeptMesh::TearDown();
    }
    fs::path shippedFile() const { return shipped / "castaway-nav-KeepTest.bin"; }
    // Every file of the shipped folder: its bytes and when it was last written.
    std::map<std::string, std::pair<std::string, fs::file_time_type>> shippedFolder() const {
        std::map<std::string, std::pair<std::string, fs::file_time_type>> files;
        for (const auto& e : fs::directory_iterator(shipped))
            files[e.path().filename().string()] = {slurp(e.path()), fs::last_write_time(e.path())};
        return files;
    }
    void expectSamePath(const std::vector<Vec3>& p) const {
        ASSERT_EQ(p.size(), bakedPath.size());
        for (size_t i = 0; i < p.size(); ++i) EXPECT_EQ(distance(p[i], bakedPath[i]), 0.0f) << i;
    }
    // The bytes the world's mesh saves to, under the key of the scene as it stands.
    std::string meshBytes() {
        NavBuildInput in;
        EXPECT_TRUE(gatherNavInput(world, in));
        const auto bytes = world.navMesh()->save(NavMesh::inputKey(in));
        return {bytes.begin(), bytes.end()};
    }

    std::map<std::string, std::pair<std::string, fs::file_time_type>> before;
};

TEST_F(ShippedMesh, FreshStoreLoadsItWithoutABuild) {
    for (int start = 0; start < 2; ++start) {
        const uint64_t built = navMeshesBuilt();
        forgetNavMeshesInMemory();
        ASSERT_TRUE(buildSceneNavMesh(world));
        EXPECT_EQ(navMeshesBuilt(), built) << "start " << start << " loaded the shipped mesh";
        EXPECT_EQ(meshBytes(), bakedBytes) << "the shipped mesh is the built one";
        expectSamePath(pathAcross());
        EXPECT_FALSE(fs::exists(file())) << "nothing to keep beside the store";
        EXPECT_TRUE(world.logLines().empty());
    }
}

TEST_F(ShippedMesh, OtherInputIsPassedOverQuietlyAndBuilt) {
    world.find("Rock")->setPosition({0, 0, 30}); // the scene edited after the build
    const uint64_t built = navMeshesBuilt();
    ASSERT_TRUE(buildSceneNavMesh(world));
    EXPECT_EQ(navMeshesBuilt(), built + 1);
    EXPECT_EQ(pathAcross().size(), 2u) << "the mesh of the scene as it is, not the shipped one";
    EXPECT_TRUE(world.logLines().empty()) << "a file for other input is not damage";
    ASSERT_TRUE(fs::exists(file())) << "kept beside the store as without a shipped one";

    forgetNavMeshesInMemory();
    ASSERT_TRUE(buildSceneNavMesh(world));
    EXPECT_EQ(navMeshesBuilt(), built + 1) << "the next start loads the kept one";
}

TEST_F(ShippedMesh, DamagedFileIsNamedOnceAndBuilt) {
    struct Damage {
        const char* what;
        std::string bytes;
    };
    std::string flipped = bakedBytes;
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x10);
    const Damage damages[] = {
        {"cut short", bakedBytes.substr(0, bakedBytes.size() / 2)},
        {"one bit flipped", flipped},
        {"empty", ""},
        {"something else", std::string(4096, 'x')},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        std::ofstream(shippedFile(), std::ios::binary | std::ios::trunc) << d.bytes;
        before = shippedFolder();
        fs::remove(file());
        forgetNavMeshesInMemory();
        const size_t lines = world.logLines().size();
        const uint64_t built = navMeshesBuilt();
        ASSERT_TRUE(buildSceneNavMesh(world));
        EXPECT_EQ(navMeshesBuilt(), built + 1);
        expectSamePath(pathAcross());
        ASSERT_EQ(world.logLines().size(), lines + 1);
        EXPECT_NE(world.logLines().back().find(shippedFile().string()), std::string::npos)
            << world.logLines().back();
        EXPECT_EQ(slurp(file()), bakedBytes) << "the built mesh kept beside the store";
        EXPECT_EQ(shippedFolder(), before) << "the damaged file is left as it ships";

        forgetNavMeshesInMemory();
        ASSERT_TRUE(buildSceneNavMesh(world));
        EXPECT_EQ(world.logLines().size(), lines + 1) << "the kept mesh comes first from now on";
        EXPECT_EQ(navMeshesBuilt(), built + 1);
    }
}

TEST_F(ShippedMesh, DamagedKeptFileGivesWayToTheShippedOne) {
    std::ofstream(file(), std::ios::binary) << bakedBytes.substr(0, 100);
    const uint64_t built = navMeshesBuilt();
    ASSERT_TRUE(buildSceneNavMesh(world));
    EXPECT_EQ(navMeshesBuilt(), built);
    expectSamePath(pathAcross());
    ASSERT_EQ(world.logLines().size(), 1u);
    EXPECT_NE(world.logLines()[0].find(file().string()), std::string::npos) << world.logLines()[0];
    EXPECT_FALSE(fs::exists(file())) << "the shipped mesh stands in for it";

    forgetNavMeshesInMemory();
    ASSERT_TRUE(buildSceneNavMesh(world));
    EXPECT_EQ(world.logLines().size(), 1u) << "said once";
}

TEST_F(ShippedMesh, StoreInTheShippedFolderLeavesItAlone) {
    setNavMeshFolder(shipped.string());
    world.find("Rock")->setPosition({0, 0, 30});
    const uint64_t built = navMeshesBuilt();
    ASSERT_TRUE(buildSceneNavMesh(world));
    EXPECT_EQ(navMeshesBuilt(), built + 1);
    EXPECT_EQ(pathAcross().size(), 2u);
    EXPECT_EQ(slurp(shippedFile()), bakedBytes) << "not replaced by the mesh of other input";
}

} // namespace
} // namespace cw
