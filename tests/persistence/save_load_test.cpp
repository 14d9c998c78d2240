// save_load_test.cpp — the save component: the camp restored at start (caps,
// unwritten slots, restore order, an unchanged store), save and load of the
// player's progress, the saved notice (and the not-saved notice when the disk
// does not take the save, also where storage is slow to say a save is safe),
// new game, and starting before the player.
#include "persistence_fixture.h"

#include "core/shared_state.h"
#include "engine/registry.h"
#include "platform/sqlite_store.h"
#include "support/temp_dir.h"

#include <cstdlib>
#include <filesystem>

#include <gmock/gmock.h>

namespace {

using game::BuildKind;
namespace sh = game::shared;

// Adds nothing to the shared fixture. It names the suite and is the base that SaveNoticeTest and
// SlowStorageTest extend with a different store.
class SaveLoadTest : public test::PersistenceTest {};

TEST_F(SaveLoadTest, EmptyStoreRestoresNothingAndLeavesTheObjectWhereItStands) {
    // No key holds 7, so reading 0 after the frames proves that the start overwrote the shared
    // mark with what an absent key reads as.
    sh::SaveLoad::isPlayerSavedInt = 7;
    loadMainScene();
    // Counted before the frames run, so a building cloned by the restore would show up as a
    // difference.
    size_t objects = world->objectCount();
    frames(2);
    EXPECT_EQ(world->objectCount(), objects);
    EXPECT_EQ(sh::SaveLoad::isPlayerSavedInt, 0);
    EXPECT_EQ(object("SaveLoad")->position(), (cw::Vec3{5, 0, 5}));
    EXPECT_TRUE(store.snapshot().empty()) << "a restore of nothing writes nothing";
}

// Slot numbers and key suffixes are one apart here: slot 1 is "xPosKoster" with no suffix and slot
// 3 is "xPosKoster2". A stored count of 7 must come back as 3 in the store, in the shared count
// and in the component's mirror.
TEST_F(SaveLoadTest, CampfiresAboveThreeAreCappedRightAfterTheirSlots) {
    store.setInt("KosterBuildings", 7);
    for (int slot = 1; slot <= 3; ++slot)
        store.setFloat(game::positionKey("xPos", game::buildingKind(BuildKind::Koster), slot),
                       float(slot));
    loadMainScene();
    frames(1);
    EXPECT_EQ(live(BuildKind::Koster).size(), 3u);
    EXPECT_EQ(store.getInt("KosterBuildings"), 3);
    EXPECT_EQ(sh::SaveLoad::kosterBuildNum, 3);
    EXPECT_EQ(saveLoad()->numberKosters, 3);
    // The cloned campfires compared against the capped count: the third one
    // rewrote its own slot, the other slots are as they were.
    EXPECT_FLOAT_EQ(store.getFloat("xPosKoster2"), 3);
    // Slot 1 has to keep its own x of 1. If a clone wrote to the wrong slot, it would show here or
    // in the check before it.
    EXPECT_FLOAT_EQ(store.getFloat("xPosKoster"), 1);
}

TEST_F(SaveLoadTest, OnlyCampfiresAreCapped) {
    store.setInt("House1Buildings", 5);
    store.setInt("Workshop", 3);
    // Three of the five houses get a place. They share x = 10 and differ only in z, so each still
    // stands away from the origin.
    for (int slot = 1; slot <= 3; ++slot) {
        store.setFloat(game::positionKey("xPos", game::buildingKind(BuildKind::House1), slot), 10);
        store.setFloat(game::positionKey("zPos", game::buildingKind(BuildKind::House1), slot),
                       float(slot));
    }
    // Two places for a count of 3: the third workshop has no keys, so two remain standing.
    store.setFloat("xPosWorkshop", 20);
    store.setFloat("xPosWorkshop1", 21);
    loadMainScene();
    frames(1);
    EXPECT_EQ(live(BuildKind::House1).size(), 3u) << "the fourth and fifth were never recorded";
    EXPECT_EQ(live(BuildKind::Workshop).size(), 2u);
    // The stored counts stay at 5 and 3 although only 3 and 2 buildings stand. A building that
    // removes itself during a restore does not lower its kind's count.
    EXPECT_EQ(store.getInt("House1Buildings"), 5);
    EXPECT_EQ(store.getInt("Workshop"), 3);
}

TEST_F(SaveLoadTest, SlotNeverWrittenComesBackAtTheOriginAndRemovesItself) {
    store.setInt("WoodWall", 4);
    const float x[] = {1, 2, 0, 4}; // slot 3 ("...WoodWall20") was cancelled: absent
    // Slot 3 is skipped, so the 0 in x[2] is only a filler that keeps the indexes in line and is
    // never stored.
    for (int slot : {1, 2, 4})
        store.setFloat(game::positionKey("xPos", game::buildingKind(BuildKind::WoodWall), slot),
                       x[slot - 1]);
    loadMainScene();
    frames(1);
    // Four clones but three survivors: the clone for slot 3 reads 0 for every missing coordinate,
    // lands on the origin and takes itself out. The clone log is needed because the live list
    // alone could not tell this from a slot that was skipped.
    EXPECT_EQ(test::BuildingStartLog::clones(), 4) << "four walls cloned by the restore";
    auto walls = live(BuildKind::WoodWall);
    ASSERT_EQ(walls.size(), 3u);
    for (cw::GameObject* w : walls) EXPECT_NE(w->position(), (cw::Vec3{}));
    frames(1);
    EXPECT_FALSE(stored("xPosWoodWall20")) << "slot 4 is the count, so slot 3 stays absent";
    // The restore moves the SaveLoad object along with its work. Slot 4 has x = 4 and no y or z,
    // which read as 0, hence (4, 0, 0).
    EXPECT_EQ(object("SaveLoad")->position(), (cw::Vec3{4, 0, 0})) << "at the last restored place";
}

// Only the last slot is written, under all six of its keys, so a suffix that is off by one would
// leave no wall at all. Slot 8 maps to suffix 7.
TEST_F(SaveLoadTest, EighthStoneWallComesBackFromSuffixSevenWithItsRotation) {
    store.setInt("StoneWall", 8);
    store.setFloat("xPosStoneWall7", 8);
    store.setFloat("yPosStoneWall7", 0.5f);
    store.setFloat("zPosStoneWall7", -3);
    store.setFloat("xRotStoneWall7", 10);
    store.setFloat("yRotStoneWall7", 90);
    store.setFloat("zRotStoneWall7", 20);
    loadMainScene();
    frames(1);
    auto walls = live(BuildKind::StoneWall);
    ASSERT_EQ(walls.size(), 1u) << "the seven unwritten slots removed themselves";
    EXPECT_EQ(walls[0]->position(), (cw::Vec3{8, 0.5f, -3}));
    // Compared as a turn and not angle by angle, since different Euler triples can describe the
    // same rotation.
    EXPECT_TRUE(test::sameRotation(walls[0]->rotation(), cw::Quat::euler(10, 90, 20)));
    // The clone must stand at the top level of the scene and not hang under the object that made
    // it, or it would move along with that object.
    EXPECT_EQ(walls[0]->parent(), nullptr);
}

TEST_F(SaveLoadTest, KindsAreClonedInRestoreOrderAndSlotOrder) {
    // One building of each kind, plus a second tower, each at its own place.
    float x = 1;
    // Each kind gets its own x, counting up from 1. None may be left at 0, because a building at
    // the origin removes itself.
    for (const game::BuildingKind& k : game::buildingKinds()) {
        store.setInt(k.countKey, k.id == BuildKind::Tower ? 2 : 1);
        store.setFloat(game::positionKey("xPos", k, 1), x++);
    }
    // Suffix 1 is the tower's second slot. Its x of 100 lies well beyond the values the loop hands
    // out, so no two buildings share a place.
    store.setFloat("xPosTower1", 100);
    loadMainScene();
    frames(1);
    // The log is compared as a sequence: all slots of a kind come before the next kind starts,
    // which is why the two towers stand side by side in the list.
    EXPECT_EQ(test::BuildingStartLog::names(), (std::vector<std::string>{"Koster", "House1", "House2", "House3", "House4",
                                               "Workshop", "WaterCollector", "Tower", "Tower",
                                               "Platform", "WoodWall", "WoodWall2", "StoneWall",
                                               "StoneWall2", "BigWoodWall", "BigWoodWall2"}));
}

TEST_F(SaveLoadTest, RestoreLeavesTheStoredCampUnchanged) {
    // A camp built in an earlier run: three towers, walls turned the way build
    // mode turns them, a platform and a campfire.
    build(BuildKind::Tower, {10, 0, 10}, {270, 0, 0});
    // The three towers differ in place, and this one also in its turn, so slots that got swapped
    // in the restore would not compare equal.
    build(BuildKind::Tower, {12, 1, 10}, {270, 30, 0});
    build(BuildKind::Tower, {14, 2, 10}, {270, 0, 0});
    build(BuildKind::WoodWall, {3, 0, -2}, {270, 90, 0});
    build(BuildKind::WoodWall, {4, 0, -2}, {15, 200, 5});
    build(BuildKind::Platform, {-5, 0.2f, 8}, {270, 0, 0});
    build(BuildKind::Koster, {2, 0, 2});
    // A copy taken while the camp is as built. The same store is then used for the restore, so any
    // write the restore makes shows up against this copy.
    const auto before = store.snapshot();

    // Takes the built objects away first, so the buildings counted at the end can only come from
    // the restore.
    world->clearScene();
    loadMainScene();
    frames(3);
    const auto after = store.snapshot();
    // Equal sizes, together with every earlier key being found again in the loop, mean that no key
    // was added and none was lost.
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [key, value] : before) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(after.count(key));
        // Counts must match exactly. Positions get a small tolerance, and rotation keys are passed
        // over here because single angles may differ for an equal turn; the loop further down
        // compares those.
        if (std::holds_alternative<int32_t>(value)) {
            EXPECT_EQ(after.at(key), value);
        } else if (key.find("Rot") == std::string::npos) {
            EXPECT_NEAR(std::get<float>(after.at(key)), std::get<float>(value), 1e-4);
        }
    }
    // Angles may come back as another triple for the same turn.
    for (const game::BuildingKind& k : game::buildingKinds()) {
        // Bounded by both the kind's slots and its stored count, so the lookups below ask only for
        // slots that were really built.
        for (int slot = 1; slot <= std::min(k.slots, store.getInt(k.countKey)); ++slot) {
            auto keys = game::slotKeys(k, slot);
            // Entries 3 to 5 of the slot's keys are the x, y and z angles. at() throws on a
            // missing key and std::get on a value that is not a float, so a lost or retyped
            // rotation fails the test too.
            auto angles = [&](const auto& snap) {
                return cw::Quat::euler(std::get<float>(snap.at(keys[3])),
                                       std::get<float>(snap.at(keys[4])),
                                       std::get<float>(snap.at(keys[5])));
            };
            EXPECT_TRUE(test::sameRotation(angles(before), angles(after))) << keys[3];
        }
    }
    EXPECT_EQ(live(BuildKind::Tower).size(), 3u);
    EXPECT_EQ(live(BuildKind::WoodWall).size(), 2u);
}

