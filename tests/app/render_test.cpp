// render_test.cpp — draws small RenderLists offscreen and checks the pixels.
//
//   RenderTest        sky, terrain, a red box, a half-filled bar and a label at 320x180
//   RenderTest.*      batching, translucency, flash, terrain rebuilds, the terrain
//                     made before the first draw, missing font, screenshots, what a
//                     steady frame sends and the ground's kept list
//   GlCounting        wrappers that count a few GL entry points while it lives
//
// Needs a display (the suite runs under xvfb-run in CI, on Mesa's software
// renderer); without DISPLAY every test is skipped.
#include "app/frontend/gl.h"
#include "app/frontend/renderer.h"
#include "app/frontend/screenshot.h"
#include "app/frontend/window.h"
#include "support/offscreen_gl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <utility>

namespace cw::desktop {
namespace {

constexpr int kW = 320, kH = 180;
constexpr Color kGround{0.2f, 0.6f, 0.2f, 1};
constexpr Color kBar{1, 0, 1, 1};

struct Rgb {
    int r, g, b;
};

Rgb pixel(const Image& img, int x, int y) {
    const uint8_t* p = img.at(x, y);
    return {p[0], p[1], p[2]};
}

DrawInstance box(Vec3 at, float size, Color c, Shape shape = Shape::Box) {
    DrawInstance d;
    d.shape = shape;
    d.model[0] = d.model[5] = d.model[10] = size;
    d.model[12] = at.x, d.model[13] = at.y, d.model[14] = at.z;
    d.color = c;
    return d;
}

UiItem rectItem(float x, float y, float w, float h, Color c, float fill = 1, bool rounded = false) {
    UiItem it;
    it.kind = UiItem::Kind::Rect;
    it.rect.x = x, it.rect.y = y, it.rect.w = w, it.rect.h = h;
    it.rect.color = c;
    it.rect.fill = fill;
    it.rect.rounded = rounded;
    return it;
}

UiItem labelItem(float x, float y, float w, float h, const char* text, float size) {
    UiItem it;
    it.kind = UiItem::Kind::Label;
    it.label.x = x, it.label.y = y, it.label.w = w, it.label.h = h;
    it.label.text = text;
    it.label.size = size;
    it.label.color = {0, 0, 0, 1};
    return it;
}

/// Camera 6 m above flat ground at 1 m, looking a little down at a red box.
RenderList baseScene() {
    RenderList l;
    l.viewportW = kW;
    l.viewportH = kH;
    l.cameraEye = {0, 7, -20};
    l.cameraTarget = {0, 4, 0};
    l.terrain.present = true;
    l.terrain.heightAt = [](float, float) { return 1.0f; };
    l.terrain.colorAt = [](float, float, float) { return kGround; };
    l.instances.push_back(box({0, 4, 0}, 2, {1, 0, 0, 1}));
    return l;
}

int darkPixels(const Image& img, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            Rgb p = pixel(img, x, y);
            if (p.r < 60 && p.g < 60 && p.b < 60) ++n;
        }
    return n;
}

bool isBar(Rgb p) { return p.r > 200 && p.g < 60 && p.b > 200; }

class RenderTest : public test::OffscreenGlTest<kW, kH> {
  protected:
    Image render(const RenderList& l) {
        window().bindTarget();
        renderer().draw(l, kW, kH);
        return readPixels(kW, kH);
    }
};

TEST_F(RenderTest, DrawsSkyTerrainBoxBarAndLabel) {
    RenderList l = baseScene();
    l.ui.push_back(rectItem(20, 150, 100, 16, kBar, 0.5f));
    l.ui.push_back(labelItem(220, 10, 80, 40, "OK", 32));
    const Image img = render(l);
    ASSERT_EQ(img.width, kW);

    // Top rows: between the horizon colour and the zenith colour, blue strongest.
    for (int x : {0, 100, 319}) {
        Rgb p = pixel(img, x, 2);
        EXPECT_GT(p.b, p.r) << "x " << x;
        EXPECT_GT(p.b, 200) << "x " << x;
        EXPECT_GT(p.r, 70) << "x " << x;
    }
    // The ground right below the camera: green, as the terrain colours it, lit.
    Rgb ground = pixel(img, 280, 120);
    EXPECT_GT(ground.g, ground.r + 60);
    EXPECT_GT(ground.g, ground.b + 60);
    EXPECT_NEAR(ground.g, 0.6 * 255, 40);
    // The box in the middle of the view; the sun is behind it, so its face is in shade.
    Rgb red = pixel(img, kW / 2, kH / 2);
    EXPECT_GT(red.r, 70);
    EXPECT_GT(red.r, 4 * red.g);
    EXPECT_GT(red.r, 4 * red.b);
    // The bar is filled over its left half only.
    for (int x = 22; x < 68; x += 5) EXPECT_TRUE(isBar(pixel(img, x, 158))) << "x " << x;
    for (int x = 73; x < 120; x += 5) EXPECT_FALSE(isBar(pixel(img, x, 158))) << "x " << x;
    // The label's box holds dark text pixels, the sky around it none.
    EXPECT_GT(darkPixels(img, 220, 10, 300, 50), 40);
    EXPECT_EQ(darkPixels(img, 150, 10, 215, 50), 0);
}

TEST_F(RenderTest, BarShapesKeepTheirFill) {
    struct Case {
        bool rounded, circle;
    } cases[] = {{false, false}, {true, false}};
    for (const Case& c : cases) {
        RenderList l = baseScene();
        UiItem bar = rectItem(20, 20, 120, 24, kBar, 0.25f, c.rounded);
        bar.rect.circle = c.circle;
        l.ui.push_back(bar);
        const Image img = render(l);
        EXPECT_TRUE(isBar(pixel(img, 35, 32))) << "rounded " << c.rounded;
        EXPECT_TRUE(isBar(pixel(img, 48, 32))) << "rounded " << c.rounded;
        EXPECT_FALSE(isBar(pixel(img, 53, 32))) << "rounded " << c.rounded;
        // Rounded corners leave the very corner pixel of the box unpainted.
        EXPECT_EQ(isBar(pixel(img, 20, 20)), !c.rounded);
    }
}

TEST_F(RenderTest, CircleLeavesCornersEmpty) {
    RenderList l = baseScene();
    UiItem knob = rectItem(100, 40, 60, 60, kBar);
    knob.rect.circle = true;
    l.ui.push_back(knob);
    const Image img = render(l);
    EXPECT_TRUE(isBar(pixel(img, 130, 70)));
    EXPECT_TRUE(isBar(pixel(img, 101, 70)));
    EXPECT_FALSE(isBar(pixel(img, 104, 44)));
    EXPECT_FALSE(isBar(pixel(img, 156, 96)));
}

TEST_F(RenderTest, WorldIsNotMirrored) {
    // Sun in the east (+x). Facing +z, east is on the screen's right, so the
    // sphere's right side is lit; a mirrored view would light the left side.
    // (Culling the wrong faces would lose the ground, which the tests above see.)
    RenderList l = baseScene();
    l.instances = {box({0, 4, 0}, 6, {0.9f, 0.9f, 0.9f, 1}, Shape::Sphere)};
    l.sunDir = {-1, 0, 0};
    l.ambient = 0.3f;
    const Image img = render(l);
    Rgb right = pixel(img, kW / 2 + 15, kH / 2), left = pixel(img, kW / 2 - 15, kH / 2);
    EXPECT_GT(right.r, left.r + 60);
}

TEST_F(RenderTest, InterfaceItemsDrawInListOrder) {
    RenderList l = baseScene();
    l.ui.push_back(rectItem(40, 40, 60, 60, {0, 0, 1, 1}));
    l.ui.push_back(rectItem(70, 70, 60, 60, kBar));  // over the blue one
    l.ui.push_back(rectItem(110, 110, 30, 30, {0, 1, 1, 1}));
    const Image img = render(l);
    EXPECT_TRUE(isBar(pixel(img, 85, 85)));
    Rgb blue = pixel(img, 50, 50);
    EXPECT_GT(blue.b, 200);
    EXPECT_LT(blue.r, 40);
    Rgb cyan = pixel(img, 120, 120);
    EXPECT_GT(cyan.g, 200);
    EXPECT_LT(cyan.r, 40);
}

TEST_F(RenderTest, InterfaceScalesFromViewportToPixels) {
    // The engine lays out in 160x90; the framebuffer is twice that.
    RenderList l = baseScene();
    l.viewportW = kW / 2;
    l.viewportH = kH / 2;
    l.ui.push_back(rectItem(10, 10, 20, 10, kBar));
    const Image img = render(l);
    EXPECT_TRUE(isBar(pixel(img, 25, 25)));
    EXPECT_TRUE(isBar(pixel(img, 55, 35)));
    EXPECT_FALSE(isBar(pixel(img, 65, 25)));
}

TEST_F(RenderTest, DrawCallsDoNotGrowWithInstances) {
    auto callsFor = [&](int perShape) {
        RenderList l = baseScene();
        l.instances.clear();
        for (int i = 0; i < perShape; ++i)
            for (Shape s : {Shape::Box, Shape::Sphere, Shape::Cylinder, Shape::Cone, Shape::Capsule, Shape::Plane}) {
                l.instances.push_back(box({static_cast<float>(i % 20) - 10, 3, static_cast<float>(i / 20)}, 0.5f,
                                          {0.5f, 0.5f, 0.5f, 1}, s));
                l.instances.push_back(box({static_cast<float>(i % 20) - 10, 5, static_cast<float>(i / 20)}, 0.5f,
                                          {0.5f, 0.5f, 0.9f, 0.5f}, s));
            }
        for (int i = 0; i < perShape; ++i) {
            l.ui.push_back(rectItem(static_cast<float>(i % 300), 5, 10, 10, {1, 1, 1, 1}, 0.5f, true));
            l.ui.push_back(labelItem(static_cast<float>(i % 300), 20, 40, 20, "Wood 3", 12));
        }
        render(l);
        EXPECT_EQ(renderer().stats().instances, perShape * 12) << "all in view";
        return renderer().stats().drawCalls;
    };
    const int few = callsFor(1);
    EXPECT_EQ(callsFor(100), few);
    // Sky, six opaque and six translucent shapes, interface, and a few calls
    // each for the ground and sea chunks in view.
    EXPECT_GE(few, 1 + 1 + 1 + 6 + 6 + 1);
    EXPECT_LE(few, 1 + 8 + 8 + 6 + 6 + 1);
}

// Counts the GL calls a steady frame must not need: each is a wrapper put in
// front of the loaded entry point for the test's span.
struct GlCallCounts {
    int uniformLookups = 0, attribPointers = 0, bufferWrites = 0;
};
GlCallCounts gCounts;
decltype(gl::GetUniformLocation) gRealGetUniformLocation = nullptr;
decltype(gl::VertexAttribPointer) gRealVertexAttribPointer = nullptr;
decltype(gl::BufferSubData) gRealBufferSubData = nullptr;
GLint countedGetUniformLocation(GLuint p, const GLchar* name) {
    ++gCounts.uniformLookups;
    return gRealGetUniformLocation(p, name);
}
void countedVertexAttribPointer(GLuint i, GLint n, GLenum t, GLboolean norm, GLsizei stride,
                                const void* at) {
    ++gCounts.attribPointers;
    gRealVertexAttribPointer(i, n, t, norm, stride, at);
}
void countedBufferSubData(GLenum target, GLintptr at, GLsizeiptr bytes, const void* data) {
    ++gCounts.bufferWrites;
    gRealBufferSubData(target, at, bytes, data);
}

class GlCounting {
  public:
    GlCounting() {
        gCounts = {};
        gRealGetUniformLocation = std::exchange(gl::GetUniformLocation, countedGetUniformLocation);
        gRealVertexAttribPointer =
            std::exchange(gl::VertexAttribPointer, countedVertexAttribPointer);
        gRealBufferSubData = std::exchange(gl::BufferSubData, countedBufferSubData);
    }
    ~GlCounting() {
        gl::GetUniformLocation = gRealGetUniformLocation;
        gl::VertexAttribPointer = gRealVertexAttribPointer;
        gl::BufferSubData = gRealBufferSubData;
    }
    GlCounting(const GlCounting&) = delete;
    GlCounting& operator=(const GlCounting&) = delete;
};

// A frame like the last one: no uniform looked up, no attribute re-pointed,
// and only the frame's values and its instances written; the ground's list
// and the interface are sent again only when they change.
TEST_F(RenderTest, SteadyFrameSendsOnlyWhatChanged) {
    RenderList l = baseScene();
    for (int i = 0; i < 30; ++i)
        l.instances.push_back(box({static_cast<float>(i % 10) - 5, 3, static_cast<float>(i / 10)},
                                  0.5f, {0.5f, 0.5f, 0.5f, i % 3 == 0 ? 0.5f : 1.0f},
                                  static_cast<Shape>(i % 6)));
    l.ui.push_back(rectItem(10, 10, 100, 20, kBar, 0.5f, true));
    l.ui.push_back(labelItem(10, 40, 100, 20, "Wood 3", 14));
    render(l);
    render(l); // regions for every bucket are made on the first frames
    struct Case {
        const char* what;
        Vec3 eyeMove;
        bool interfaceChanges;
        int bufferWrites; // frame block, instances, then the ground's list and the interface
    } cases[] = {
        {"nothing changes", {0, 0, 0}, false, 2},
        {"the eye moves a little", {0.2f, 0, 0}, false, 2},
        {"the eye moves a metre", {1, 0, 0}, false, 3},
        {"a label changes", {0, 0, 0}, true, 3},
    };
    for (const Case& c : cases) {
        RenderList next = l;
        next.cameraEye = l.cameraEye + c.eyeMove;
        if (c.interfaceChanges) next.ui[1].label.text = "Wood 4";
        GlCounting counting;
        render(next);
        EXPECT_EQ(gCounts.uniformLookups, 0) << c.what;
        EXPECT_EQ(gCounts.attribPointers, 0) << c.what;
        EXPECT_EQ(gCounts.bufferWrites, c.bufferWrites) << c.what;
        render(l); // back where the cases start
    }
}

// The ground's list is kept while the eye stays near: what a small move or
// turn brings into view must be in it already, with no hole at the edges.
TEST_F(RenderTest, KeptGroundListLeavesNoHoleAtTheEdges) {
    RenderList l = baseScene();
    l.instances.clear();
    l.cameraEye = {-150, 3, -150};
    l.cameraTarget = {0, 1.5f, 0};
    // No fog: a hole far off would show the clear colour, which is the fog's.
    // A narrow lens over wide ground, so the view's sides cut through patches.
    l.fogStart = 2000, l.fogEnd = 4000;
    l.fovYDeg = 20;
    l.terrain.colorAt = [](float x, float z, float) {
        return (static_cast<int>(std::floor(x / 4) + std::floor(z / 4)) & 1)
                   ? kGround
                   : Color{0.5f, 0.4f, 0.1f, 1};
    };
    struct Case {
        const char* what;
        Vec3 eyeMove;
        float turnDegrees;
    } cases[] = {
        {"sideways", {0.45f, 0, 0}, 0},
        {"back", {0, 0, -0.45f}, 0},
        {"down", {0, -0.45f, 0}, 0},
        {"turned left", {0, 0, 0}, 2.9f},
        {"turned right and moved", {-0.3f, 0, 0.3f}, -2.9f},
    };
    for (const Case& c : cases) {
        RenderList moved = l;
        moved.cameraEye = l.cameraEye + c.eyeMove;
        const float a = c.turnDegrees * 3.14159265f / 180.0f;
        const Vec3 look = l.cameraTarget - l.cameraEye;
        moved.cameraTarget =
            moved.cameraEye + Vec3{look.x * std::cos(a) - look.z * std::sin(a), look.y,
                                   look.x * std::sin(a) + look.z * std::cos(a)};
        render(l);
        const Image kept = render(moved);
        RenderList far = moved;
        far.cameraEye = moved.cameraEye + Vec3{30, 0, 0};
        render(far);
        const Image fresh = render(moved); // gathered for this very eye
        int differ = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const Rgb p = pixel(kept, x, y), q = pixel(fresh, x, y);
                if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 24) ++differ;
            }
        EXPECT_EQ(differ, 0) << c.what;
    }
}

