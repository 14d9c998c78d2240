// buildings_test.cpp — the catalogue, entering build mode, OK and Cancel.
#include "building/build_catalogue.h"
#include "building/buildings.h"
#include "building_fixture.h"
#include "core/shared_state.h"

#include <gtest/gtest.h>

namespace {

using game::StartRotation;
using SL = game::shared::SaveLoad;
namespace shared = game::shared;

// Drives build mode from entry to OK or Cancel and checks the shared state, the saved counters and
// the objects left in the world. Entering a kind sets its costs, raises the counters and hangs a
// ghost on the build point; OK then spends the costs and leaves a building, while Cancel removes
// the ghost and spends nothing. Ghosts disappear at the end of a frame, so the tests run one
// before they count objects. The expected catalogue is written out by hand, which means a changed
// rule has to be changed in both places.
class BuildingsTest : public test::BuildingFixture {};

// One expected catalogue row. The kind, the entry operation, the template field and the save key
// are separate names that often differ: House1 is entered through Shelter1Build, uses the pair
// Shelter1 and is counted under House1Buildings.
struct Row {
    const char* kind;
    const char* entry;
    const char* pairField;
    int32_t wood, stone;
    float energy;
    StartRotation rotation;
    cw::Vec3 fixedEuler;
    int32_t rotateNum;
    const char* countKey;
    int32_t* countField;
};

// Tips a model by -90 degrees about x; the fixed-rotation kinds use it, apart from House1, which
// has its own angles.
constexpr cw::Vec3 kUp{-90, 0, 0};
constexpr cw::Vec3 kNo{0, 0, 0};
using R = StartRotation;

// The catalogue as the game's rules give it, in build-menu order.
const Row kExpected[] = {
    {"Koster", "KosterBuild", "Koster", 2, 2, 0.015f, R::Identity, kNo, 0, "KosterBuildings", &SL::kosterBuildNum},
    {"Platform", "PlatformBuild", "Platform", 10, 0, 0.1f, R::Fixed, kUp, 1, "Platform", &SL::platformBuildNum},
    {"House1", "Shelter1Build", "Shelter1", 4, 2, 0.05f, R::Fixed, {-20.756f, 0, 90}, 0, "House1Buildings", &SL::house1BuildNum},
    {"House2", "Shelter2Build", "Shelter2", 8, 4, 0.07f, R::Identity, kNo, 0, "House2Buildings", &SL::house2BuildNum},
    {"Workshop", "Workshop", "workshop", 5, 7, 0.07f, R::Identity, kNo, 0, "Workshop", &SL::workshopBuildNum},
    {"WaterCollector", "WaterCollectorr", "waterCollector", 5, 0, 0.005f, R::Identity, kNo, 0, "WaterCollector", &SL::waterCollectorBuildNum},
    {"WoodWall", "WoodWall", "woodWall", 3, 0, 0.07f, R::Fixed, kUp, 0, "WoodWall", &SL::woodWallBuildNum},
    {"WoodWall2", "WoodWall2", "woodWall2", 2, 0, 0.08f, R::Identity, kNo, 0, "WoodWall2", &SL::woodWall2BuildNum},
    {"House3", "House", "house", 8, 4, 0.12f, R::Fixed, kUp, 0, "House3Buildings", &SL::house3BuildNum},
    {"StoneWall", "StoneWall", "stoneWall", 0, 4, 0.07f, R::Fixed, kUp, 0, "StoneWall", &SL::stoneWallBuildNum},
    {"StoneWall2", "StoneWall2", "stoneWall2", 2, 3, 0.05f, R::TargetPos, kNo, 0, "StoneWall2", &SL::stoneWall2BuildNum},
    {"Tower", "WoodTower", "woodTower", 9, 0, 0.15f, R::Fixed, kUp, 0, "Tower", &SL::towerBuildNum},
    {"House4", "BigHouse", "bigHouse", 15, 10, 0.3f, R::Fixed, kUp, 0, "House4Buildings", &SL::house4BuildNum},
    {"BigWoodWall", "BigWoodWall", "bigWoodWall", 14, 0, 0.15f, R::Fixed, kUp, 0, "BigWoodWall", &SL::bigWoodWallBuildNum},
    {"BigWoodWall2", "BigWoodWall2", "bigWoodWall2", 14, 0, 0.2f, R::Identity, kNo, 0, "BigWoodWall2", &SL::bigWoodWall2BuildNum},
};

TEST_F(BuildingsTest, CatalogueRowsAndWhatEachEntryOperationDoes) {
    // Checked before the loop because rows are compared by index; the order is part of what is
    // tested.
    ASSERT_EQ(std::size(kExpected), game::buildCatalogue().size());
    turnPlayer(30); // so that identity, fixed and the build point's rotation all differ
    cw::GameObject* target = object("TargetPos");
    bool house1Seen = false;
    for (size_t i = 0; i < std::size(kExpected); ++i) {
        const Row& e = kExpected[i];
        const game::CatalogueRow& k = game::buildCatalogue()[i];
        SCOPED_TRACE(e.kind);
        EXPECT_EQ(k.stored().kind, e.kind);
        EXPECT_EQ(k.entry, e.entry);
        EXPECT_EQ(k.pairField, e.pairField);
        EXPECT_EQ(k.stored().countKey, e.countKey);
        EXPECT_EQ(k.stored().countField, e.countField);

        // The entry must continue from the saved count, so a stored 4 becomes 5 both in the store
        // and in the shared field.
        store.setInt(e.countKey, 4); // an earlier run built four of them
        enter(e.entry);
        // House1 is the third row, so the tutorial step is expected to be 0 for the first two
        // entries and to stay 1 from then on.
        house1Seen = house1Seen || std::string_view(e.kind) == "House1";

        EXPECT_EQ(buildings->wood, e.wood);
        EXPECT_EQ(buildings->stone, e.stone);
        EXPECT_FLOAT_EQ(buildings->energy, e.energy);
        EXPECT_EQ(buildings->rotateNum, e.rotateNum);
        EXPECT_TRUE(shared::Buildings::buildingMode);
        EXPECT_TRUE(shared::PlayerController::buildingMode);

        cw::GameObject* ghost = buildings->ghost();
        ASSERT_NE(ghost, nullptr);
        EXPECT_EQ(ghost->name, "TestGhost");
        // Being a child of the build point is what makes the ghost follow the player while a place
        // is chosen.
        EXPECT_EQ(ghost->parent(), target);
        EXPECT_LT(cw::distance(ghost->position(), target->position()), 1e-4f);
        // The ghost's world rotation is compared, so an identity or fixed start must hold even
        // though its parent is turned by 30 degrees.
        cw::Quat want = e.rotation == R::Identity ? cw::Quat::identity()
                        : e.rotation == R::Fixed  ? cw::Quat::euler(e.fixedEuler)
                                                  : target->rotation();
        EXPECT_TRUE(sameRotation(ghost->rotation(), want));
        if (e.rotation == R::Fixed) {
            EXPECT_TRUE(sameRotation(object("Builder")->rotation(), want))
                << "the Buildings object turns to the fixed rotation too";
        }

        // This counter rises with each entry of any kind and is not lowered by Cancel, so it
        // equals the number of loop rounds so far.
        EXPECT_EQ(SL::buildingsNumber, int32_t(i + 1));
        EXPECT_EQ(store.getInt("Buildings"), int32_t(i + 1));
        EXPECT_EQ(*e.countField, 5);
        EXPECT_EQ(store.getInt(e.countKey), 5);
        EXPECT_EQ(shared::Tutorial::build, house1Seen ? 1 : 0);

        // Ends the mode and lets the frame remove the ghost, so that the next row starts with none
        // in the world.
        buildings->BuildCancel();
        frames(1);
    }
}

// Counters record that a kind was chosen, not that it was built. House2 goes from 1 to 2 on entry
// and keeps the 2 after Cancel.
TEST_F(BuildingsTest, CountsRiseOnEntryAndStayOnCancel) {
    store.setInt("House2Buildings", 1);
    store.setInt("Workshop", 1);
    store.setInt("Buildings", 40); // never read back: it counts this run's entries
    enter("Shelter2Build");
    EXPECT_EQ(store.getInt("House2Buildings"), 2) << "raised before anything is placed";
    buildings->BuildCancel();
    EXPECT_FALSE(shared::Buildings::buildingMode);
    EXPECT_FALSE(shared::PlayerController::buildingMode);
    frames(1);
    EXPECT_EQ(countNamed("TestGhost"), 0);
    EXPECT_EQ(countNamed("TestBuilt"), 0);
    EXPECT_EQ(store.getInt("House2Buildings"), 2);

    enter("Workshop");
    EXPECT_EQ(store.getInt("Workshop"), 2);
    // Two entries so far in this test give 2; had the stored 40 been read back, the result would
    // be 42.
    EXPECT_EQ(store.getInt("Buildings"), 2);

    buildings->BuildCancel();
    int ads = shared::PlayerController::reclamInt;
    enter("Shelter1Build");
    buildings->BuildCancel();
    EXPECT_EQ(shared::Tutorial::build, 1) << "choosing the shelter is enough for the tutorial";
    EXPECT_EQ(shared::PlayerController::reclamInt, ads) << "cancel counts no advert step";
}

TEST_F(BuildingsTest, OkSpendsEverythingEvenWithTooLittleEnergy) {
    // Wood and stone match the big house's cost of 15 and 10 exactly, while the energy of 0.15
    // covers only half of the 0.3 needed.
    shared::Resources::woodResource = 15;
    shared::Resources::stoneResource = 10;
    shared::PlayerController::energyCount = 0.15f;
    shared::PlayerController::xpCount = 0.5f;
    shared::PlayerController::reclamInt = 3;
    enter("BigHouse");
    // The place and rotation are copied before OK, because the ghost is gone by the time the
    // building is checked.
    cw::Vec3 at = buildings->ghost()->position();
    cw::Quat turn = buildings->ghost()->rotation();

    buildings->BuildOK();
    EXPECT_EQ(shared::Resources::woodResource, 0);
    EXPECT_EQ(shared::Resources::stoneResource, 0);
    // OK subtracts the full cost without a floor, leaving -0.15.
    EXPECT_FLOAT_EQ(shared::PlayerController::energyCount, 0.15f - 0.3f);
    // The scene's xp of 0.25 is added to the 0.5 the player had.
    EXPECT_FLOAT_EQ(shared::PlayerController::xpCount, 0.75f);
    EXPECT_EQ(shared::PlayerController::reclamInt, 4);
    EXPECT_FALSE(shared::Buildings::buildingMode);
    EXPECT_FALSE(shared::PlayerController::buildingMode);
    EXPECT_EQ(countNamed("TestGhost"), 1) << "the ghost goes at the end of the frame";

    frames(1);
    EXPECT_EQ(countNamed("TestGhost"), 0);
    ASSERT_EQ(countNamed("TestBuilt"), 1);
    cw::GameObject* built = object("TestBuilt");
    // The building stands free in the world; as a child of the build point it would move along
    // with the player.
    EXPECT_EQ(built->parent(), nullptr);
    EXPECT_LT(cw::distance(built->position(), at), 1e-4f);
    EXPECT_TRUE(sameRotation(built->rotation(), turn));

    // A second OK with nothing being placed spends nothing more.
    buildings->BuildOK();
    // Spending the big house's cost again would have left -15 here.
    EXPECT_EQ(shared::Resources::woodResource, 0);
    EXPECT_EQ(shared::PlayerController::reclamInt, 4);
}

// The platform is the one kind with rotateNum 1. Its ghost swings with the build point like the
// others, but the building gets the catalogue's fixed rotation while still taking the ghost's
// position.
TEST_F(BuildingsTest, PlatformKeepsItsFixedRotationWhileAWallTurnsWithThePlayer) {
    enter("PlatformBuild");
    turnPlayer(90);
    cw::Vec3 at = buildings->ghost()->position();
    buildings->BuildOK();
    frames(1);
    cw::GameObject* platform = object("TestBuilt");
    ASSERT_NE(platform, nullptr);
    EXPECT_TRUE(sameRotation(platform->rotation(), cw::Quat::euler(-90, 0, 0)));
    EXPECT_LT(cw::distance(platform->position(), at), 1e-4f) << "placed where the ghost went";
    // Both kinds use the TestBuilt template, so the platform is renamed to let the next lookup by
    // name find the wall.
    platform->name = "PlacedPlatform";

    enter("WoodWall");
    // The player now stands at 180 degrees in total, but entry reset the ghost to its fixed world
    // rotation, so only the 90 degrees turned since then show in the wall.
    turnPlayer(90);
    buildings->BuildOK();
    frames(1);
    cw::GameObject* wall = object("TestBuilt");
    ASSERT_NE(wall, nullptr);
    EXPECT_TRUE(sameRotation(wall->rotation(), cw::Quat::euler(-90, 90, 0)))
        << "turned 90 degrees about the vertical with the build point";
}

} // namespace