// --- save and load --------------------------------------------------------------

TEST_F(SaveLoadTest, SaveThenLoadBringsBackVitalsLevelInventoryToolsAndPlace) {
    // The place and facing are given at load, and the save has to pick them up from the player: x
    // 12.5, z -7, turned 90 degrees about y.
    loadMainScene("", {12.5f, 1, -7}, {0, 90, 0});
    frames(1);
    // Each vital gets a different value, so two fields swapped between save and load would be
    // noticed.
    sh::PlayerController::healthCount = 0.75f;
    sh::PlayerController::foodCount = 0.5f;
    sh::PlayerController::waterCount = 0.25f;
    sh::PlayerController::energyCount = 0.125f;
    sh::PlayerController::playerLVL = 4;
    sh::PlayerController::xpCount = 0.6f;
    // Pointers to the shared counters let one loop fill them and a later one check them in the
    // same order. Entry i holds 10 + i.
    const std::array<int32_t*, 7> inventory = {
        &sh::Resources::woodResource, &sh::Resources::stoneResource, &sh::Resources::ironResource,
        &sh::Resources::meatResource, &sh::Resources::fishResource,  &sh::Resources::bobsResource,
        &sh::Resources::cocosResource};
    for (size_t i = 0; i < inventory.size(); ++i) *inventory[i] = int32_t(10 + i);
    // Tools are written when crafted, not by the save.
    store.setInt("Weapons", 2);
    store.setInt("Axes", 1);
    store.setInt("Kirkes", 2);

    saveLoad()->SaveGame();
    EXPECT_FLOAT_EQ(store.getFloat("Healt"), 0.75f);
    EXPECT_EQ(store.getInt("LVL"), 4);
    // bobsResource is entry 5 of the array, so its value is 10 + 5 = 15. Note that its key is
    // spelled differently from the field.
    EXPECT_EQ(store.getInt("Bobbies"), 15);
    EXPECT_EQ(store.getInt("IsPlayerSaved"), 1);
    EXPECT_EQ(store.getInt("Done"), 1);
    EXPECT_FLOAT_EQ(store.getFloat("PlayerPosX"), 12.5f);
    EXPECT_FLOAT_EQ(store.getFloat("PlayerPosZ"), -7);
    EXPECT_NEAR(store.getFloat("PlayerRotY"), 90, 1e-3);
    EXPECT_FLOAT_EQ(saveLoad()->posX, 12.5f);
    EXPECT_NEAR(saveLoad()->rotY, 90, 1e-3);
    // Experience is not part of a save, which is why the load further down has to leave it alone.
    EXPECT_FALSE(stored("xpCount"));

    // A later run: the shared state starts afresh, the main scene loads.
    cw::Registry::global().resetStatics();
    // These three are set to values a load could disturb: 0.3 differs from the 0.6 held at the
    // time of the save, so experience coming back from anywhere would show.
    sh::PlayerController::xpCount = 0.3f;
    sh::Resources::worldCocosNumber = 5;
    sh::ToolsChoys::axeBool = true;
    // The player is put at the origin facing straight ahead, so the 90 degree facing checked next
    // can come only from the store.
    loadMainScene("", {0, 0, 0}, {0, 0, 0});
    frames(1);
    EXPECT_EQ(sh::SaveLoad::isPlayerSavedInt, 1) << "the player's start reads this";
    // The player's start turns the stored angles back into its facing.
    const cw::Quat facing = cw::Quat::euler(store.getFloat("PlayerRotX"),
                                            store.getFloat("PlayerRotY"),
                                            store.getFloat("PlayerRotZ"));
    EXPECT_TRUE(test::sameRotation(facing, cw::Quat::euler(0, 90, 0)));
    // A turn of 90 degrees about y takes the forward direction to +x. This also pins the sign,
    // which a stored -90 would get wrong.
    EXPECT_NEAR(facing.forward().x, 1, 1e-5) << "facing +x";

    saveLoad()->LoadGame();
    EXPECT_FLOAT_EQ(sh::PlayerController::healthCount, 0.75f);
    EXPECT_FLOAT_EQ(sh::PlayerController::foodCount, 0.5f);
    EXPECT_FLOAT_EQ(sh::PlayerController::waterCount, 0.25f);
    EXPECT_FLOAT_EQ(sh::PlayerController::energyCount, 0.125f);
    EXPECT_EQ(sh::PlayerController::playerLVL, 4);
    for (size_t i = 0; i < inventory.size(); ++i) EXPECT_EQ(*inventory[i], int32_t(10 + i)) << i;
    // A stored level of 2 switches on exactly the second flag of its group and the others stay
    // off. The number itself is kept beside the flags.
    EXPECT_TRUE(sh::ToolsChoys::dubina2);
    EXPECT_FALSE(sh::ToolsChoys::dubina || sh::ToolsChoys::dubina3 || sh::ToolsChoys::dubina4);
    EXPECT_TRUE(sh::ToolsChoys::axe);
    EXPECT_FALSE(sh::ToolsChoys::axe2);
    EXPECT_TRUE(sh::ToolsChoys::kirka2);
    EXPECT_FALSE(sh::ToolsChoys::kirka);
    EXPECT_EQ(sh::ToolsChoys::weapons, 2);
    EXPECT_EQ(sh::ToolsChoys::axes, 1);
    EXPECT_EQ(sh::ToolsChoys::kirkes, 2);
    // Left alone by a load.
    EXPECT_FLOAT_EQ(sh::PlayerController::xpCount, 0.3f);
    EXPECT_EQ(sh::Resources::worldCocosNumber, 5);
    EXPECT_TRUE(sh::ToolsChoys::axeBool);
    EXPECT_FALSE(sh::ToolsChoys::weaponBool);
}