// When one bucket outgrows its region the regions after it move: every
// bucket must still draw its own instances, not another's or stale ones.
TEST_F(RenderTest, InstanceRegionsSurviveABucketGrowing) {
    auto scene = [](int boxes) {
        RenderList l = baseScene();
        l.instances.clear();
        for (int i = 0; i < boxes; ++i)
            l.instances.push_back(
                box({static_cast<float>(i % 12) - 6, 2, static_cast<float>(i / 12)}, 0.4f,
                    {1, 0, 0, 1}));
        for (int i = 0; i < 6; ++i) {
            l.instances.push_back(
                box({static_cast<float>(i) - 3, 5, 0}, 0.8f, {0, 0, 1, 1}, Shape::Sphere));
            l.instances.push_back(
                box({static_cast<float>(i) - 3, 6.5f, 0}, 0.8f, {1, 1, 0, 0.6f}, Shape::Cylinder));
        }
        return l;
    };
    const Image before = render(scene(3));
    render(scene(400)); // the boxes' region grows; the spheres' and cylinders' move
    const Image after = render(scene(3));
    int differ = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const Rgb p = pixel(before, x, y), q = pixel(after, x, y);
            if (p.r != q.r || p.g != q.g || p.b != q.b) ++differ;
        }
    EXPECT_EQ(differ, 0);
}

