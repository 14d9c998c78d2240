// scenes_test.cpp — the start menu, the ship scene and the island's opening as
// shipped: a fresh installation, a saved game loaded from the menu, a new game
// over a store that still holds a save, and the ship's free camera keys.
#include "flow/tutorial.h"
#include "persistence/building_record.h"
#include "support/game_fixture.h"

namespace {

class ShippedFlowScenes : public test::GameFixture {
protected:
    /// The start menu, past its start button.
    void openMenu() {
        loadScene("StartScene");
        frames(1);
        ASSERT_TRUE(object("Menu/StartButton")->getComponent<cw::Button>()->click());
        frames(1);
    }
    cw::Button* menuButton(const char* name) const {
        return object(std::string("Menu/ButtPanel/") + name)->getComponent<cw::Button>();
    }
    /// The island's screens and player are up and the opening object is gone.
    void expectIslandShown(bool tutorial) const {
        EXPECT_EQ(world->sceneName(), "Light");
        EXPECT_TRUE(object("HUD")->activeSelf());
        EXPECT_TRUE(object("Player")->activeSelf());
        EXPECT_EQ(object("TutorialCanvas")->activeSelf(), tutorial);
        EXPECT_EQ(object("IntroDone"), nullptr);
    }
};

TEST_F(ShippedFlowScenes, StartMenuLeadsThroughTheShipToTheIsland) {
    loadScene("StartScene");
    frames(1);
    auto* start = object("Menu/StartButton")->getComponent<cw::Button>();
    auto* load = object("Menu/ButtPanel/LoadButton")->getComponent<cw::Button>();
    EXPECT_TRUE(start->click());
    frames(1);
    EXPECT_FALSE(load->interactable) << "no save yet";
    EXPECT_TRUE(object("Menu/ButtPanel/NewGameButton")->getComponent<cw::Button>()->click());
    frames(1);
    EXPECT_EQ(world->sceneName(), "ShipScene");
    seconds(10.3);
    EXPECT_EQ(world->sceneName(), "Light");
}

TEST_F(ShippedFlowScenes, FirstVisitHidesTheIslandForTheOpeningThenShowsTheTutorial) {
    loadScene("Light");
    frames(1);
    EXPECT_FALSE(object("HUD")->activeSelf());
    EXPECT_FALSE(object("Player")->activeSelf());
    EXPECT_FALSE(object("TutorialCanvas")->activeSelf());
    seconds(11.0);
    EXPECT_FALSE(object("HUD")->activeSelf()) << "11.12 s of opening";
    seconds(0.2);
    expectIslandShown(true);
    frames(1);
    EXPECT_NE(find<game::Tutorial>(), nullptr) << "the tutorial runs on a first visit";
}

TEST_F(ShippedFlowScenes, AfterASaveTheMenuLoadsTheIslandWithoutOpeningOrTutorial) {
    // A save holds the vitals with its mark; the load brings them back.
    store.setInt("Done", 1);
    for (const char* vital : {"Healt", "Food", "Water", "Energy"}) store.setFloat(vital, 0.9f);
    openMenu();
    EXPECT_TRUE(menuButton("LoadButton")->interactable);
    ASSERT_TRUE(menuButton("LoadButton")->click());
    frames(1);
    ASSERT_EQ(world->sceneName(), "Light");
    frames(1);
    expectIslandShown(false);
}

TEST_F(ShippedFlowScenes, NewGameOverASaveKeepsTheCampAndSkipsTheOpening) {
    // A save and a campfire from an earlier run; nothing on this path clears them.
    store.setInt("Done", 1);
    store.setInt("KosterBuildings", 1);
    store.setFloat("xPosKoster", 12);
    store.setFloat("yPosKoster", 1);
    store.setFloat("zPosKoster", -30);
    openMenu();
    ASSERT_TRUE(menuButton("NewGameButton")->click());
    frames(1);
    ASSERT_EQ(world->sceneName(), "ShipScene");
    seconds(10.3);
    ASSERT_EQ(world->sceneName(), "Light");
    frames(1);
    expectIslandShown(false);
    EXPECT_EQ(store.getInt("Done"), 1);
    auto fires = world->findAll<game::BuildPositions>();
    ASSERT_EQ(fires.size(), 1u) << "the saved campfire came back";
    EXPECT_FLOAT_EQ(fires[0]->gameObject().position().x, 12);
}

TEST_F(ShippedFlowScenes, EOnTheShipDoesNothingAndLogsNothing) {
    loadScene("ShipScene");
    frames(1);
    size_t objects = world->objectCount();
    for (int i = 0; i < 3; ++i) {
        world->input().press(cw::key::E);
        frames(1);
        world->input().release(cw::key::E);
        frames(1);
    }
    EXPECT_EQ(world->objectCount(), objects);
    EXPECT_TRUE(world->logLines().empty()) << world->logLines().front();
}

} // namespace