// Levels 1 to 4 count for weapons, 1 and 2 for the other two keys. The cases sit at the edges: 0
// and 5, 0 and 3, and -1 are outside, while 4, 2 and 1 are taken.
TEST_F(SaveLoadTest, ToolKeysOutsideTheirRangeChangeNothing) {
    struct Case {
        int32_t weapons, axes, kirkes;
        bool changes;
    } cases[] = {
        {0, 0, 0, false}, // never crafted (absent)
        {5, 3, 3, false},
        {-1, -1, -1, false},
        {4, 2, 1, true},
    };
    loadMainScene();
    frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weapons);
        // A starting state that no load would produce: both axe flags on, axes at 7, and weapons
        // on the third flag. A load that reset or tidied a group would be seen at once.
        sh::ToolsChoys::dubina3 = true;
        sh::ToolsChoys::dubina = sh::ToolsChoys::dubina2 = sh::ToolsChoys::dubina4 = false;
        sh::ToolsChoys::axe = sh::ToolsChoys::axe2 = true; // whatever they were, they stay
        sh::ToolsChoys::kirka = sh::ToolsChoys::kirka2 = false;
        sh::ToolsChoys::weapons = 3;
        sh::ToolsChoys::axes = 7;
        sh::ToolsChoys::kirkes = 0;
        // Drops the keys of the previous case. Without it, the values of one case could decide the
        // outcome of the next.
        store.clearAll();
        // A zero is not written at all, so the first case tests absent keys and not stored zeros.
        if (c.weapons) store.setInt("Weapons", c.weapons);
        if (c.axes) store.setInt("Axes", c.axes);
        if (c.kirkes) store.setInt("Kirkes", c.kirkes);
        saveLoad()->LoadGame();
        if (!c.changes) {
            EXPECT_TRUE(sh::ToolsChoys::dubina3);
            EXPECT_FALSE(sh::ToolsChoys::dubina || sh::ToolsChoys::dubina2 ||
                         sh::ToolsChoys::dubina4);
            EXPECT_EQ(sh::ToolsChoys::weapons, 3);
            EXPECT_TRUE(sh::ToolsChoys::axe && sh::ToolsChoys::axe2);
            EXPECT_EQ(sh::ToolsChoys::axes, 7);
            EXPECT_FALSE(sh::ToolsChoys::kirka || sh::ToolsChoys::kirka2);
            EXPECT_EQ(sh::ToolsChoys::kirkes, 0);
        } else {
            EXPECT_TRUE(sh::ToolsChoys::dubina4);
            EXPECT_FALSE(sh::ToolsChoys::dubina || sh::ToolsChoys::dubina2 ||
                         sh::ToolsChoys::dubina3);
            EXPECT_EQ(sh::ToolsChoys::weapons, 4);
            // Both axe flags were on before, so this pair shows that a valid level also switches
            // the other flag off.
            EXPECT_TRUE(sh::ToolsChoys::axe2);
            EXPECT_FALSE(sh::ToolsChoys::axe);
            EXPECT_TRUE(sh::ToolsChoys::kirka);
            EXPECT_FALSE(sh::ToolsChoys::kirka2);
            EXPECT_EQ(sh::ToolsChoys::kirkes, 1);
        }
    }
}

