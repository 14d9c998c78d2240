// render_build_test.cpp — the world as a RenderList: meshes, terrain, camera,
// environment and the interface layout (no display needed).
#include "engine/camera.h"
#include "engine/environment.h"
#include "engine/object.h"
#include "engine/render_build.h"
#include "engine/terrain.h"
#include "engine/ui.h"
#include "engine/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace cw {
namespace {

// Each test puts objects into `world`, calls `build()` to turn them into `list`, and reads the
// drawn result from `list` and the tap targets from `state`. `state` goes into each build again,
// so several builds in one test act as successive frames of one screen. Time passes only through
// `world.frame()`; a build alone is a frame of a paused world.
class RenderBuildTest : public ::testing::Test {
protected:
    // Anchors are fractions of the parent's rect and offsets are pixels added to those edges, with
    // y growing downwards. On a 1280x720 screen, anchors (0, 1, 0, 1) with offsets (20, -60, 320,
    // -30) give x from 20 to 320 and y from 660 to 690, a bar near the bottom left.
    GameObject* uiObject(const char* name, GameObject* parent, float ax0, float ay0, float ax1, float ay1,
                         float ox0 = 0, float oy0 = 0, float ox1 = 0, float oy1 = 0) {
        GameObject* o = world.create(name, parent);
        auto* rt = o->addComponent<RectTransform>();
        rt->anchorMinX = ax0, rt->anchorMinY = ay0, rt->anchorMaxX = ax1, rt->anchorMaxY = ay1;
        rt->offsetMinX = ox0, rt->offsetMinY = oy0, rt->offsetMaxX = ox1, rt->offsetMaxY = oy1;
        return o;
    }
    GameObject* canvas(const char* name = "Canvas") {
        GameObject* c = world.create(name);
        c->addComponent<Canvas>();
        return c;
    }
    // Uses the same `list` and `state` on each call, so what the previous build left there is
    // still at hand. Tests of fades, camera smoothing and buffer reuse depend on that.
    void build(int w = 1280, int h = 720) { buildRenderList(world, list, w, h, state); }
    // Gives the rectangles in drawing order, without the labels, so an index here is not an index
    // into `list.ui`. The pointers lead into `list.ui` and hold only until the next build; a test
    // that compares two builds has to copy the rect first.
    std::vector<const UiRect*> rects() const {
        std::vector<const UiRect*> out;
        for (const UiItem& it : list.ui)
            if (it.kind == UiItem::Kind::Rect) out.push_back(&it.rect);
        return out;
    }

