// restart_test.cpp — the camp and the player's progress survive a restart: one
// World plays and saves into a real SQLite file, closes it, and a second World
// (a new run, shared state back to its start values) restores from the file.
#include "persistence_fixture.h"

#include "core/shared_state.h"
#include "engine/registry.h"
#include "platform/store.h"

#include <filesystem>
#include <unistd.h>

namespace {

using game::BuildKind;
namespace sh = game::shared;
namespace fs = std::filesystem;

class RestartTest : public test::PersistenceTest {
protected:
    void SetUp() override {
        PersistenceTest::SetUp();
        dir_ = fs::temp_directory_path() /
               ("castaway_restart_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        path_ = (dir_ / "settings.sqlite").string();
    }
    void TearDown() override {
        world.reset(); // before the store it points at
        file_.reset();
        PersistenceTest::TearDown();
        fs::remove_all(dir_);
    }

    /// A new run of the program: a fresh World on the store file.
    void startRun() {
        world.reset();
        file_.reset(); // closes the file, as quitting does
        cw::Registry::global().resetStatics();
        cw::StoreOpenResult opened = cw::openStore(path_);
        ASSERT_TRUE(opened.message.empty()) << opened.message;
        file_ = std::move(opened.store);
        world = std::make_unique<cw::World>();
        world->setSceneProvider(assets.get());
        world->setStore(file_.get());
        world->setAds(&ads);
    }
    cw::Store& fileStore() { return *file_; }

    /// Build mode on the file store: count key up, then the finished building.
    void buildHere(BuildKind k, cw::Vec3 pos, cw::Vec3 euler) {
        game::raiseCountKey(fileStore(), game::buildingKind(k));
        world->clone(tmpl(k), pos, cw::Quat::euler(euler));
        frames(1);
    }

    fs::path dir_;
    std::string path_;
    std::unique_ptr<cw::Store> file_;
};

TEST_F(RestartTest, CampAndSavedProgressComeBackInTheNextRun) {
    // First run: build a camp, fill the inventory, save somewhere facing east.
    startRun();
    loadMainScene("", {20, 1, -4}, {0, 90, 0});
    frames(1);
    buildHere(BuildKind::Koster, {3, 0, 3}, {0, 0, 0});
    buildHere(BuildKind::WoodWall, {6, 0, 1}, {270, 0, 0});
    buildHere(BuildKind::WoodWall, {7, 0, 1}, {270, 90, 0});
    game::raiseCountKey(fileStore(), game::buildingKind(BuildKind::House1)); // cancelled
    frames(1);
    sh::PlayerController::healthCount = 0.5f;
    sh::PlayerController::playerLVL = 3;
    sh::Resources::woodResource = 12;
    fileStore().setInt("Axes", 2); // crafted
    saveLoad()->SaveGame();
    frames(1);

    // Second run, same file.
    startRun();
    EXPECT_EQ(sh::Resources::woodResource, 0) << "a new run starts from the initial state";
    loadMainScene("", {0, 0, 0}, {0, 0, 0});
    frames(2);
    EXPECT_EQ(sh::SaveLoad::isPlayerSavedInt, 1);
    EXPECT_EQ(live(BuildKind::Koster).size(), 1u);
    EXPECT_EQ(live(BuildKind::House1).size(), 0u) << "the cancelled shelter does not come back";
    auto walls = live(BuildKind::WoodWall);
    ASSERT_EQ(walls.size(), 2u);
    EXPECT_EQ(walls[1]->position(), (cw::Vec3{7, 0, 1}));
    EXPECT_TRUE(test::sameRotation(walls[1]->rotation(), cw::Quat::euler(270, 90, 0)));
    EXPECT_FLOAT_EQ(fileStore().getFloat("PlayerPosX"), 20);
    EXPECT_TRUE(test::sameRotation(cw::Quat::euler(fileStore().getFloat("PlayerRotX"),
                                                   fileStore().getFloat("PlayerRotY"),
                                                   fileStore().getFloat("PlayerRotZ")),
                                   cw::Quat::euler(0, 90, 0)));

    saveLoad()->LoadGame();
    EXPECT_FLOAT_EQ(sh::PlayerController::healthCount, 0.5f);
    EXPECT_EQ(sh::PlayerController::playerLVL, 3);
    EXPECT_EQ(sh::Resources::woodResource, 12);
    EXPECT_TRUE(sh::ToolsChoys::axe2);
    EXPECT_EQ(sh::ToolsChoys::axes, 2);
}

TEST_F(RestartTest, NewGameLeavesAnEmptyFileForTheNextRun) {
    startRun();
    loadMainScene();
    frames(1);
    buildHere(BuildKind::Tower, {1, 0, 1}, {270, 0, 0});
    saveLoad()->SaveGame();
    saveLoad()->NewGame();
    frames(1); // the clear is committed with the frame

    startRun();
    EXPECT_TRUE(fileStore().snapshot().empty());
    loadMainScene();
    frames(1);
    EXPECT_EQ(live(BuildKind::Tower).size(), 0u);
    EXPECT_EQ(sh::SaveLoad::isPlayerSavedInt, 0);
}

} // namespace