// Absent keys read as 0, and vitals, level and resources take that 0 as it is. Tool levels differ:
// 0 is outside their range, so the tools held before the load stay.
TEST_F(SaveLoadTest, LoadingAnEmptyStoreGivesADeadPlayerWithNothing) {
    loadMainScene();
    frames(1);
    sh::Resources::woodResource = 9;
    sh::ToolsChoys::kirka = true;
    saveLoad()->LoadGame();
    EXPECT_EQ(sh::PlayerController::healthCount, 0.0f);
    EXPECT_EQ(sh::PlayerController::energyCount, 0.0f);
    EXPECT_EQ(sh::PlayerController::playerLVL, 0);
    EXPECT_EQ(sh::Resources::woodResource, 0);
    EXPECT_TRUE(sh::ToolsChoys::kirka);
}

// The count is kept by the loaded scene's component and not read back from the store. The stored 5
// is therefore replaced by 1 on the first save, and a reload starts again at 1.
TEST_F(SaveLoadTest, DoneCountsSavesSinceTheSceneLoaded) {
    store.setInt("Done", 5); // saves of an earlier visit
    loadMainScene();
    frames(1);
    saveLoad()->SaveGame();
    EXPECT_EQ(store.getInt("Done"), 1);
    saveLoad()->SaveGame();
    EXPECT_EQ(store.getInt("Done"), 2);
    loadMainScene();
    frames(1);
    saveLoad()->SaveGame();
    EXPECT_EQ(store.getInt("Done"), 1) << "the first save after a load";
}

