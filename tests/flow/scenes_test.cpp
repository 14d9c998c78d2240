// scenes_test.cpp — the start menu and the ship scene as shipped.
#include "support/game_fixture.h"

namespace {

class ShippedFlowScenes : public test::GameFixture {};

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

} // namespace