TEST_F(RenderTest, InstancesOutOfViewAreCulled) {
    RenderList l = baseScene();
    l.instances = {
        box({0, 4, 0}, 2, {1, 0, 0, 1}),                  // in view
        box({0, 4, -40}, 2, {1, 0, 0, 1}),                // behind the camera
        box({200, 4, 0}, 2, {1, 0, 0, 1}),                // far off to the side
        box({0, 4, 600}, 2, {1, 0, 0, 1}),                // past the fog's end
        box({0, 7, -21}, 3, {1, 0, 0, 1}),                // just behind the eye, big enough to reach the view
    };
    render(l);
    EXPECT_EQ(renderer().stats().instances, 2);
    EXPECT_EQ(renderer().stats().culled, 3);
}

TEST_F(RenderTest, TranslucentInstancesBlendOverWhatIsBehind) {
    RenderList l = baseScene();
    // A half-transparent blue box between the camera and the red one.
    l.instances.push_back(box({0, 4.5f, -8}, 1.5f, {0, 0, 1, 0.5f}));
    const Image img = render(l);
    Rgb p = pixel(img, kW / 2, kH / 2);
    EXPECT_GT(p.r, 30) << "the red box shows through";
    EXPECT_GT(p.b, 30) << "the blue box tints it";

    // Drawn later in the list but nearer: the opaque box still wins the depth test.
    RenderList o = baseScene();
    o.instances.insert(o.instances.begin(), box({0, 4.5f, -8}, 1.5f, {0, 0, 1, 1}));
    Rgb q = pixel(render(o), kW / 2, kH / 2);
    EXPECT_LT(q.r, 10);
    EXPECT_GT(q.b, 60);
}