TEST_F(SaveLoadTest, SavedNoticeShowsForThreeSecondsFromTheFirstSave) {
    loadMainScene();
    frames(1);
    cw::GameObject* notice = object("HUD/SavedCanvas");
    ASSERT_FALSE(notice->activeSelf());
    saveLoad()->SaveGame();
    EXPECT_TRUE(notice->activeSelf());
    seconds(1);
    saveLoad()->SaveGame(); // a second save while the notice shows
    // Now 2.9 s after the first save, just before the notice is due to go. The next step reaches
    // 3.1 s.
    seconds(1.9);
    EXPECT_TRUE(notice->activeSelf());
    seconds(0.2);
    EXPECT_FALSE(notice->activeSelf()) << "off 3 s after the first save";
    // Reaches 4.1 s, past the point where three seconds counted from the second save would end, so
    // neither save may bring the notice back.
    seconds(1);
    EXPECT_FALSE(notice->activeSelf());
}

// A store that notes what the game had done when it asked for a durable
// commit, and answers as a disk in trouble would.
class WatchedStore final : public cw::Store {
public:
    // Keeps only a reference: the inner store must outlive this one. All reads and writes pass
    // straight through, so tests may look at either store.
    explicit WatchedStore(cw::Store& inner) : inner_(inner) {}
    int32_t getInt(std::string_view k) const override { return inner_.getInt(k); }
    float getFloat(std::string_view k) const override { return inner_.getFloat(k); }
    void setInt(std::string_view k, int32_t v) override { inner_.setInt(k, v); }
    void setFloat(std::string_view k, float v) override { inner_.setFloat(k, v); }
    void clearAll() override { inner_.clearAll(); }
    // Does not pass the commit on. It counts the call, runs the hook while the game is still
    // waiting for its answer, and then gives the answer the test has set.
    cw::DurableResult commitDurable() override {
        ++durable;
        if (onDurable) onDurable();
        return result;
    }
    std::unordered_map<std::string, Value> snapshot() const override { return inner_.snapshot(); }
    int durable = 0;
    // The answer to every commit until a test assigns another. Left as default-made, it means that
    // the save landed.
    cw::DurableResult result;
    std::function<void()> onDurable;

private:
    cw::Store& inner_;
};

