// frame_governor_test.cpp — the frame cap, the render scale's steps and the still-picture test.
//
//   DesktopFrameGovernorTest.CapLetsAnimationFramesPass  display rates against caps
//   DesktopFrameGovernorTest.*Scale*                     late frames, room, the floor, backing off,
//                                                        frames left undrawn
//   DesktopSamePictureTest.AnyChangeIsSeen               one change of each kind
#include "app/frontend/frame_governor.h"

#include <gtest/gtest.h>

namespace cw::desktop {
namespace {

/// Offers animation frames every `interval` seconds for `seconds`, each
/// drawn one taking `work` seconds; returns how many were drawn.
int play(FrameGovernor& g, double& clock, double seconds, double interval, double work) {
    int drawn = 0;
    for (const double end = clock + seconds; clock < end; clock += interval)
        if (g.due(clock)) {
            g.drawn(clock, work);
            ++drawn;
        }
    return drawn;
}

TEST(DesktopFrameGovernorTest, CapLetsAnimationFramesPass) {
    struct Case {
        int cap;
        double display; // animation frames a second
        int drawnPerSecond;
    } cases[] = {
        {60, 60, 60}, {60, 120, 60}, {60, 90, 45}, {30, 60, 30}, {30, 120, 30}, {60, 50, 50},
    };
    for (const Case& c : cases) {
        FrameGovernor g;
        g.setCap(c.cap);
        double clock = 0;
        play(g, clock, 1, 1 / c.display, 0.001); // settle
        EXPECT_NEAR(play(g, clock, 10, 1 / c.display, 0.001), 10 * c.drawnPerSecond, 2)
            << "cap " << c.cap << " at " << c.display << " Hz";
    }
}

TEST(DesktopFrameGovernorTest, LateFramesLowerTheScaleStepByStepToTheFloor) {
    FrameGovernor g;
    g.setFloor(0.6f);
    double clock = 0;
    play(g, clock, 1.9, 1.0 / 60, 0.005);
    EXPECT_EQ(g.scale(), 1.0f) << "on time";
    play(g, clock, 2.2, 1.0 / 40, 0.02); // every frame misses the display's period
    EXPECT_FLOAT_EQ(g.scale(), FrameGovernor::kStep) << "one step after a late window";
    play(g, clock, 30, 1.0 / 40, 0.02);
    EXPECT_FLOAT_EQ(g.scale(), 0.6f) << "never under the floor";
}

TEST(DesktopFrameGovernorTest, RoomRaisesTheScaleAndBusyFramesKeepIt) {
    struct Case {
        const char* what;
        double work;
        double seconds;
        bool raised;
    } cases[] = {
        // The window in which the lateness ended does not count.
        {"light frames, three windows", 0.004, 8.5, true},
        {"light frames, two windows", 0.004, 6.5, false},
        {"on time but the work fills the period", 0.012, 20, false},
    };
    for (const Case& c : cases) {
        FrameGovernor g;
        g.setFloor(0.5f);
        double clock = 0;
        play(g, clock, 2.1, 1.0 / 40, 0.02);
        const float lowered = g.scale();
        ASSERT_LT(lowered, 1.0f);
        play(g, clock, c.seconds, 1.0 / 60, c.work);
        EXPECT_EQ(g.scale() > lowered, c.raised) << c.what;
    }
}

TEST(DesktopFrameGovernorTest, ScaleThatTurnsLateAgainWaitsLongerToRise) {
    FrameGovernor g;
    g.setFloor(0.5f);
    double clock = 0;
    play(g, clock, 2.1, 1.0 / 40, 0.02);
    const float lowered = g.scale();
    play(g, clock, 8.5, 1.0 / 60, 0.004); // risen
    ASSERT_GT(g.scale(), lowered);
    play(g, clock, 2.1, 1.0 / 40, 0.02); // late again at the higher scale
    ASSERT_FLOAT_EQ(g.scale(), lowered);
    play(g, clock, 8, 1.0 / 60, 0.004);
    EXPECT_FLOAT_EQ(g.scale(), lowered) << "three windows are no longer enough";
    play(g, clock, 6, 1.0 / 60, 0.004);
    EXPECT_GT(g.scale(), lowered) << "six are";
}

// A still screen leaves due frames undrawn: the cap still paces the next one,
// and the long gap before drawing again is no lateness.
TEST(DesktopFrameGovernorTest, UndrawnFramesKeepThePaceAndTheScale) {
    FrameGovernor g;
    g.setFloor(0.5f);
    double clock = 0;
    play(g, clock, 1, 1.0 / 60, 0.004);
    g.skipped(clock);
    EXPECT_FALSE(g.due(clock + 0.5 / 60)) << "half a period after";
    EXPECT_TRUE(g.due(clock + 1.0 / 60));
    for (int i = 0; i < 5; ++i) {
        clock += 1.5; // a still screen, then one change drawn
        g.drawn(clock, 0.004);
        g.skipped(clock + 1.0 / 60);
    }
    EXPECT_EQ(g.scale(), 1.0f);
}

TEST(DesktopSamePictureTest, AnyChangeIsSeen) {
    RenderList base;
    base.instances.resize(3);
    base.ui.resize(2);
    base.ui[1].kind = UiItem::Kind::Label;
    base.ui[1].label.text = "Wood 3";
    EXPECT_TRUE(samePicture(base, base));
    struct Case {
        const char* what;
        void (*change)(RenderList&);
    } cases[] = {
        {"the eye", [](RenderList& l) { l.cameraEye.x += 0.01f; }},
        {"the waves' time", [](RenderList& l) { l.time += 0.016f; }},
        {"an instance moves", [](RenderList& l) { l.instances[2].model[13] += 0.01f; }},
        {"an instance fades", [](RenderList& l) { l.instances[0].color.a = 0.5f; }},
        {"an instance more", [](RenderList& l) { l.instances.emplace_back(); }},
        {"a label's text", [](RenderList& l) { l.ui[1].label.text = "Wood 4"; }},
        {"a bar's fill", [](RenderList& l) { l.ui[0].rect.fill = 0.5f; }},
        {"the ground", [](RenderList& l) { ++l.terrain.revision; }},
        {"the window", [](RenderList& l) { l.viewportW = 800; }},
    };
    for (const Case& c : cases) {
        RenderList changed = base;
        c.change(changed);
        EXPECT_FALSE(samePicture(base, changed)) << c.what;
    }
}

} // namespace
} // namespace cw::desktop