TEST_F(RenderTest, FlashWhitensTheSceneButNotTheInterface) {
    RenderList l = baseScene();
    l.flash = 1;
    l.ui.push_back(rectItem(20, 150, 100, 16, kBar));
    const Image img = render(l);
    Rgb sky = pixel(img, 10, 10), boxPx = pixel(img, kW / 2, kH / 2);
    EXPECT_GT(sky.r, 250);
    EXPECT_GT(boxPx.g, 250);
    EXPECT_TRUE(isBar(pixel(img, 40, 158)));
}

TEST_F(RenderTest, RainDrawsStreaksOnlyWhenRaining) {
    RenderList l = baseScene();
    l.instances.clear();
    const Image dry = render(l);
    l.rain = 1;
    l.time = 1.5f;
    const Image wet = render(l);
    int changed = 0;
    for (size_t i = 0; i < dry.rgba.size(); i += 4)
        if (std::abs(dry.rgba[i] - wet.rgba[i]) > 8) ++changed;
    EXPECT_GT(changed, 100);
    EXPECT_LT(changed, kW * kH / 3) << "streaks, not a veil";
}

TEST_F(RenderTest, TerrainIsRebuiltOnlyWhenItsRevisionChanges) {
    RenderList l = baseScene();
    l.terrain.revision = 100;
    render(l);
    const int builds = renderer().stats().terrainBuilds;
    render(l);
    EXPECT_EQ(renderer().stats().terrainBuilds, builds);
    EXPECT_GT(renderer().stats().terrainTriangles, 0);

    // Lower the ground out of sight under the camera: a new revision shows it.
    l.terrain.heightAt = [](float, float) { return -30.0f; };
    Rgb stale = pixel(render(l), 280, 120);
    EXPECT_GT(stale.g, stale.b) << "same revision: the old ground stays";
    l.terrain.revision = 101;
    Rgb fresh = pixel(render(l), 280, 120);
    EXPECT_EQ(renderer().stats().terrainBuilds, builds + 1);
    EXPECT_GT(fresh.b, fresh.g) << "the sea now covers it";
}