// Runs the save against a store whose durable commits are scripted. The wrapper goes in before the
// scene loads, so the component works with it from its first frame.
class SaveNoticeTest : public SaveLoadTest {
protected:
    void SetUp() override {
        SaveLoadTest::SetUp();
        world->setStore(&watched);
        loadMainScene();
        frames(1);
    }
    void TearDown() override {
        // The world must let go of the wrapper before this class's members are destroyed, as the
        // base's teardown and the world itself live on after them.
        world->setStore(&store);
        SaveLoadTest::TearDown();
    }
    bool savedShows() { return object("HUD/SavedCanvas")->activeSelf(); }
    bool notSavedShows() { return object("HUD/NotSavedCanvas")->activeSelf(); }
    std::string notSavedText() { return object("HUD/NotSavedCanvas")->getComponent<cw::Text>()->text; }

    // The wrapped store comes from the base class, so it is built before this member and destroyed
    // after it.
    WatchedStore watched{store};
};

using State = cw::DurableResult::State;

TEST_F(SaveNoticeTest, SaveIsDurableBeforeTheNoticeShows) {
    // Both start at values that fail the checks below, so a hook that never ran cannot pass for a
    // good order of events.
    bool noticeWasOn = true;
    int doneAtCommit = -1;
    watched.onDurable = [&] {
        noticeWasOn = savedShows();
        doneAtCommit = store.getInt("Done");
    };
    saveLoad()->SaveGame();
    EXPECT_EQ(watched.durable, 1);
    EXPECT_FALSE(noticeWasOn);
    EXPECT_EQ(doneAtCommit, 1) << "every write of the save went out with it";
    EXPECT_TRUE(savedShows());
    EXPECT_FALSE(notSavedShows());
}

