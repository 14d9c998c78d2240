// bag_contents_test.cpp — the Bag on the shipped island: every material and food
// with its picture and count, and a tool row offers a tap only with a tool in it.
#include "core/shared_state.h"
#include "hints/bag_contents.h"
#include "hints/notice_board.h"
#include "engine/ui.h"
#include "support/game_fixture.h"

#include <string>

namespace {

namespace s = game::shared;
namespace h = game::hints;

// Fixture that starts a fresh hint run on the island and works the Bag through its scene objects.
// Tests write the counters and tool flags in the shared state, step frames so the screen can catch
// up, then read the labels back by path.
class BagContentsTest : public test::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        h::startRun();
        ASSERT_NE(playOnIsland(), nullptr);
    }
    void openBag() {
        // Switching the canvas on is followed by frames because the labels are filled while the
        // game runs; reading them straight away could return the text from before.
        object("HUD/InventoryCanvas")->setActive(true);
        frames(2);
    }
    [[nodiscard]] std::string text(const std::string& path) const {
        const cw::GameObject* o = object(path);
        const cw::Text* t = o ? o->getComponent<cw::Text>() : nullptr;
        return t ? t->text : "<none>";
    }
};

TEST_F(BagContentsTest, EveryMaterialAndFoodShowsItsPictureAndCount) {
    struct Item {
        const char* cell;
        int32_t* count;
        const char* picture;
    } items[] = {
        {"Wood", &s::Resources::woodResource, "ItemWood"},
        {"Stone", &s::Resources::stoneResource, "ItemStone"},
        {"Iron", &s::Resources::ironResource, "ItemIron"},
        {"Meat", &s::Resources::meatResource, "ItemMeat"},
        {"Fish", &s::Resources::fishResource, "ItemFish"},
        {"Berries", &s::Resources::bobsResource, "ItemBerries"},
        {"Coconuts", &s::Resources::cocosResource, "ItemCoconut"},
    };
    // Distinct counts, one left at none: a label wired to the wrong counter shows.
    int32_t n = 0;
    // The post-increment gives Wood 0, Stone 3, Iron 6 and so on up to Coconuts 18, so Wood is the
    // row that exercises the empty case.
    for (Item& i : items)
        *i.count = n++ * 3;
    openBag();
    for (const Item& i : items) {
        SCOPED_TRACE(i.cell);
        const std::string cell = std::string("HUD/InventoryCanvas/Supplies/") + i.cell;
        EXPECT_EQ(text(cell + "/Count"), std::to_string(*i.count));
        EXPECT_EQ(text(cell + "/Name"), i.cell);
        const cw::GameObject* pic = object(cell + "/Picture");
        ASSERT_NE(pic, nullptr);
        EXPECT_EQ(pic->getComponent<cw::Image>()->icon, i.picture);
        const cw::Color c = object(cell + "/Count")->getComponent<cw::Text>()->color;
        // Comparing two booleans checks both directions at once: Wood at 0 must have red below
        // 0.9, and Stone at 3 must have red at 0.9 or more.
        EXPECT_EQ(c.r < 0.9f, *i.count == 0) << "none is greyed, some is white";
    }
    // The Bag stays open while Wood goes from 0 to 11, so the label has to refresh on a live
    // canvas, not just when it is opened.
    s::Resources::woodResource = 11;
    frames(1);
    EXPECT_EQ(text("HUD/InventoryCanvas/Supplies/Wood/Count"), "11")
        << "the count follows the inventory";
}

TEST_F(BagContentsTest, OnlyARowWithAToolSaysTapToTakeItInHand) {
    const std::string tap(h::kTapToHold), none(h::kNoToolYet);
    openBag();
    for (const char* row : {"ClubsRow", "AxesRow", "PicksRow"})
        EXPECT_EQ(text(std::string("HUD/InventoryCanvas/") + row + "/Hint"), none) << row;
    // The axe arrives with the Bag already open. The other two rows are read again afterwards to
    // show that one tool changes the hint of its own row alone.
    s::ToolsChoys::axe = true;
    s::ToolsChoys::axes = 1;
    frames(2);
    EXPECT_EQ(text("HUD/InventoryCanvas/AxesRow/Hint"), tap);
    EXPECT_EQ(text("HUD/InventoryCanvas/ClubsRow/Hint"), none);
    EXPECT_EQ(text("HUD/InventoryCanvas/PicksRow/Hint"), none);
}

// Asks rowOffersTool directly after each change, with no frames in between, so the answer has to
// come from the present state of the row, slot and button. One condition changes at a time.
TEST_F(BagContentsTest, ASlotThatCannotBeTappedOffersNothing) {
    cw::GameObject* row = object("HUD/InventoryCanvas/AxesRow");
    cw::GameObject* slot = object("HUD/InventoryCanvas/AxesRow/Axe");
    ASSERT_TRUE(row && slot);
    openBag();
    EXPECT_FALSE(h::rowOffersTool(*row)) << "the slots start hidden";
    slot->setActive(true);
    EXPECT_TRUE(h::rowOffersTool(*row));
    slot->getComponent<cw::Button>()->interactable = false;
    EXPECT_FALSE(h::rowOffersTool(*row));
    // The button is restored first so that the hidden row is the sole reason for the last refusal.
    slot->getComponent<cw::Button>()->interactable = true;
    row->setActive(false);
    EXPECT_FALSE(h::rowOffersTool(*row)) << "a row the player cannot see offers nothing";
}

} // namespace
