// building_record_test.cpp — finished buildings recording their place at start:
// every slot of every kind, cancelled builds, the tenth and eleventh wall,
// buildings at the origin, buildings moved after their start.
#include "persistence_fixture.h"

#include "engine/registry.h"

namespace {

using game::BuildKind;
using game::buildingKind;
using game::positionKey;

// PersistenceTest registers one template per kind, holding that kind's recorder. build() raises
// the count key, clones the template and runs one frame, so the recorder has stored its place by
// the time build() returns.
class BuildingRecordTest : public test::PersistenceTest {};

// Each member of the family writes exactly the six keys of the slot its count
// key names, and nothing while the count is 0 or past its slots.
TEST_F(BuildingRecordTest, EveryKindWritesTheSlotItsCountNames) {
    for (const game::BuildingKind& k : game::buildingKinds()) {
        // Runs one past each end of the valid range: for a kind with ten slots, counts 0 and 11
        // must write nothing and 1 to 10 must each fill their slot.
        for (int count = 0; count <= k.slots + 1; ++count) {
            SCOPED_TRACE(std::string(k.kind) + " count " + std::to_string(count));
            // Buildings cloned in earlier passes still stand in the world, so the size checks
            // below also show that they do not write their keys again.
            store.clearAll();
            store.setInt(k.countKey, count);
            // The half keeps x away from zero, since a building at the exact origin removes
            // itself. x also differs for each count, so a value left from another pass could not
            // match.
            const cw::Vec3 pos{float(count) + 0.5f, 1.25f, -float(k.slots)};
            world->clone(tmpl(k.id), pos, cw::Quat::euler(0, 90, 0));
            frames(1);
            auto snap = store.snapshot();
            if (count < 1 || count > k.slots) {
                EXPECT_EQ(snap.size(), 1u) << "only the count key is stored";
                continue;
            }
            // Six place keys plus the count key set above.
            ASSERT_EQ(snap.size(), 7u);
            // The count is one-based, and the keys come in the order x, y, z position, then x, y,
            // z rotation in degrees.
            const auto keys = game::slotKeys(k, count);
            EXPECT_FLOAT_EQ(store.getFloat(keys[0]), pos.x);
            EXPECT_FLOAT_EQ(store.getFloat(keys[1]), pos.y);
            EXPECT_FLOAT_EQ(store.getFloat(keys[2]), pos.z);
            // Angles make a round trip through a quaternion, so they get a tolerance.
            EXPECT_NEAR(store.getFloat(keys[3]), 0, 1e-3);
            EXPECT_NEAR(store.getFloat(keys[4]), 90, 1e-3);
            EXPECT_NEAR(store.getFloat(keys[5]), 0, 1e-3);
        }
    }
}

TEST_F(BuildingRecordTest, EachMemberIsRegisteredUnderItsOwnName) {
    const cw::Registry& reg = cw::Registry::global();
    for (const game::BuildingKind& k : game::buildingKinds()) {
        const cw::TypeInfo* t = reg.find(k.recorder);
        ASSERT_NE(t, nullptr) << k.recorder;
        for (const char* f : {"xPos", "yPos", "zPos", "xRot", "yRot", "zRot", "Buildings"})
            EXPECT_NE(t->field(f), nullptr) << k.recorder << "." << f;
        EXPECT_NE(t->action("NewPos"), nullptr);
        auto made = t->create();
        auto* r = dynamic_cast<game::BuildingRecord*>(made.get());
        ASSERT_NE(r, nullptr);
        // Finding the name is not enough: two recorders registered under each other's names would
        // pass every check above and fail here.
        EXPECT_EQ(r->kind().id, k.id) << k.recorder << " records " << k.kind;
    }
    EXPECT_EQ(reg.find("BigWoodWall2"), nullptr) << "the BigWoodWall2 recorder is BigWoodWall1";
}

TEST_F(BuildingRecordTest, CancelledBuildLeavesItsSlotAbsentAndTheNextTakesTheNextSlot) {
    build(BuildKind::WoodWall, {1, 0, 1});
    build(BuildKind::WoodWall, {2, 0, 1});
    cancelBuild(BuildKind::WoodWall); // the third wall: build mode entered, then cancelled
    EXPECT_EQ(store.getInt("WoodWall"), 3);
    // The count goes from 3 to 4, so this wall records under suffix 3 and the cancelled third slot
    // stays a gap.
    build(BuildKind::WoodWall, {4, 0, 1}, {270, 0, 0});

    EXPECT_EQ(store.getInt("WoodWall"), 4);
    // The third wall's keys are taken from slotKeys because they break the pattern of count minus
    // one as the suffix.
    for (const std::string& key : game::slotKeys(buildingKind(BuildKind::WoodWall), 3))
        EXPECT_FALSE(stored(key)) << key;
    EXPECT_FLOAT_EQ(store.getFloat("xPosWoodWall"), 1);
    EXPECT_FLOAT_EQ(store.getFloat("xPosWoodWall1"), 2);
    EXPECT_FLOAT_EQ(store.getFloat("xPosWoodWall3"), 4);
    EXPECT_NEAR(store.getFloat("xRotWoodWall3"), 270, 1e-3);
    EXPECT_FALSE(stored("xPosWoodWall2")) << "that key belongs to the first WoodWall2";
}

TEST_F(BuildingRecordTest, TenthWallTakesTheLastSlotAndTheEleventhWritesNothing) {
    for (int i = 1; i <= 9; ++i) build(BuildKind::WoodWall, {float(i), 0, 0});
    // z is 7 here and 0 for the first nine, so both coordinates show that the last slot holds the
    // tenth wall.
    build(BuildKind::WoodWall, {10, 0, 7});
    EXPECT_FLOAT_EQ(store.getFloat("xPosWoodWall9"), 10);
    EXPECT_FLOAT_EQ(store.getFloat("zPosWoodWall9"), 7);

    auto before = store.snapshot();
    cw::GameObject* eleventh = build(BuildKind::WoodWall, {11, 0, 11});
    auto after = store.snapshot();
    EXPECT_EQ(store.getInt("WoodWall"), 11);
    // The count key rises from 10 to 11 between the snapshots, so it is dropped from both before
    // the rest is compared.
    after.erase("WoodWall");
    before.erase("WoodWall");
    EXPECT_EQ(after, before) << "no position key changed";
    ASSERT_NE(eleventh, nullptr);
    EXPECT_EQ(live(BuildKind::WoodWall).size(), 11u) << "the eleventh wall stands in this run";
}

TEST_F(BuildingRecordTest, SeventhBigWoodWallUsesSuffixSix) {
    for (int i = 1; i <= 7; ++i) build(BuildKind::BigWoodWall, {float(i), 0, 0});
    EXPECT_FLOAT_EQ(store.getFloat("xPosBigWoodWall6"), 7);
    // The third wall is stored under 20, because a plain 2 would spell the first key of the
    // BigWoodWall2 kind.
    EXPECT_FLOAT_EQ(store.getFloat("xPosBigWoodWall20"), 3);
    EXPECT_FALSE(stored("xPosBigWoodWall2"));
}

TEST_F(BuildingRecordTest, ThirdStoneWallAndFirstStoneWall2KeepApart) {
    for (int i = 1; i <= 3; ++i) build(BuildKind::StoneWall, {float(i), 0, 0});
    build(BuildKind::StoneWall2, {40, 0, 0});
    build(BuildKind::WoodWall2, {50, 0, 0});
    // Here the clash is settled the other way round from BigWoodWall: the third StoneWall keeps
    // the plain 2 and the first StoneWall2 moves to 20.
    EXPECT_FLOAT_EQ(store.getFloat("xPosStoneWall2"), 3);
    EXPECT_FLOAT_EQ(store.getFloat("xPosStoneWall20"), 40);
    EXPECT_FLOAT_EQ(store.getFloat("xPosWoodWall2"), 50);
}

TEST_F(BuildingRecordTest, BuildingAtTheOriginRemovesItselfButStillWritesItsZeros) {
    store.setFloat("xPosTower1", 9); // left from something earlier: the zeros overwrite it
    // Setting the count by hand makes the clone record as the second tower, whose keys end in 1.
    store.setInt("Tower", 2);
    cw::GameObject* t = world->clone(tmpl(BuildKind::Tower), {0, 0, 0}, cw::Quat::identity());
    // The raw pointer must not be used once the tower is destroyed; the reference turns false
    // instead.
    cw::ObjRef ref(t);
    frames(1);
    EXPECT_FALSE(ref) << "gone at the end of its first frame";
    EXPECT_TRUE(stored("xPosTower1"));
    EXPECT_EQ(store.getFloat("xPosTower1"), 0.0f);
    EXPECT_EQ(store.getFloat("yRotTower1"), 0.0f);

    // Only an exact origin counts as unwritten.
    cw::ObjRef near(world->clone(tmpl(BuildKind::Tower), {0, 0, 1e-6f}, cw::Quat::identity()));
    frames(2);
    EXPECT_TRUE(near);
}

TEST_F(BuildingRecordTest, MovedBuildingKeepsItsFirstPlaceAndMirrorsItsCount) {
    cw::GameObject* h = build(BuildKind::House2, {3, 0, 4}, {0, 45, 0});
    auto* rec = h->getComponent<game::House2>();
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->Buildings, 1);
    h->setPosition({30, 0, 40});
    // Written straight to the store with no build, so a mirror of 6 can only have been read from
    // the key.
    store.setInt("House2Buildings", 6);
    frames(1);
    EXPECT_FLOAT_EQ(store.getFloat("xPosHouse2"), 3);
    EXPECT_EQ(rec->Buildings, 6) << "the mirror follows the count key each frame";
    EXPECT_FLOAT_EQ(rec->xPos, 3) << "only NewPos takes the place";
    rec->NewPos();
    EXPECT_FLOAT_EQ(rec->xPos, 30);
    // setPosition left the rotation alone, so NewPos reads back the 45 degrees given at the build.
    EXPECT_NEAR(rec->yRot, 45, 1e-3);
}

} // namespace