TEST_F(SaveNoticeTest, ASaveNotOnDiskSaysWhyAndWhetherItIsRetried) {
    struct Case {
        cw::DurableResult result;
        const char* says;
        // Counted from before the save that lands. For a retrying store that gives the two saves
        // plus retries about every 2 s, at 2, 4, 6 and 8 s, so 6. A store that will not keep the
        // save gets no retries, so 2.
        int asksWithinTenSeconds; // durable commits: the save's own, then the retries
    };
    const Case cases[] = {
        {{State::WillRetry, "the disk is full"}, "Not saved yet: the disk is full\nThe game keeps trying", 6},
        {{State::WillRetry, "another program is using the settings file"},
         "Not saved yet: another program is using the settings file\nThe game keeps trying", 6},
        {{State::NotKept, "the settings file is read-only"},
         "Not saved: the settings file is read-only\nChanges this session will not be kept", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        // A new scene for each case, so retries left over from the case before cannot add to its
        // count.
        loadMainScene();
        frames(1);
        watched.durable = 0;
        watched.result = {}; // a first save that lands
        // This save puts up "Game saved" first, so the failing save that follows has to take a
        // showing notice down and not merely refrain from showing it.
        saveLoad()->SaveGame();
        ASSERT_TRUE(savedShows());
        watched.result = c.result;
        saveLoad()->SaveGame();
        EXPECT_FALSE(savedShows()) << "\"Game saved\" for a save that is not on disk";
        EXPECT_TRUE(notSavedShows());
        EXPECT_EQ(notSavedText(), c.says);
        EXPECT_THAT(world->logLines().back(), ::testing::HasSubstr(c.result.why));
        seconds(3.1);
        EXPECT_FALSE(notSavedShows()) << "the notice goes after its 3 seconds";
        EXPECT_FALSE(savedShows());
        // Brings the total to 9.9 s, just short of 10, where one more retry would be due.
        seconds(6.8);
        EXPECT_EQ(watched.durable, c.asksWithinTenSeconds);
    }
}

TEST_F(SaveNoticeTest, ARetriedSaveThatLandsShowsGameSaved) {
    watched.result = {State::WillRetry, "the disk is full"};
    saveLoad()->SaveGame();
    // If each failed save started its own retry, two would arrive by the 3 s mark and the count
    // would be 4, not 3.
    saveLoad()->SaveGame(); // a second try by the player: still one retry going
    seconds(3);
    EXPECT_EQ(watched.durable, 3) << "the two saves and one retry";
    EXPECT_FALSE(savedShows());
    watched.result = {}; // room on the disk again
    // Reaches 5 s. The retry at about 4 s is the first to meet the good answer, so the notice has
    // been up for about a second.
    seconds(2);
    EXPECT_EQ(watched.durable, 4);
    EXPECT_TRUE(savedShows());
    EXPECT_FALSE(notSavedShows());
    seconds(3.1);
    EXPECT_FALSE(savedShows());
    // Long enough for several more retries at the 2 s pace, had they not stopped.
    seconds(10);
    EXPECT_EQ(watched.durable, 4) << "no more asking once the save is on disk";
}

TEST_F(SaveNoticeTest, AStoreThatStopsKeepingEndsTheRetries) {
    watched.result = {State::WillRetry, "the disk is full"};
    saveLoad()->SaveGame();
    watched.result = {State::NotKept, "the settings file cannot be used"};
    // One retry falls in this time and gets the final answer. The text must then change from "not
    // saved yet" to "not saved", and the count stays at 2: the save and that retry.
    seconds(2.1);
    EXPECT_TRUE(notSavedShows());
    EXPECT_EQ(notSavedText(), "Not saved: the settings file cannot be used\nChanges this session will not be kept");
    seconds(10);
    EXPECT_EQ(watched.durable, 2);
}

// The real store on a file, behind a flush step that finishes when the test
// says (a browser writing its files out to its storage).
class SlowStorageTest : public SaveLoadTest {
protected:
    // Holds each flush open by keeping its callback. Nothing finishes until a test calls the
    // callback with true for written out or false for failed, so the length of the list is the
    // number of flushes asked for.
    struct HeldFlusher final : cw::StoreFlusher {
        std::vector<std::function<void(bool)>> flushes;
        void changed() override {}
        void flush(std::function<void(bool)> done) override { flushes.push_back(std::move(done)); }
    };
    void SetUp() override {
        SaveLoadTest::SetUp();
        ASSERT_TRUE(dir.made());
        auto opened = cw::SqliteStore::open(dir.file("settings.sqlite"));
        ASSERT_EQ(opened.message, "");
        file = std::move(opened.store);
        // Set before the world gets the store, so the very first durable commit already goes
        // through the held flush.
        file->setFlusher(&flusher);
        world->setStore(file.get());
        loadMainScene();
        frames(1);
    }
    void TearDown() override {
        // The order matters: the world goes back to the fixture's store, then the file store is
        // closed, and only then does the base tear down. Otherwise the world would point at a
        // store that is gone.
        world->setStore(&store);
        file.reset();
        SaveLoadTest::TearDown();
    }
    [[nodiscard]] bool noticeOn() const { return object("HUD/SavedCanvas")->activeSelf(); }

    // Members are destroyed in reverse order, so the store goes before the flusher it points to,
    // and the folder outlasts both.
    test::TempDir dir;
    HeldFlusher flusher;
    std::unique_ptr<cw::SqliteStore> file;
};

TEST_F(SlowStorageTest, NoticeWaitsUntilTheSaveIsInPersistentStorage) {
    saveLoad()->SaveGame();
    ASSERT_EQ(flusher.flushes.size(), 1u);
    // However many frames pass, an unanswered flush must count neither as success nor as failure.
    frames(30);
    EXPECT_FALSE(noticeOn()) << "the save is only in memory so far";
    // The answer arrives outside a frame. The component only takes note of it and changes the HUD
    // in its next frame, so a callback never touches the scene itself.
    flusher.flushes[0](true);
    EXPECT_FALSE(noticeOn()) << "told between frames, shown by the next frame";
    frames(1);
    EXPECT_TRUE(noticeOn());
    seconds(2.9);
    EXPECT_TRUE(noticeOn());
    seconds(0.2);
    EXPECT_FALSE(noticeOn()) << "3 s from when it showed";
}

TEST_F(SlowStorageTest, FailedWriteOutSaysNotYetAndIsAskedAgainUntilItTakes) {
    saveLoad()->SaveGame();
    // The store's own write went well; only the step out to lasting storage fails, and that alone
    // must make the save count as not yet kept.
    flusher.flushes.at(0)(false);
    frames(1);
    EXPECT_FALSE(noticeOn());
    ASSERT_TRUE(object("HUD/NotSavedCanvas")->activeSelf());
    EXPECT_THAT(object("HUD/NotSavedCanvas")->getComponent<cw::Text>()->text,
                ::testing::HasSubstr("Not saved yet: the browser did not take it"));
    EXPECT_NE(world->logLines().back().find("SaveLoad"), std::string::npos);

    seconds(2.1);
    ASSERT_EQ(flusher.flushes.size(), 2u) << "asked again a little later";
    // Two more retry intervals pass while the second flush is unanswered. Asking again then would
    // pile up flushes behind a slow one.
    seconds(4);
    EXPECT_EQ(flusher.flushes.size(), 2u) << "no second ask while one is still on its way";
    flusher.flushes[1](true);
    frames(1);
    EXPECT_TRUE(noticeOn());
    EXPECT_FALSE(object("HUD/NotSavedCanvas")->activeSelf());
}

TEST_F(SlowStorageTest, FlushFinishingAfterTheSceneWentIsDropped) {
    saveLoad()->SaveGame();
    // The component that asked is gone by the time its flush is answered. The late callback must
    // neither reach it nor be taken up by the new scene's component.
    loadMainScene(); // e.g. the player died and the menu came back
    frames(1);
    flusher.flushes.at(0)(true);
    frames(1);
    EXPECT_FALSE(noticeOn()) << "the new scene's notice belongs to no save";
}

TEST_F(SaveLoadTest, NewGameClearsEveryKey) {
    // Together with the values set next, this gives the store keys written by building as well as
    // by saving, so clearing only the save's own keys would leave some behind.
    build(BuildKind::Koster, {1, 0, 1});
    store.setInt("Done", 3);
    store.setInt("TutorialDone", 4);
    store.setFloat("Healt", 0.5f);
    loadMainScene();
    frames(1);
    saveLoad()->NewGame();
    EXPECT_TRUE(store.snapshot().empty());
}

TEST_F(SaveLoadTest, SaveWithoutAPlayerKeepsThePlaceUnsaved) {
    loadMainScene();
    frames(1);
    world->destroy(object("Player"));
    frames(1);
    saveLoad()->SaveGame();
    // An absent key also reads as 0, so this holds whether the mark was written or not. The rest
    // of the save still goes through, as the count of 1 shows.
    EXPECT_EQ(store.getInt("IsPlayerSaved"), 0);
    EXPECT_FALSE(stored("PlayerPosX"));
    EXPECT_EQ(store.getInt("Done"), 1);
}

// Stands in for the player's start hook: it must already see the mark.
struct SavedMarkProbe : cw::Component {
    // Neither 0 nor 1, so a start that never ran can be told from one that saw an unset mark.
    int32_t seen = -1;
    void start() override { seen = sh::SaveLoad::isPlayerSavedInt; }
};

TEST_F(SaveLoadTest, StartsBeforeComponentsCreatedEarlier) {
    // The type must be registered before the load, since the scene text refers to it by this name.
    cw::Registry::global().type<SavedMarkProbe>("TestSavedMarkProbe");
    store.setInt("IsPlayerSaved", 1);
    loadMainScene(R"({"name": "Probe", "components": [{"type": "TestSavedMarkProbe"}]})");
    frames(1);
    auto* probe = find<SavedMarkProbe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->seen, 1);
}