// The start makes the ground's mesh while the window opens. The first draw of
// the same terrain (an icon bake without ground in between) must show what
// was made then; a draw of another terrain must make its own.
// The frame loop asks before drawing whether the ground must be made first.
TEST_F(RenderTest, NeedsGroundOnlyForGroundNotYetMade) {
    RenderList l = baseScene();
    l.terrain.revision = 300;
    EXPECT_TRUE(renderer().needsGround(l)) << "a new revision";
    render(l);
    EXPECT_FALSE(renderer().needsGround(l)) << "made by the draw";
    RenderList moved = l;
    moved.cameraEye.x += 20;
    EXPECT_FALSE(renderer().needsGround(moved)) << "the camera is no new ground";
    l.terrain.revision = 301;
    EXPECT_TRUE(renderer().needsGround(l));
    RenderList bare = l;
    bare.terrain.present = false;
    EXPECT_FALSE(renderer().needsGround(bare)) << "no ground at all";
}

TEST_F(RenderTest, PreparedTerrainServesOnlyTheSameTerrain) {
    struct Case {
        int drawnRevision;
        bool preparedShown;
    } cases[] = {{300, true}, {301, false}};
    for (const Case& c : cases) {
        RenderList sunk = baseScene();
        sunk.terrain.revision = 300;
        sunk.terrain.heightAt = [](float, float) { return -30.0f; }; // under the sea
        renderer().prepareTerrain(sunk);
        renderer().finishPreparing();
        RenderList icon = baseScene();
        icon.terrain.present = false;
        render(icon);
        RenderList l = baseScene(); // the ground at 1 m
        l.terrain.revision = c.drawnRevision;
        const Rgb p = pixel(render(l), 280, 120);
        EXPECT_EQ(p.b > p.g, c.preparedShown) << "drawn revision " << c.drawnRevision;
    }
}

