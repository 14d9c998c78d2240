// nav_bake_test.cpp — `castaway --bake-nav DIR` through the real program.
//
//   BakesWhatAStartWouldBuild   every scene's mesh lands in DIR, byte for byte
//                               the one the build shipped beside the program,
//                               the baked scenes and templates with them;
//                               a mesh left by an earlier bake of a scene that
//                               is gone is removed, other files stay, no scratch
//                               folder is left
//   AStartUsesTheFolderItIsGiven  a fresh store with the baked folder keeps no
//                               mesh of its own; with an empty folder it builds
//                               the mesh and keeps it beside the store
//   ADamagedSceneBakeIsOneLineAndTheJsonServes  a flipped byte in the baked
//                               scenes: the start goes on from the JSON, one line
//                               naming the file
//   AFileInTheWayIsOneLine      DIR naming a regular file: exit 1, one line
//                               naming it, the file as it was
#include "reliability/reliability_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using reliability::lines;
using reliability::readAll;
using reliability::runProgram;
using reliability::TempDir;

const fs::path kShipped = fs::path(CASTAWAY_BINARY).parent_path() / "nav";

TEST(NavBake, BakesWhatAStartWouldBuild) {
    TempDir tmp;
    const fs::path out = tmp.file("nav");
    fs::create_directories(out);
    std::ofstream(out / "castaway-nav-Gone.bin") << "an old scene's mesh";
    std::ofstream(out / "notes.txt") << "kept";

    const auto p = runProgram({"--bake-nav", out.string()}, tmp.path);
    ASSERT_EQ(p.status, 0) << p.err;
    EXPECT_FALSE(fs::exists(out / "castaway-nav-Gone.bin"));
    EXPECT_EQ(readAll((out / "notes.txt").string()), "kept");
    EXPECT_FALSE(fs::exists(out.string() + ".baking")) << "scratch left behind";

    ASSERT_TRUE(fs::is_directory(kShipped)) << "the build bakes " << kShipped;
    int meshes = 0;
    for (const auto& e : fs::directory_iterator(kShipped)) {
        SCOPED_TRACE(e.path().filename().string());
        ++meshes;
        const std::string shipped = readAll(e.path().string());
        EXPECT_FALSE(shipped.empty());
        EXPECT_EQ(readAll((out / e.path().filename()).string()), shipped) << "the same bake twice";
    }
    EXPECT_TRUE(fs::exists(out / "castaway-nav-Light.bin"));
    EXPECT_TRUE(fs::exists(out / "castaway-scenes.bin")) << "the scenes and templates baked beside them";
    EXPECT_GE(meshes, 1);
}

TEST(NavBake, AStartUsesTheFolderItIsGiven) {
    TempDir tmp;
    struct Case {
        const char* what;
        fs::path shipped;
        bool keptBesideTheStore;
    };
    fs::create_directories(tmp.file("empty"));
    const Case cases[] = {
        {"the build's bake", kShipped, false},
        {"nothing shipped", tmp.file("empty"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path store = fs::path(tmp.path) / c.what / "castaway.sqlite";
        fs::create_directories(store.parent_path());
        const auto p = runProgram({"--headless", "--scene", "Light", "--frames", "1", "--store",
                                   store.string(), "--shipped-nav", c.shipped.string()},
                                  tmp.path);
        ASSERT_EQ(p.status, 0) << p.err;
        EXPECT_EQ(fs::exists(store.parent_path() / "castaway-nav-Light.bin"), c.keptBesideTheStore);
        EXPECT_EQ(p.err.find("navigation mesh"), std::string::npos) << p.err;
    }
}

TEST(NavBake, ADamagedSceneBakeIsOneLineAndTheJsonServes) {
    TempDir tmp;
    const fs::path shipped = tmp.file("shipped");
    fs::copy(kShipped, shipped);
    const fs::path baked = shipped / "castaway-scenes.bin";
    std::string bytes = readAll(baked.string());
    ASSERT_GT(bytes.size(), 100u);
    bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 1);
    std::ofstream(baked, std::ios::binary | std::ios::trunc) << bytes;
    const auto p = runProgram({"--headless", "--scene", "Light", "--frames", "1", "--store",
                               tmp.file("castaway.sqlite"), "--shipped-nav", shipped.string()},
                              tmp.path);
    ASSERT_EQ(p.status, 0) << p.err;
    const auto errs = lines(p.err);
    ASSERT_EQ(errs.size(), 1u) << p.err;
    EXPECT_NE(errs[0].find(baked.string()), std::string::npos) << errs[0];
    EXPECT_NE(errs[0].find("damaged"), std::string::npos) << errs[0];
}

TEST(NavBake, AFileInTheWayIsOneLine) {
    TempDir tmp;
    const std::string file = tmp.file("not-a-folder");
    std::ofstream(file) << "mine";
    const auto p = runProgram({"--bake-nav", file}, tmp.path);
    EXPECT_EQ(p.status, 1);
    const auto errs = lines(p.err);
    ASSERT_EQ(errs.size(), 1u) << p.err;
    EXPECT_NE(errs[0].find(file), std::string::npos) << errs[0];
    EXPECT_EQ(readAll(file), "mine");
}

} // namespace