TEST_F(SaveLoadTest, MirrorsFollowTheCountsAndTheFirstCampfire) {
    loadMainScene();
    frames(1);
    // Changed after the start, so only the per-frame update can carry them into the component's
    // fields. The position is read from the store in the same way, and its missing y becomes 0.
    sh::SaveLoad::buildingsNumber = 6;
    sh::SaveLoad::kosterBuildNum = 2;
    store.setFloat("xPosKoster", 1.5f);
    store.setFloat("zPosKoster", -2);
    frames(1);
    EXPECT_EQ(saveLoad()->numberBuildings, 6);
    EXPECT_EQ(saveLoad()->numberKosters, 2);
    EXPECT_EQ(saveLoad()->position, (cw::Vec3{1.5f, 0, -2}));
}

TEST_F(SaveLoadTest, TemplateFieldsAreRegisteredUnderTheirSceneNames) {
    const cw::TypeInfo* t = cw::Registry::global().find("SaveLoad");
    ASSERT_NE(t, nullptr);
    // The low order is what puts this component's start ahead of others, which the probe test
    // above checks by its effect.
    EXPECT_EQ(t->order, -100);
    // Goes through the table of kinds, so a kind added there without a matching template field on
    // the component fails here by name.
    for (const game::BuildingKind& k : game::buildingKinds()) {
        const cw::FieldInfo* f = t->field(k.templateField);
        ASSERT_NE(f, nullptr) << k.templateField;
        EXPECT_EQ(f->kind, cw::FieldKind::Template);
    }
    for (const char* a : {"SaveGame", "LoadGame", "NewGame", "PlayerPosition"})
        EXPECT_NE(t->action(a), nullptr) << a;
}

} // namespace