TEST_F(RenderTest, SeaCoversLowGroundAndNotHighGround) {
    RenderList l = baseScene();
    l.instances.clear();
    l.terrain.heightAt = [](float x, float) { return x < 0 ? -3.0f : 2.0f; };
    l.terrain.revision = 200;
    l.seaColor = {0.1f, 0.35f, 0.6f, 0.85f};
    const Image img = render(l);
    // The camera looks along +z, so -x (under water) is on the screen's left.
    Rgb wet = pixel(img, 30, 150), dry = pixel(img, 290, 150);
    EXPECT_GT(wet.b, wet.g);
    EXPECT_GT(dry.g, dry.b);
}

TEST_F(RenderTest, ScreenshotWritesPng) {
    render(baseScene());
    const std::string path = ::testing::TempDir() + "castaway_render_test.png";
    ASSERT_TRUE(saveScreenshot(path, kW, kH));
    std::ifstream in(path, std::ios::binary);
    char sig[8] = {};
    in.read(sig, 8);
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
    std::remove(path.c_str());
    EXPECT_FALSE(writePng(Image{}, path)) << "an empty image is not written";
}

TEST(RenderWindowTest, MissingFontDrawsNoTextAndDoesNotFail) {
    if (!test::haveDisplay()) GTEST_SKIP() << "no display (run under xvfb-run)";
    test::OffscreenGl gl;
    RendererOptions ro;
    ro.regularFont = "/nonexistent/Font.ttf";
    ro.boldFont = "/nonexistent/Font-Bold.ttf";
    const std::string why = gl.open(kW, kH, ro);
    ASSERT_TRUE(why.empty()) << why;
    EXPECT_EQ(gl.window.pixelWidth(), kW);
    EXPECT_EQ(gl.window.pixelHeight(), kH);
    EXPECT_FALSE(gl.renderer.font().ok());
    RenderList l = baseScene();
    l.ui.push_back(labelItem(220, 10, 80, 40, "OK", 32));
    gl.window.bindTarget();
    gl.renderer.draw(l, kW, kH);
    EXPECT_EQ(darkPixels(readPixels(kW, kH), 220, 10, 300, 50), 0);
}

