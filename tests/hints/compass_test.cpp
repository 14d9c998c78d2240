// compass_test.cpp — the compass of places nearby.
//
//   Dial       where a place stands on the dial as the castaway stands and turns
//   Camps      natives' homes close together are one camp
//   Island     on the shipped island: each kind of place is marked, from the live
//              scene (a moved post, a picked bush, a new building show), the map
//              turns with the castaway, steps aside for the tutorial, and the
//              player's setting hides it from the screen
#include "core/shared_state.h"
#include "creatures/oboreg_idle.h"
#include "gathering/bobbies_zone.h"
#include "hints/compass.h"
#include "hints/notice_board.h"
#include "engine/object.h"
#include "engine/render_build.h"
#include "engine/ui.h"
#include "support/game_fixture.h"

#include <algorithm>
#include <cmath>

namespace {

namespace h = game::hints;
using h::MapKind;

// The dial has x to the right and y ahead, both as a share of the range. With a range of 60, a
// place 30 ahead gives y 0.5. Height does not count: the case 5 units up still lands at exactly
// 0.5. Beyond the range the direction is kept and the length cut to 1, so an offset of 200 by 200
// becomes 0.7071 by 0.7071.
TEST(CompassDialTest, PlacesStandWhereTheyLieFromTheCastawaysFacing) {
    const cw::Vec3 at{10, 0, 20};
    struct Case {
        const char* name;
        float yaw;
        cw::Vec3 place;
        float x, y;
        bool rim;
    } cases[] = {
        {"ahead, facing north", 0, {10, 0, 50}, 0, 0.5f, false},
        {"to the right", 0, {40, 5, 20}, 0.5f, 0, false},
        {"behind", 0, {10, 0, -10}, 0, -0.5f, false},
        {"north while facing east is on the left", 90, {10, 0, 50}, -0.5f, 0, false},
        {"north while facing south is below", 180, {10, 0, 50}, 0, -0.5f, false},
        {"far ahead stays on the rim", 0, {10, 0, 500}, 0, 1, true},
        {"far right-ahead on the rim at 45 degrees", 0, {210, 0, 220}, 0.7071f, 0.7071f, true},
        {"on the spot", 0, {10, 3, 20}, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const h::DialSpot s = h::dialSpot(at, c.yaw, c.place, 60);
        EXPECT_NEAR(s.x, c.x, 1e-3f);
        EXPECT_NEAR(s.y, c.y, 1e-3f);
        EXPECT_EQ(s.onRim, c.rim);
    }
}

TEST(CompassDialTest, HomesCloseTogetherAreOneCamp) {
    // The two groups are interleaved, so joining cannot depend on neighbours being listed side by
    // side. Homes at x 0, 10 and 5 give a camp at 5; those at 100 and 104 give one at 102. The
    // camps come out in the order of their first homes.
    const cw::Vec3 homes[] = {{0, 0, 0}, {10, 0, 0}, {100, 0, 0}, {5, 9, 8}, {104, 0, 0}};
    const std::vector<cw::Vec3> camps = h::joinCamps(homes, 25);
    ASSERT_EQ(camps.size(), 2u);
    EXPECT_NEAR(camps[0].x, 5, 1e-4f);
    EXPECT_NEAR(camps[1].x, 102, 1e-4f);
    EXPECT_TRUE(h::joinCamps({}, 25).empty());
}

// Fixture for the compass in the played scene. SetUp starts the island, finds the live Compass and
// switches the tutorial off; tests then change the scene and read either the compass's list of
// places or the marker objects on the dial.
class CompassIslandTest : public test::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        h::startRun();
        player = playOnIsland();
        ASSERT_NE(player, nullptr);
        compass = find<game::Compass>();
        ASSERT_NE(compass, nullptr);
        // The first run's tutorial stands where the map does; these runs are past it.
        object("TutorialCanvas")->setActive(false);
        frames(2);
    }
    // Counts from the compass's own list, so a change in the scene shows here only after the
    // compass has refreshed; see look().
    [[nodiscard]] int count(MapKind k) const {
        const auto& p = compass->places();
        return static_cast<int>(
            std::count_if(p.begin(), p.end(), [&](const h::MapPlace& m) { return m.kind == k; }));
    }
    // Takes the first match in list order without comparing distances. It gives null when the kind
    // is absent, so callers check before reading the position.
    [[nodiscard]] const h::MapPlace* first(MapKind k) const {
        for (const h::MapPlace& m : compass->places())
            if (m.kind == k) return &m;
        return nullptr;
    }
    /// The marker drawn for place `i`: its anchor on the face, 0..1 with y down.
    [[nodiscard]] std::pair<float, float> markerAt(size_t i) const {
        const cw::GameObject* m = object("HUD/TopPanel/MapDial/Face/Marker" + std::to_string(i));
        const auto* rt = m ? m->getComponent<cw::RectTransform>() : nullptr;
        // Minus one lies outside the 0..1 face, so a missing marker cannot pass for a drawn one.
        return rt ? std::pair{rt->anchorMinX, rt->anchorMinY} : std::pair{-1.0f, -1.0f};
    }
    // Runs slightly longer than one refresh period, because the places are gathered on a timer and
    // a single frame may leave the old list standing.
    void look() { seconds(compass->refreshEvery + 0.05); }
    // Counts what would be drawn, not what is active in the scene. Hidden names travel with the
    // camera state, so two calls can be compared without touching any object.
    [[nodiscard]] size_t uiItems(const std::vector<std::string>& hidden) {
        cw::RenderList list;
        cw::CameraState cam;
        cam.ui.hidden = hidden;
        cw::buildRenderList(*world, list, 800, 360, cam);
        return list.ui.size();
    }

