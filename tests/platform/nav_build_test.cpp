// nav_build_test.cpp — the scene's navigation mesh kept between runs.
//
//   A first start writes the scene's file; the next start (memory forgotten)
//   loads it and leaves it alone; a damaged file is reported in the log by
//   name and replaced by a sound one; a scene whose obstacles changed builds
//   its own mesh instead of taking the old one.
#include "platform/nav_build.h"

#include "platform/navmesh.h"
#include "platform/physics.h"
#include "platform/terrain.h"
#include "platform/world.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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

} // namespace
} // namespace cw