    World world;
    RenderList list;
    // Carries what must outlive a single list: the player's interface options go in through it,
    // the tap targets come out, and `meshes` names the renderer behind each entry of
    // `list.instances`, index for index.
    CameraState state;
};

TEST_F(RenderBuildTest, MeshesCarryPoseOffsetSizeAndColour) {
    GameObject* o = world.create("Crate");
    o->setLocalPosition({10, 2, 5});
    o->setLocalRotation(Quat::euler(0, 90, 0));
    o->setLocalScale({2, 2, 2});
    auto* mr = o->addComponent<MeshRenderer>();
    mr->shape = Shape::Cylinder;
    mr->size = {1, 3, 1};
    mr->offset = {0, 0.5f, 1};
    mr->color = {0.5f, 0.25f, 0, 0.5f};
    build();
    ASSERT_EQ(list.instances.size(), 1u);
    // The matrix is stored by columns: 0 to 2 hold the x column, 4 to 6 the y column and 12 to 14
    // the translation. The offset scaled by 2 is (0, 1, 2), turned it is (2, 1, 0), and added to
    // (10, 2, 5) it gives (12, 3, 5).
    const DrawInstance& d = list.instances[0];
    EXPECT_EQ(d.shape, Shape::Cylinder);
    EXPECT_EQ(d.color, mr->color);
    // Offset (0, 0.5, 1) scaled by 2 and turned 90 degrees right: +z becomes +x.
    EXPECT_NEAR(d.model[12], 12, 1e-4f);
    EXPECT_NEAR(d.model[13], 3, 1e-4f);
    EXPECT_NEAR(d.model[14], 5, 1e-4f);
    // The y column is the object's up scaled by scale * size.
    EXPECT_NEAR(d.model[5], 6, 1e-4f);
    // The x column (local +x) now points along world -z.
    EXPECT_NEAR(d.model[2], -2, 1e-4f);
}

// Each case after the first switches off a single condition, so a failure names the check that was
// missed. An inactive parent hides a child whose own flag is still on, and an alpha of 0 drops the
// mesh from the list instead of drawing it invisibly.
TEST_F(RenderBuildTest, HiddenMeshesAreLeftOut) {
    struct Case {
        const char* name;
        bool active, visible, enabled, parentActive;
        float alpha;
        size_t expected;
    } cases[] = {
        {"shown", true, true, true, true, 1, 1},   {"inactive", false, true, true, true, 1, 0},
        {"invisible", true, false, true, true, 1, 0}, {"disabled", true, true, false, true, 1, 0},
        {"parent inactive", true, true, true, false, 1, 0}, {"transparent", true, true, true, true, 0, 0},
    };
    for (const Case& c : cases) {
        // Without this the meshes of earlier cases would still be in the world and add to the
        // count.
        world.clearScene();
        GameObject* parent = world.create("Parent");
        GameObject* o = world.create("Thing", parent);
        auto* mr = o->addComponent<MeshRenderer>();
        mr->visible = c.visible;
        mr->enabled = c.enabled;
        mr->color.a = c.alpha;
        o->setActive(c.active);
        parent->setActive(c.parentActive);
        build();
        EXPECT_EQ(list.instances.size(), c.expected) << c.name;
    }
}

TEST_F(RenderBuildTest, TerrainGivesTheViewAndANewRevisionPerTerrainObject) {
    build();
    EXPECT_FALSE(list.terrain.present);
    EXPECT_TRUE(list.sea) << "open sea all round without an island";
    GameObject* t = world.create("Island");
    t->setLocalPosition({10, 0, -20});
    auto* terrain = t->addComponent<Terrain>();
    terrain->size = 300;
    terrain->seaLevel = 0.5f;
    build();
    ASSERT_TRUE(list.terrain.present);
    // The origin is the terrain's low corner, not its centre: the object's position less half the
    // size, so 10 - 150 = -140 here and -170 for z.
    EXPECT_FLOAT_EQ(list.terrain.originX, 10 - 150);
    EXPECT_FLOAT_EQ(list.terrain.originZ, -20 - 150);
    EXPECT_FLOAT_EQ(list.seaLevel, 0.5f);
    // The view answers in world coordinates, as the component does, so the point asked for is the
    // island's own centre and not an offset from the corner.
    EXPECT_FLOAT_EQ(list.terrain.heightAt(10, -20), terrain->heightAt(10, -20));
    const int first = list.terrain.revision;
    build();
    EXPECT_EQ(list.terrain.revision, first) << "same terrain, same revision";
    // The old terrain goes and another takes its place between two builds, with no build of the
    // empty world in between. The revision must still change, since it is what tells one ground
    // from another.
    world.clearScene();
    world.create("Island 2")->addComponent<Terrain>();
    build();
    EXPECT_NE(list.terrain.revision, first) << "a new scene's terrain is rebuilt";
}

// The start makes the ground's mesh from the terrain's view alone, before the
// first list: the first list must then name the same terrain, or the mesh
// made early is thrown away.
TEST_F(RenderBuildTest, TheTerrainViewAloneIsTheOneTheFirstListGives) {
    GameObject* t = world.create("Island");
    t->setLocalPosition({10, 0, -20});
    auto* terrain = t->addComponent<Terrain>();
    terrain->size = 300;
    terrain->seaLevel = 0.5f;
    // A mesh that a full build would list, so that the empty `instances` below shows that the
    // terrain view leaves objects out.
    world.create("Box")->addComponent<MeshRenderer>();
    RenderList ground;
    // Fills a separate list but shares `state` with the `build()` that follows, so the two
    // revisions can be compared as they would be in a real start. Passing `list` here would let
    // the later build overwrite the values to compare.
    buildTerrainView(world, ground, state);
    EXPECT_TRUE(ground.instances.empty()) << "the terrain and sea alone";
    build();
    EXPECT_TRUE(ground.terrain.present);
    EXPECT_EQ(ground.terrain.revision, list.terrain.revision);
    EXPECT_FLOAT_EQ(ground.terrain.originX, list.terrain.originX);
    EXPECT_FLOAT_EQ(ground.terrain.originZ, list.terrain.originZ);
    EXPECT_FLOAT_EQ(ground.terrain.size, list.terrain.size);
    EXPECT_EQ(ground.sea, list.sea);
    EXPECT_FLOAT_EQ(ground.seaLevel, list.seaLevel);
    EXPECT_FLOAT_EQ(ground.terrain.heightAt(10, -20), terrain->heightAt(10, -20));
}

TEST_F(RenderBuildTest, CameraFollowsBehindAndSmoothly) {
    GameObject* player = world.create("Player");
    player->setLocalPosition({0, 0, 0});
    GameObject* camObj = world.create("Camera");
    auto* cam = camObj->addComponent<Camera>();
    cam->follow = ObjRef(player);
    // Anything above zero makes the eye lag behind its aim; other tests set 0 so that the camera
    // stands exactly at its aim from the first build.
    cam->smooth = 0.5f;
    build();
    EXPECT_NEAR(list.cameraEye.y, 6, 1e-4f) << "the first frame snaps to the aim";
    EXPECT_NEAR(list.cameraEye.z, -9, 1e-4f);
    EXPECT_GT(list.cameraTarget.z, list.cameraEye.z) << "looking ahead of the player";

    // The player turns to face +x: the camera swings behind it, over a few frames.
    player->setLocalRotation(Quat::euler(0, 90, 0));
    // Facing +x at (5, 0, 0), the place 9 behind and 6 above the player is x = 5 - 9 = -4, y = 6,
    // z = 0. That is the point the checks below measure against.
    player->setLocalPosition({5, 0, 0});
    world.frame(1.0f / 60);
    build();
    const float afterOne = list.cameraEye.x;
    // The eye starts at x = 0 and heads for -4, so this check says that one frame has not brought
    // it there. The distance check after it says that it did get nearer, and only the two together
    // describe smoothing.
    EXPECT_GT(afterOne, -4.0f + 0.01f) << "moved towards the new aim";
    EXPECT_LT(distance(list.cameraEye, Vec3{-4, 6, 0}), distance(Vec3{0, 6, -9}, Vec3{-4, 6, 0}));
    // Two seconds of world time, enough for the remaining gap to fall under the 0.05 tolerance.
    for (int i = 0; i < 120; ++i) {
        world.frame(1.0f / 60);
        build();
    }
    EXPECT_NEAR(list.cameraEye.x, -4, 0.05f);
    EXPECT_NEAR(list.cameraEye.z, 0, 0.05f);

    // Without world time passing (a paused world) the camera holds still.
    player->setLocalPosition({15, 0, 0});
    // The aim is now at x = 15 - 9 = 6, ten units from the eye. No `world.frame()` comes between,
    // so even two builds must leave the eye where it was.
    build();
    build();
    EXPECT_NEAR(list.cameraEye.x, -4, 0.05f);
}

TEST_F(RenderBuildTest, AMeshFadesOutGraduallyInTheLineAndBackOutOfIt) {
    GameObject* player = world.create("Player");
    player->addComponent<MeshRenderer>();
    auto* cam = world.create("Camera")->addComponent<Camera>();
    cam->follow = ObjRef(player);
    // With no smoothing the camera is at its aim throughout, so the tree's alpha changes only
    // because the tree was moved.
    cam->smooth = 0;
    GameObject* tree = world.create("Tree");
    tree->setLocalPosition({6, 3.5f, -5}); // aside, until it is moved into the line
    const MeshRenderer* trunk = tree->addComponent<MeshRenderer>();
    trunk->gameObject().setLocalScale({1, 3, 1});
    // Looks the tree up through `state.meshes`, as the player's mesh is in the list too and the
    // position is not fixed by this test. The -1 after a failure is outside the range of a real
    // alpha, so later checks fail as well.
    const auto alpha = [&] {
        for (size_t i = 0; i < state.meshes.size(); ++i)
            if (state.meshes[i] == trunk) return list.instances[i].color.a;
        ADD_FAILURE() << "the tree is not drawn";
        return -1.0f;
    };
    // Frames at 60 a second until the alpha settles; how many it took.
    const auto settle = [&](std::vector<float>& seen) {
        seen.clear();
        for (int i = 0; i < 60; ++i) {
            world.frame(1.0f / 60);
            build();
            seen.push_back(alpha());
            // The exact comparison works because a finished fade repeats the same value. The last
            // sample is therefore a duplicate: 15 changing frames give 16 samples. The loop's
            // limit of 60 frames ends it if the alpha never settles.
            if (seen.size() > 1 && seen.back() == seen[seen.size() - 2]) break;
        }
    };
    std::vector<float> seen;
    settle(seen);
    EXPECT_FLOAT_EQ(seen.back(), 1) << "solid aside";

    struct Leg {
        const char* what;
        Vec3 at;
        float from, to;
    } legs[] = {{"into the line", {0, 3.5f, -5}, 1, 0.3f}, {"out of it", {6, 3.5f, -5}, 0.3f, 1}};
    // The order matters: the second leg starts at 0.3 because the first one ended there.
    for (const Leg& leg : legs) {
        tree->setLocalPosition(leg.at);
        settle(seen);
        // The first sample is already one frame into the fade. A change of 0.7 over 15 frames
        // moves about 0.047 a frame, well inside 0.15, while a jump to the end would be off by
        // 0.7.
        EXPECT_LT(std::fabs(seen.front() - leg.from), 0.15f) << leg.what << ": not at once";
        EXPECT_FLOAT_EQ(seen.back(), leg.to) << leg.what;
        // A quarter second: 15 frames, give or take one for rounding.
        EXPECT_NEAR(static_cast<int>(seen.size()) - 1, 15, 1) << leg.what << ": frames to get there";
        // Multiplying each step by the direction of the leg makes it positive for both fading out
        // and fading in, so one check covers both. The small negative bound lets equal samples and
        // rounding through.
        for (size_t i = 1; i < seen.size(); ++i)
            EXPECT_GE((seen[i] - seen[i - 1]) * (leg.to - leg.from), -1e-6f) << leg.what << ": straight there";
        // No world time, no change: a paused world holds the fade where it is.
        build();
        EXPECT_FLOAT_EQ(alpha(), seen.back()) << leg.what;
    }
}

TEST(RenderBuildSegmentTest, SegmentAgainstABox) {
    // The box is given by its centre and half its size, so it reaches from -1 to 1 on each axis.
    // "Stops short" ends at x = -1.5 although its line, if continued, would hit. The cases
    // parallel to a face have no movement along y and z, where a test that divides by the
    // direction needs care: 0.9 lies inside the box and 2 does not.
    const Vec3 c{0, 0, 0}, half{1, 1, 1};
    struct Case {
        const char* name;
        Vec3 a, b;
        bool hit;
    } cases[] = {
        {"straight through", {-5, 0, 0}, {5, 0, 0}, true},
        {"stops short", {-5, 0, 0}, {-1.5f, 0, 0}, false},
        {"starts inside", {0.5f, 0.5f, 0}, {9, 9, 9}, true},
        {"passes above", {-5, 2, 0}, {5, 2, 0}, false},
        {"diagonal past a corner", {-3, 0, 2.2f}, {0, 0, 3.5f}, false},
        {"parallel to a face, inside its slab", {-5, 0.9f, 0.9f}, {5, 0.9f, 0.9f}, true},
    };
    for (const Case& k : cases) EXPECT_EQ(segmentHitsBox(k.a, k.b, c, half), k.hit) << k.name;
}

TEST_F(RenderBuildTest, WhatStandsBetweenTheCameraAndTheCastawayFades) {
    GameObject* player = world.create("Player");
    player->addComponent<MeshRenderer>()->size = {0.6f, 1.8f, 0.6f};
    // A child of the followed object, near the end of the line of sight. It belongs to the
    // castaway and so must stay solid like its parent.
    GameObject* hand = world.create("Hand", player);
    hand->setLocalPosition({0.4f, 1, 0.2f});
    hand->addComponent<MeshRenderer>();
    auto* cam = world.create("Camera")->addComponent<Camera>();
    cam->follow = ObjRef(player);
    cam->smooth = 0;
    // The camera sits at (0, 6, -9) looking at the castaway's chest.
    const auto thing = [&](const char* name, Vec3 at, Vec3 size) {
        GameObject* o = world.create(name);
        o->setLocalPosition(at);
        o->addComponent<MeshRenderer>()->size = size;
        return o;
    };
    // The line falls from y = 6 at z = -9 to the chest near z = 0, so at z = -5 it has gone 4/9 of
    // the way. For a chest height between 0 and 2 it passes there at a y of about 3.3 to 4.2,
    // inside this box, which covers 2 to 5.
    thing("TreeInTheWay", {0, 3.5f, -5}, {1, 3, 1});
    thing("RockAside", {4, 0.5f, -4}, {1, 1, 1});
    // Its top is at y = 0, right under the castaway, and it must not fade with what stands in the
    // way.
    thing("Ground", {0, -0.05f, 0}, {6, 0.1f, 6});
    // It covers z from 2 to 4, past the castaway as seen from the camera, so the line ends before
    // reaching it.
    thing("Behind", {0, 1, 3}, {2, 2, 2});
    // Half a second at 60 frames a second: every fade has run its course.
    for (int i = 0; i < 30; ++i) {
        world.frame(1.0f / 60);
        build();
    }
    // The entries come in the order the objects were made, which is what ties each index to its
    // place in `want` and `names`. A mesh that faded is still in the list.
    ASSERT_EQ(list.instances.size(), 6u);
    const float want[] = {1, 1, 0.3f, 1, 1, 1};
    const char* names[] = {"the castaway", "its hand", "a tree in the way", "a rock aside", "the ground it stands on",
                           "what is behind it"};
    for (size_t i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(list.instances[i].color.a, want[i]) << names[i];
}

TEST_F(RenderBuildTest, ThePlayersInterfaceSettingsShapeTheScreenNotTheWorld) {
    // A left-anchored bar with a fill, a joystick at the bottom left, a button
    // inside a panel inside a panel (three levels down), and a tree's label.
    GameObject* hud = canvas("HUD");
    GameObject* bar = uiObject("Bar", hud, 0, 0, 0, 0, 20, 10, 220, 40);
    bar->addComponent<Image>()->color = {0.3f, 0.3f, 0.3f, 1};
    auto* fill = uiObject("Fill", bar, 0, 0, 1, 1)->addComponent<Image>();
    fill->filled = true;
    fill->fillAmount = 0.42f;
    fill->color = {0.8f, 0.2f, 0.2f, 1};
    uiObject("Stick", hud, 0, 1, 0, 1, 40, -270, 270, -40)->addComponent<Joystick>();
    GameObject* window = uiObject("Window", hud, 0, 0, 1, 1);
    GameObject* row = uiObject("Row", window, 0, 0, 1, 1);
    uiObject("Button", row, 0, 0, 0, 0, 10, 10, 110, 60)->addComponent<Image>()->color = {0, 0, 1, 1};
    GameObject* camObj = world.create("Camera");
    camObj->setLocalPosition({0, 2, -10});
    camObj->addComponent<Camera>()->smooth = 0;
    GameObject* tree = world.create("Tree");
    tree->addComponent<Canvas>()->worldSpace = true;
    uiObject("HP", tree, 0, 0, 1, 1)->addComponent<Image>()->color = {0, 1, 0, 1};

    // Finds a rect by its exact colour, so each object looked up this way has a colour of its own.
    // It cannot find the bar's fill in high contrast, where that is recoloured; the checks below
    // reach the fill by its place after the bar.
    const auto rectOf = [&](Color c) -> const UiRect* {
        for (const UiRect* r : rects())
            if (r->color == c) return r;
        return nullptr;
    };
    build();
    // Copies, because the pointer would lead into a list that the next build rewrites.
    const UiRect plainHp = *rectOf({0, 1, 0, 1});
    // The object named "Button" has an Image but no Button component, so it takes no taps and the
    // joystick can be read as the last target.
    const Rect plainStick = state.targets.back().rect;
    ASSERT_EQ(state.targets.back().kind, UiTarget::Kind::Joystick);

    struct Case {
        const char* name;
        UiOptions ui;
    } cases[] = {
        {"left-handed", {1, 1, true, false, nullptr, {}}},
        {"smaller interface", {0.8f, 1, false, false, nullptr, {}}},
        {"bigger joystick", {1, 1.3f, false, false, nullptr, {}}},
        {"high contrast", {1, 1, false, true, nullptr, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state.ui = c.ui;
        build();
        const UiRect* hp = rectOf({0, 1, 0, 1});
        ASSERT_NE(hp, nullptr);
        EXPECT_FLOAT_EQ(hp->x, plainHp.x) << "a label in the world keeps its place and size";
        EXPECT_FLOAT_EQ(hp->w, plainHp.w);
        // Finds the bar in the list, since what follows it depends on the options: normally the
        // fill comes next, but in high contrast a dark backing is put between them, which makes
        // the fill `at + 2`.
        size_t at = 0;
        while (at < rects().size() && !(rects()[at]->color == Color{0.3f, 0.3f, 0.3f, 1})) ++at;
        ASSERT_LT(at + 2, rects().size());
        const UiRect& barRect = *rects()[at];
        const Rect stick = state.targets.back().rect;
        if (c.ui.mirror) {
            // Mirroring turns the distance from the left edge into the same distance from the
            // right: the bar's right side at 220 becomes a left side at 1280 - 220 = 1060.
            EXPECT_FLOAT_EQ(barRect.x, 1280 - 220) << "the bar moves to the right edge";
            EXPECT_FLOAT_EQ(stick.x, 1280 - 270) << "the joystick to the right";
            // The window and its row span the whole screen, so mirroring them changes nothing. The
            // button inside keeps x = 10; mirrored as well, it would be at 1280 - 110 = 1170.
            EXPECT_FLOAT_EQ(rectOf({0, 0, 1, 1})->x, 10) << "deep inside a window, its own layout is kept";
        } else {
            EXPECT_FLOAT_EQ(barRect.x, 20 * c.ui.hudScale);
            EXPECT_FLOAT_EQ(barRect.w, 200 * c.ui.hudScale);
        }
        if (c.ui.joystickScale != 1) {
            // The stick covers x from 40 to 270 and y from 450 to 680. At 1.3 its width goes from
            // 230 to 299 while the left side stays at 40 and the bottom at 680, so it grows up and
            // to the right.
            EXPECT_FLOAT_EQ(stick.w, plainStick.w * c.ui.joystickScale);
            EXPECT_FLOAT_EQ(stick.x, plainStick.x) << "grows from its corner at the screen's edge";
            EXPECT_FLOAT_EQ(stick.y + stick.h, plainStick.y + plainStick.h);
        }
        // No object in this scene has a Text, so a label reading "42" can only be made by the
        // build itself, out of the fill amount of 0.42.
        bool number = false;
        for (const UiItem& it : list.ui) number = number || (it.kind == UiItem::Kind::Label && it.label.text == "42");
        EXPECT_EQ(number, c.ui.highContrast) << "the bar's percentage, only in high contrast";
        if (c.ui.highContrast) {
            EXPECT_EQ(rects()[at + 1]->color, (Color{0.02f, 0.02f, 0.03f, 1})) << "dark behind the fill";
            EXPECT_FLOAT_EQ(rects()[at + 2]->fill, 0.42f);
            EXPECT_GT(rects()[at + 2]->color.r, fill->color.r) << "a brighter fill";
        }
    }
}

TEST_F(RenderBuildTest, EnvironmentSetsTheMoodAndLightning) {
    auto* env = world.create("Weather")->addComponent<Environment>();
    env->rain = 0.8f;
    env->waves = 3;
    env->fogEnd = 120;
    env->skyTop = {0.2f, 0.2f, 0.25f, 1};
    env->lightningEvery = 4;
    build();
    EXPECT_FLOAT_EQ(list.rain, 0.8f);
    EXPECT_FLOAT_EQ(list.waveScale, 3);
    EXPECT_FLOAT_EQ(list.fogEnd, 120);
    EXPECT_EQ(list.skyTop, env->skyTop);
    // Over 40 s there are strikes, and most of the time there is none.
    int lit = 0, dark = 0;
    // `flashAt` takes the time as an argument, so 40 seconds are sampled without running the
    // world. At a step of 0.05 that is about 800 samples, each counted as lit or dark.
    for (double t = 0; t < 40; t += 0.05) (env->flashAt(t) > 0.3f ? lit : dark)++;
    EXPECT_GT(lit, 5);
    EXPECT_GT(dark, lit * 5);
    // Zero means no lightning at all, so the flash has to be exactly 0 at each sample and not
    // merely dim.
    env->lightningEvery = 0;
    for (double t = 0; t < 40; t += 0.5) ASSERT_EQ(env->flashAt(t), 0);
}

TEST_F(RenderBuildTest, ScreenCanvasLaysOutLikeLayoutRect) {
    GameObject* root = canvas();
    GameObject* bar = uiObject("Bar", root, 0, 1, 0, 1, 20, -60, 320, -30);
    auto* img = bar->addComponent<Image>();
    img->color = {1, 0, 0, 1};
    img->filled = true;
    // Deliberately past full: the component keeps 1.7, and the drawn rect is held at 1.
    img->fillAmount = 1.7f;
    img->rounded = true;
    GameObject* fill = uiObject("Label", bar, 0, 0, 1, 1);
    auto* text = fill->addComponent<Text>();
    text->text = "Health";
    text->fontSize = 20;
    text->align = -1;
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{640, 360}, std::pair{2560, 1080}}) {
        build(w, h);
        // The canvas draws nothing itself, so the list holds the bar's rect and then the child's
        // label. The label fills its parent, which is why its x is compared with the bar's below.
        ASSERT_EQ(list.ui.size(), 2u);
        const Rect expected = layoutRect(*bar, static_cast<float>(w), static_cast<float>(h));
        const UiRect& r = list.ui[0].rect;
        EXPECT_FLOAT_EQ(r.x, expected.x) << w;
        EXPECT_FLOAT_EQ(r.y, expected.y) << w;
        EXPECT_FLOAT_EQ(r.w, expected.w) << w;
        EXPECT_FLOAT_EQ(r.fill, 1) << "the fill is clamped";
        EXPECT_TRUE(r.rounded);
        const UiLabel& l = list.ui[1].label;
        EXPECT_EQ(l.text, "Health");
        EXPECT_EQ(l.align, -1);
        // A small phone's layout is held at a thumb's scale, and its captions at a readable size.
        EXPECT_FLOAT_EQ(l.size, std::max(20 * interfaceScale(w, h), kSmallestText)) << "text scales like the layout";
        EXPECT_FLOAT_EQ(l.x, expected.x);
    }
}

TEST_F(RenderBuildTest, AnObjectsScaleGrowsItsRectAboutTheCentreAndItsChildrenWithIt) {
    // A low bar's pulse scales its object: the drawn bar must grow, not only the number.
    GameObject* root = canvas();
    GameObject* bar = uiObject("Bar", root, 0, 0, 0, 0, 100, 100, 300, 124);
    bar->addComponent<Image>();
    GameObject* fill = uiObject("Fill", bar, 0, 0, 1, 1, 2, 2, -2, -2);
    fill->addComponent<Image>();
    build();
    // A copy, as are the other rects kept here, because the build after the scaling reuses the
    // list.
    const UiRect rest = *rects()[0];
    const UiRect restFill = *rects()[1];
    // The bar is 200 x 24 around (200, 112). Scaled it is 240 x 36 around the same point, so its
    // left side moves from 100 to 80 and its top from 100 to 94.
    bar->setLocalScale({1.2f, 1.5f, 1});
    build();
    const UiRect grown = *rects()[0];
    const Rect expected = layoutRect(*bar, 1280, 720);
    EXPECT_FLOAT_EQ(grown.w, rest.w * 1.2f);
    EXPECT_FLOAT_EQ(grown.h, rest.h * 1.5f);
    EXPECT_FLOAT_EQ(grown.x + grown.w / 2, rest.x + rest.w / 2) << "about the centre";
    EXPECT_FLOAT_EQ(grown.y + grown.h / 2, rest.y + rest.h / 2);
    EXPECT_FLOAT_EQ(grown.x, expected.x) << "as hit-tests lay it out";
    EXPECT_FLOAT_EQ(grown.w, expected.w);
    EXPECT_GT(rects()[1]->w, restFill.w) << "the fill inside grows with its bar";
}

TEST_F(RenderBuildTest, CameraFocusDrawsTheLookAndStepsTheEyeAside) {
    GameObject* player = world.create("Player");
    auto* cam = world.create("Camera")->addComponent<Camera>();
    cam->follow = ObjRef(player);
    cam->smooth = 0;
    // `aim()` works from the camera's fields and the followed object, so the focus can be checked
    // without a build or any time passing.
    const Camera::Aim plain = cam->aim();
    cam->focus = {0, 1, 1.5f};
    cam->focusWeight = 0.5f;
    cam->focusSide = 4;
    const Camera::Aim focused = cam->aim();
    EXPECT_NEAR(focused.target.z, (plain.target.z + 1.5f) / 2, 1e-4f) << "halfway to the focus";
    // The whole side step is 4 and the weight 0.5, so the eye moves 2. The height does not change.
    EXPECT_NEAR(focused.eye.x, plain.eye.x + 2, 1e-4f) << "aside by the side step times the weight";
    EXPECT_NEAR(focused.eye.y, plain.eye.y, 1e-4f);
    cam->focusWeight = 3; // more than all is all
    EXPECT_NEAR(cam->aim().target.z, 1.5f, 1e-4f);
    // With no weight the eye must be exactly the plain one, although `focus` and `focusSide` are
    // still set.
    cam->focusWeight = 0;
    EXPECT_EQ(cam->aim().eye, plain.eye);
}

TEST_F(RenderBuildTest, ButtonsShowTheirStateAndBecomeTargetsTopmostFirst) {
    GameObject* root = canvas();
    GameObject* a = uiObject("A", root, 0.5f, 0.5f, 0.5f, 0.5f, -100, -50, 100, 50);
    a->addComponent<Image>()->color = {0.2f, 0.4f, 1, 1};
    auto* ba = a->addComponent<Button>();
    GameObject* b = uiObject("B", root, 0.5f, 0.5f, 0.5f, 0.5f, -50, -25, 50, 25);
    b->addComponent<Image>()->color = {1, 1, 1, 1};
    auto* bb = b->addComponent<Button>();
    // A button that cannot be pressed is drawn tinted but remains a target. It lies wholly inside
    // A, so a tap at the centre meets B first and not the live button beneath.
    bb->interactable = false;
    GameObject* hidden = uiObject("Hidden", root, 0, 0, 1, 1);
    hidden->addComponent<Image>();
    hidden->addComponent<Button>();
    // An inactive object must leave neither a rect nor a target; this one covers the whole screen,
    // so a leftover target would lie over both others.
    hidden->setActive(false);
    build();
    ASSERT_EQ(rects().size(), 2u);
    EXPECT_EQ(rects()[0]->color, ba->image()->color);
    EXPECT_EQ(rects()[1]->color, bb->disabledTint) << "white tinted by the disabled tint";
    ASSERT_EQ(state.targets.size(), 2u);
    EXPECT_EQ(state.targets[0].object, b->id()) << "drawn last, hit first";
    EXPECT_EQ(state.targets[1].object, a->id());
}

TEST_F(RenderBuildTest, AStateShownByColourIsDrawnInItsLook) {
    // A tab the game marks by turning it pure red is drawn in a selected look.
    GameObject* root = canvas("Craft");
    auto* img = uiObject("Tab", root, 0, 0, 1, 1)->addComponent<Image>();
    img->selectedWhen = Color::red();
    img->selectedLook = {0.95f, 0.7f, 0.27f, 1};
    img->idleLook = {0.76f, 0.79f, 0.82f, 1};
    struct Case {
        Color set;
        Color drawn;
    } cases[] = {{Color::red(), img->selectedLook}, {Color::white(), img->idleLook}};
    for (const Case& c : cases) {
        // The look is chosen at build time by comparing this colour with `selectedWhen`: a match
        // draws `selectedLook`, anything else `idleLook`. The component's own colour is only read,
        // so the game can go on using it as its state.
        img->color = c.set;
        build();
        ASSERT_EQ(rects().size(), 1u);
        EXPECT_EQ(rects()[0]->color, c.drawn);
        EXPECT_EQ(img->color, c.set) << "the game's colour stays what it set";
    }
    // This value turns the substitution off, even though both looks are still filled in.
    img->selectedWhen = {0, 0, 0, 0};
    img->color = Color::red();
    build();
    EXPECT_EQ(rects()[0]->color, Color::red()) << "without a look, the colour itself";
}

TEST_F(RenderBuildTest, CanvasesDrawBySortOrderThenCreation) {
    GameObject* top = canvas("Top");
    // The canvases are made as Top, Under, Mid, but must be drawn as Under, Mid, Top. Mid keeps
    // its default order, which falls between -1 and 5.
    top->getComponent<Canvas>()->sortOrder = 5;
    uiObject("T", top, 0, 0, 1, 1)->addComponent<Image>()->color = {1, 0, 0, 1};
    GameObject* under = canvas("Under");
    under->getComponent<Canvas>()->sortOrder = -1;
    uiObject("U", under, 0, 0, 1, 1)->addComponent<Image>()->color = {0, 1, 0, 1};
    GameObject* mid = canvas("Mid");
    uiObject("M", mid, 0, 0, 1, 1)->addComponent<Image>()->color = {0, 0, 1, 1};
    build();
    ASSERT_EQ(rects().size(), 3u);
    EXPECT_EQ(rects()[0]->color.g, 1);
    EXPECT_EQ(rects()[1]->color.b, 1);
    EXPECT_EQ(rects()[2]->color.r, 1);
}

TEST_F(RenderBuildTest, WorldLabelsDrawBelowEveryScreen) {
    // A screen with the lowest sort order, made first, and a tree's label with a
    // high one made after it: the label still goes under the screen.
    GameObject* camObj = world.create("Camera");
    camObj->setLocalPosition({0, 2, -10});
    // This camera follows nothing, so it stays at (0, 2, -10) looking along +z, with the tree at
    // the origin in front of it.
    camObj->addComponent<Camera>()->smooth = 0;
    GameObject* screen = canvas("Bag");
    screen->getComponent<Canvas>()->sortOrder = -1;
    uiObject("Panel", screen, 0, 0, 1, 1)->addComponent<Image>()->color = {0, 0, 1, 1};
    GameObject* tree = world.create("Tree");
    auto* c = tree->addComponent<Canvas>();
    c->worldSpace = true;
    c->sortOrder = 5;
    uiObject("HP", tree, 0, 0, 1, 1)->addComponent<Image>()->color = {0, 1, 0, 1};
    build();
    ASSERT_EQ(rects().size(), 2u);
    EXPECT_EQ(rects()[0]->color.g, 1) << "the world label first";
    EXPECT_EQ(rects()[1]->color.b, 1) << "the screen over it";
}

TEST_F(RenderBuildTest, WorldSpaceCanvasFollowsItsObjectOnScreen) {
    GameObject* camObj = world.create("Camera");
    camObj->setLocalPosition({0, 2, -10});
    camObj->addComponent<Camera>()->smooth = 0;
    GameObject* tree = world.create("Tree");
    auto* c = tree->addComponent<Canvas>();
    c->worldSpace = true;
    // Lifts the label's anchor to y = 2, the camera's own height, so a tree straight ahead has its
    // label at the screen's centre, (640, 360).
    c->worldOffset = {0, 2, 0};
    // Measured from the camera at z = -10: the tree at the origin is 10 away and shown, the one at
    // z = 30 is 40 away and left out.
    c->maxDistance = 25;
    GameObject* bar = uiObject("HP", tree, 0, 0, 1, 1);
    bar->addComponent<Image>();

    struct Case {
        const char* name;
        Vec3 at;
        bool shown;
    } cases[] = {
        {"ahead, centred", {0, 0, 0}, true},
        {"behind the camera", {0, 0, -20}, false},
        {"too far", {0, 0, 30}, false},
        {"ahead, to the right", {4, 0, 0}, true},
    };
    for (const Case& k : cases) {
        tree->setLocalPosition(k.at);
        build();
        ASSERT_EQ(rects().size(), k.shown ? 1u : 0u) << k.name;
        if (!k.shown) continue;
        const UiRect& r = *rects()[0];
        // The bar fills its canvas, so this is the whole box of a world label. It is the same for
        // the tree 10 away and for the one about 10.8 away to the right.
        EXPECT_FLOAT_EQ(r.w, 240) << k.name;
        EXPECT_FLOAT_EQ(r.h, 120) << k.name;
        if (k.at.x == 0) {
            EXPECT_NEAR(r.x + r.w / 2, 640, 0.5f) << k.name;
            EXPECT_NEAR(r.y + r.h / 2, 360, 0.5f) << "level with the eye, at the centre";
        } else {
            EXPECT_GT(r.x + r.w / 2, 700) << "east is on the right";
        }
    }
}

TEST_F(RenderBuildTest, JoystickDrawsBaseAndKnobAtTheInput) {
    GameObject* root = canvas();
    GameObject* stick = uiObject("Stick", root, 0, 1, 0, 1, 40, -240, 240, -40);
    stick->addComponent<Joystick>();
    // The knob is placed from the world's input, not from a touch on the component: full right
    // with no vertical part. The base covers x from 40 to 240, so the knob's centre must be past
    // 190 and level with the base's.
    world.input().joystickH = 1;
    world.input().joystickV = 0;
    build();
    ASSERT_EQ(rects().size(), 2u);
    const UiRect &base = *rects()[0], &knob = *rects()[1];
    EXPECT_TRUE(base.circle);
    EXPECT_TRUE(knob.circle);
    EXPECT_GT(knob.x + knob.w / 2, base.x + base.w * 0.75f) << "pushed right";
    EXPECT_NEAR(knob.y + knob.h / 2, base.y + base.h / 2, 0.01f);
    // The base and the knob are two rects but one control, so a single target stands for both.
    ASSERT_EQ(state.targets.size(), 1u);
    EXPECT_EQ(state.targets[0].kind, UiTarget::Kind::Joystick);
}

TEST_F(RenderBuildTest, SteadyFramesReuseTheLists) {
    GameObject* root = canvas();
    for (int i = 0; i < 20; ++i) {
        GameObject* o = uiObject("L", root, 0, 0, 1, 1);
        // Longer than the text a std::string usually holds inside itself, so the characters have a
        // buffer of their own whose address can be compared.
        o->addComponent<Text>()->text = "A label long enough to need its own storage";
        world.create("Mesh")->addComponent<MeshRenderer>();
    }
    // The first build may allocate what it needs. Only the second, with the world unchanged, has
    // to find the same buffers for the instances, the items and the text.
    build();
    const DrawInstance* instances = list.instances.data();
    const UiItem* items = list.ui.data();
    const char* firstText = list.ui[0].label.text.data();
    build();
    EXPECT_EQ(list.instances.data(), instances);
    EXPECT_EQ(list.ui.data(), items);
    EXPECT_EQ(list.ui[0].label.text.data(), firstText);
}

// Matrices are kept between builds: every way a mesh can move must reach them,
// and the kept one must equal a matrix worked out on a fresh world.
TEST_F(RenderBuildTest, KeptMatricesFollowEveryChange) {
    struct Change {
        const char* name;
        std::function<void(GameObject& mesh, GameObject& parent, GameObject& other, MeshRenderer&)> apply;
    };
    // Each entry makes one change between two builds. The changes to the parent and the new parent
    // never touch the mesh's own local pose, so noticing them takes more than watching the mesh
    // object.
    const Change changes[] = {
        {"own position", [](GameObject& m, GameObject&, GameObject&, MeshRenderer&) { m.setLocalPosition(m.localPosition() + Vec3{1, 0, 0}); }},
        {"own rotation", [](GameObject& m, GameObject&, GameObject&, MeshRenderer&) { m.rotate({0, 1, 0}, 30); }},
        {"own scale", [](GameObject& m, GameObject&, GameObject&, MeshRenderer&) { m.setLocalScale({2, 1, 1}); }},
        {"parent moved", [](GameObject&, GameObject& p, GameObject&, MeshRenderer&) { p.setPosition({5, 0, 5}); }},
        {"parent turned", [](GameObject&, GameObject& p, GameObject&, MeshRenderer&) { p.rotate({0, 1, 0}, 90); }},
        {"new parent", [](GameObject& m, GameObject&, GameObject& o, MeshRenderer&) { m.setParent(&o, false); }},
        {"size", [](GameObject&, GameObject&, GameObject&, MeshRenderer& r) { r.size = {1, 4, 1}; }},
        {"offset", [](GameObject&, GameObject&, GameObject&, MeshRenderer& r) { r.offset = {0, 1, 0}; }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        world.clearScene();
        GameObject* parent = world.create("Parent");
        parent->setLocalPosition({1, 0, 0});
        GameObject* other = world.create("Other");
        other->setLocalPosition({0, 3, -2});
        other->setLocalRotation(Quat::euler(0, 45, 0));
        GameObject* mesh = world.create("Mesh", parent);
        auto* mr = mesh->addComponent<MeshRenderer>();
        // This build makes the matrix that is then kept. Without it the build after the change
        // would work the matrix out for the first time, and a change that failed to reach a kept
        // one would go unnoticed.
        build();
        c.apply(*mesh, *parent, *other, *mr);
        build();
        ASSERT_EQ(list.instances.size(), 1u);
        const GameObject::Pose p = mesh->worldPose();
        // The expected matrix comes from a parentless copy with the same world pose, size and
        // offset, in a world that has never been built, so no kept matrix can have a part in it.
        World fresh;
        GameObject* copy = fresh.create("Copy");
        copy->setLocalPosition(p.position);
        copy->setLocalRotation(p.rotation);
        copy->setLocalScale(p.scale);
        auto* cr = copy->addComponent<MeshRenderer>();
        cr->size = mr->size;
        cr->offset = mr->offset;
        for (int k = 0; k < 16; ++k) EXPECT_NEAR(list.instances[0].model[k], cr->worldMatrix()[k], 1e-5f) << k;
        // A second World was created in this round, so the fixture's is made the current one again
        // before the next round clears and fills it.
        world.makeCurrent();
    }
}

TEST_F(RenderBuildTest, MeshesKeepTheirObjectsOrderAndLeaveWhenDestroyed) {
    GameObject* a = world.create("A");
    GameObject* b = world.create("B");
    b->addComponent<MeshRenderer>()->color = {0, 0, 1, 1};
    a->addComponent<MeshRenderer>()->color = {1, 0, 0, 1}; // added later to the older object
    build();
    ASSERT_EQ(list.instances.size(), 2u);
    EXPECT_EQ(list.instances[0].color.r, 1) << "the older object's mesh is drawn first";
    world.destroy(a);
    // Runs a frame after `destroy` so that the removal has been carried out before the list is
    // built again.
    world.frame(0.01f);
    build();
    ASSERT_EQ(list.instances.size(), 1u);
    EXPECT_EQ(list.instances[0].color.b, 1);
}

} // namespace
} // namespace cw

namespace cw {
namespace {

// Adds nothing to the fixture; it gives the tests of layers, notice stacks and scaled panels a
// suite name of their own.
class RenderLayersTest : public RenderBuildTest {};

TEST_F(RenderLayersTest, AScreenUnderTheHudIsALayerAtItsOrderAndItsPanelStopsTaps) {
    // The HUD's offer is created after the screen, as the scene's files load.
    GameObject* hud = canvas("HUD");
    GameObject* screen = uiObject("Screen", hud, 0.5f, 0.5f, 0.5f, 0.5f, -300, -200, 300, 200);
    screen->addComponent<Image>()->color = {0.1f, 0.1f, 0.1f, 0.95f};
    GameObject* tab = uiObject("Tab", screen, 0, 0, 0, 0, 20, 20, 220, 110);
    tab->addComponent<Image>();
    tab->addComponent<Button>();
    GameObject* offer = uiObject("Watch", hud, 0.5f, 0.5f, 0.5f, 0.5f, -300, -200, -100, -110);
    offer->addComponent<Image>();
    offer->addComponent<Button>();
    // This is the point (400, 220). The tab covers x from 360 to 560 and y from 180 to 270, the
    // offer x from 340 to 540 and y from 160 to 250, so only their order decides which one is hit.
    const float cx = 640 - 300 + 60, cy = 360 - 200 + 60; // on both the tab and the offer
    build();
    EXPECT_EQ(targetAt(state.targets, cx, cy)->object, offer->id()) << "one tree: the later child is on top";

    // A canvas on an object inside another canvas lifts that object and its children into a layer
    // of their own. At order 30 it comes above the rest of the HUD, including the offer that was
    // made later.
    Canvas* layer = screen->addComponent<Canvas>();
    layer->sortOrder = 30;
    layer->blocking = true;
    build();
    const UiTarget* hit = targetAt(state.targets, cx, cy);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->object, tab->id()) << "the screen's layer is over the rest of the HUD";
    // The point (640, 510) is within the screen's panel, which reaches from y = 160 to 560, but
    // below the tab. Because the layer is blocking, the panel itself answers as a cover.
    hit = targetAt(state.targets, 640, 360 + 150);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->kind, UiTarget::Kind::Cover) << "its panel stops a tap that has no button";
    EXPECT_EQ(targetAt(state.targets, 20, 20), nullptr) << "outside it the world is tapped";
    // Laid out in its parent as before: the same rect either way.
    const Rect r = layoutRect(*tab, 1280, 720);
    for (const UiTarget& t : state.targets)
        if (t.object == tab->id()) {
            EXPECT_FLOAT_EQ(t.rect.x, r.x);
        }
}

TEST_F(RenderLayersTest, NoticesStackOneUnderAnotherAndOneOverAControlWaits) {
    GameObject* hud = canvas("HUD");
    GameObject* button = uiObject("Stick", hud, 0, 0, 0, 0, 0, 200, 300, 400);
    button->addComponent<Button>();
    // The stack runs from y = 100 to 330, and the control covers y from 200 to 400 across most of
    // its width. The control has no Image, so it is not counted among the rects.
    GameObject* stack = uiObject("Notices", hud, 0, 0, 0, 0, 0, 100, 500, 330);
    stack->addComponent<Stack>()->spacing = 10;
    Canvas* layer = stack->addComponent<Canvas>();
    layer->sortOrder = 1;
    std::vector<GameObject*> notes;
    for (float h : {40.0f, 60.0f, 80.0f}) {
        notes.push_back(uiObject("Note", stack, 0, 0, 0, 0, 12, 0, 400, h));
        notes.back()->addComponent<Image>()->color = {0, 0, 0, 1};
    }
    // With the first notice hidden, the 60 high one takes y from 100 to 160. The next would take
    // 170 to 250, which runs into the control at 200, so it is held back.
    notes[0]->setActive(false);
    build();
    ASSERT_EQ(rects().size(), 1u) << "the second shown would lie over the control";
    EXPECT_FLOAT_EQ(rects()[0]->y, 100) << "a hidden notice takes no place";
    EXPECT_FLOAT_EQ(rects()[0]->x, 12) << "each keeps its own sides";
    button->setActive(false);
    notes[0]->setActive(true);
    build();
    ASSERT_EQ(rects().size(), 3u) << "room again";
    EXPECT_FLOAT_EQ(rects()[1]->y, 100 + 40 + 10);
    EXPECT_FLOAT_EQ(rects()[2]->y, 100 + 40 + 10 + 60 + 10);
    // The first notice is now 80 high, so the others start at 190 and 260. The last would end at
    // 340, past the stack's bottom at 330, and is not drawn.
    notes[0]->getComponent<RectTransform>()->offsetMaxY = 80;
    build();
    EXPECT_EQ(rects().size(), 2u) << "the last would reach past the stack's bottom";
}

TEST_F(RenderLayersTest, APulsingPanelTakesItsButtonAlongAndKeepsItOffItsText) {
    GameObject* root = canvas();
    GameObject* panel = uiObject("Offer", root, 0, 0, 0, 0, 330, 96, 730, 196);
    panel->addComponent<Image>();
    GameObject* text = uiObject("Text", panel, 0, 0, 0, 0, 12, 36, 262, 94);
    text->addComponent<Text>()->text = "Watch an advert";
    GameObject* watch = uiObject("Watch", panel, 1, 0.5f, 1, 0.5f, -130, -46, -8, 46);
    watch->addComponent<Image>();
    watch->addComponent<Button>();
    // The panel is 400 wide around x = 530, so at 0.75 it runs from 380 to 680. The text's right
    // side goes from 592 to 576.5 and the button's left side from 600 to 582.5, which keeps the
    // gap as long as both shrink about the panel's centre.
    panel->setLocalScale({0.75f, 0.75f, 1});
    build();
    Rect textBox, button;
    for (const UiItem& it : list.ui)
        if (it.kind == UiItem::Kind::Label) textBox = {it.label.x, it.label.y, it.label.w, it.label.h};
    button = state.targets.at(0).rect;
    EXPECT_LE(textBox.x + textBox.w, button.x) << "the text ends before the button";
    EXPECT_NEAR(button.w, 122 * 0.75f, 0.01f) << "the button shrinks with its panel";
}

} // namespace
} // namespace cw