    cw::GameObject* player = nullptr;
    game::Compass* compass = nullptr;
};

TEST_F(CompassIslandTest, EachKindOfPlaceIsMarkedAndTheCampOnceBuilt) {
    EXPECT_GE(count(MapKind::Workbench), 1);
    EXPECT_GE(count(MapKind::Spring), 1);
    EXPECT_GE(count(MapKind::Berries), 1);
    EXPECT_GE(count(MapKind::NativeCamp), 1);
    EXPECT_EQ(count(MapKind::Camp), 0) << "no camp before anything is built";
    // At most 24 markers are drawn: 10 places give 10 markers, while 30 places would still give
    // 24.
    EXPECT_EQ(compass->markersShown(),
              static_cast<int>(std::min<size_t>(compass->places().size(), 24)));

    std::string err;
    const cw::TemplateRef koster{assets->templ("Koster", &err)};
    ASSERT_TRUE(koster) << err;
    // Cloning the campfire template straight into the world is enough for the compass to find it;
    // no building steps are played.
    cw::GameObject* fire = world->clone(koster, player->position() + cw::Vec3{0, 0, 6}, cw::Quat{});
    ASSERT_NE(fire, nullptr);
    look();
    const h::MapPlace* camp = first(MapKind::Camp);
    ASSERT_NE(camp, nullptr) << "a campfire built makes the camp";
    EXPECT_NEAR(camp->at.z, fire->position().z, 1e-3f);
}

TEST_F(CompassIslandTest, PlacesComeFromTheLiveScene) {
    // A guard's post moved far off: its camp moves with it.
    auto* guard = find<game::OboregIdle>();
    ASSERT_NE(guard, nullptr);
    cw::GameObject* post = guard->pointIdle.get();
    ASSERT_NE(post, nullptr);
    // An offset of 300 on both x and z puts the post about 424 units away, well clear of where it
    // stood.
    const cw::Vec3 far = post->position() + cw::Vec3{300, 0, 300};
    post->setPosition(far);
    look();
    bool found = false;
    // Compares on the ground plane only. Joining with a distant home would pull the camp's centre
    // away from the post, so a match within one unit shows it was not merged that way.
    for (const h::MapPlace& m : compass->places())
        found = found ||
                (m.kind == MapKind::NativeCamp && std::hypot(m.at.x - far.x, m.at.z - far.z) < 1);
    EXPECT_TRUE(found) << "the moved post is a camp of its own";

    // A bush picked bare leaves the map.
    const int bushes = count(MapKind::Berries);
    const h::MapPlace* nearest = first(MapKind::Berries);
    ASSERT_NE(nearest, nullptr);
    // A map place is matched back to its bush by ground position. Only the berries object is
    // switched off; the bush itself stays in the scene.
    world->forEachObject([&](cw::GameObject& o) {
        if (auto* b = o.getComponent<game::BobbiesZone>();
            b && std::hypot(o.position().x - nearest->at.x, o.position().z - nearest->at.z) < 0.01f)
            if (cw::GameObject* berries = b->bobbies.get()) berries->setActive(false);
    });
    look();
    const h::MapPlace* now = first(MapKind::Berries);
    EXPECT_TRUE(count(MapKind::Berries) < bushes ||
                (now && (now->at.x != nearest->at.x || now->at.z != nearest->at.z)))
        << "the bare bush is no longer marked";
}