TEST(RenderWindowTest, VisibleWindowTogglesFullScreenAndPresents) {
    if (!test::haveDisplay()) GTEST_SKIP() << "no display (run under xvfb-run)";
    Window w;
    WindowOptions o;
    o.width = 640;
    o.height = 360;
    o.frameCap = 240;
    ASSERT_TRUE(w.open(o)) << w.error();
    EXPECT_FALSE(w.offscreen());
    EXPECT_EQ(w.width(), 640);
    EXPECT_GE(w.pixelWidth(), 640) << "high-DPI screens give more pixels, never fewer";
    EXPECT_GE(w.pixelScale(), 1.0f);
    if (isSoftwareRenderer(w.glRenderer())) {
        GLint samples = -1;
        gl::GetIntegerv(GL_SAMPLES, &samples);
        EXPECT_EQ(samples, 0) << "no multisampling on a software renderer: " << w.glRenderer();
    }
    Renderer r;
    ASSERT_TRUE(r.init()) << r.error();
    RenderList l = baseScene();
    l.viewportW = w.width();
    l.viewportH = w.height();

    // F11 goes to the window, not to the game.
    SDL_Event f11{};
    f11.type = SDL_KEYDOWN;
    f11.key.keysym.sym = SDLK_F11;
    SDL_PushEvent(&f11);
    SDL_Event other{};
    other.type = SDL_KEYDOWN;
    other.key.keysym.sym = SDLK_e;
    SDL_PushEvent(&other);
    int seen = 0, seenF11 = 0;
    EXPECT_TRUE(w.pollEvents([&](const SDL_Event& e) {
        if (e.type != SDL_KEYDOWN) return;
        ++seen;
        if (e.key.keysym.sym == SDLK_F11) ++seenF11;
    }));
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(seenF11, 0);
    EXPECT_TRUE(w.fullscreen());
    for (int i = 0; i < 3; ++i) {
        w.bindTarget();
        r.draw(l, w.pixelWidth(), w.pixelHeight());
        w.present();
    }
    w.toggleFullscreen();
    EXPECT_FALSE(w.fullscreen());

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(w.pollEvents()) << "closing the window asks to quit";
}

TEST(RenderWindowTest, SoftwareRenderersAreRecognised) {
    struct Case {
        const char* renderer;
        bool software;
    } cases[] = {{"llvmpipe (LLVM 15.0.6, 256 bits)", true},
                 {"softpipe", true},
                 {"Google SwiftShader", true},
                 {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
                 {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", false},
                 {"", false}};
    for (const Case& c : cases) EXPECT_EQ(isSoftwareRenderer(c.renderer), c.software) << c.renderer;
}

} // namespace
} // namespace cw::desktop