TEST_F(CompassIslandTest, TheMapTurnsWithTheCastaway) {
    ASSERT_FALSE(compass->places().empty());
    const h::MapPlace p = compass->places()[0];
    const auto before = markerAt(0);
    const cw::Vec3 at = player->position();
    const h::DialSpot s0 = h::dialSpot(at, cw::yawOf(player->forward()), p.at, compass->range);
    // Dial units are scaled by 0.42 around the centre 0.5, so a place on the rim straight ahead
    // sits at 0.08 from the top. The y term is reversed because anchors grow downwards while the
    // dial's y grows ahead.
    EXPECT_NEAR(before.first - 0.5f, s0.x * 0.42f, 1e-3f);
    EXPECT_NEAR(0.5f - before.second, s0.y * 0.42f, 1e-3f);

    const float yaw = cw::yawOf(player->forward());
    player->setRotation(cw::Quat::euler(0, yaw + 90, 0));
    // One frame is enough here, since turning moves the markers without waiting for the list of
    // places to be gathered again.
    frames(1);
    const auto after = markerAt(0);
    // A quarter turn right swings the place a quarter turn left on the dial.
    EXPECT_NEAR(after.first - 0.5f, -(0.5f - before.second), 2e-2f);
    EXPECT_NEAR(0.5f - after.second, before.first - 0.5f, 2e-2f);
    const cw::GameObject* north = object("HUD/TopPanel/MapDial/Face/North");
    ASSERT_NE(north, nullptr);
    const auto* nrt = north->getComponent<cw::RectTransform>();
    // A point one unit north with a range of 1 lies on the rim, so this gives the pure direction
    // of north. Its scale is 0.5, not 0.42, which puts the letter at the face's edge, outside the
    // markers. Facing east, x is -1 and the anchor 0.
    const h::DialSpot n = h::dialSpot(at, yaw + 90, at + cw::Vec3{0, 0, 1}, 1);
    EXPECT_NEAR(nrt->anchorMinX, 0.5f + n.x * 0.5f, 1e-3f);
}

TEST_F(CompassIslandTest, TheSettingHidesItAndTheTutorialTakesItsPlace) {
    // Both lists are built from the same unchanged scene, so the difference comes from the hidden
    // name alone. With 24 markers at least 26 items must go.
    const size_t shown = uiItems({}), hidden = uiItems({"map"});
    EXPECT_GE(shown - hidden, static_cast<size_t>(compass->markersShown() + 2))
        << "the face, the north mark and every marker go";
    // A name that matches nothing must leave the drawn list as it was.
    EXPECT_EQ(uiItems({"something else"}), shown);
    // The setting works on drawing only, so the face remains active; the tutorial below really
    // deactivates it.
    EXPECT_TRUE(object("HUD/TopPanel/MapDial/Face")->activeInHierarchy())
        << "the game still keeps it";

    cw::GameObject* tutorial = object("TutorialCanvas");
    ASSERT_NE(tutorial, nullptr);
    tutorial->setActive(true);
    frames(1);
    EXPECT_FALSE(object("HUD/TopPanel/MapDial/Face")->activeInHierarchy())
        << "under the tutorial's panel";
    tutorial->setActive(false);
    // The face must return within a frame of the tutorial closing, without a wait for the next
    // refresh.
    frames(1);
    EXPECT_TRUE(object("HUD/TopPanel/MapDial/Face")->activeInHierarchy());
}

} // namespace
