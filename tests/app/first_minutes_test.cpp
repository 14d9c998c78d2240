// first_minutes_test.cpp — a newcomer's first minutes, played by the real program.
//
//   FirstMinutesTest   tests/app/data/first_minutes.qa (a player's inputs only)
//                      run up to each of its marked moments in `castaway
//                      --screenshot`, at a desktop size and a phone size; the
//                      pictures are checked by pixel: the tree in reach ringed,
//                      the shelter's ghost red over the boulder, the food bar
//                      swollen in its pulse beside the steady water bar, and the
//                      need line on screen
//
// Needs a display (xvfb-run in CI); skipped without.
#include "app/frontend/screenshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Shot {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    [[nodiscard]] float r(int x, int y) const { return px(x, y, 0); }
    [[nodiscard]] float g(int x, int y) const { return px(x, y, 1); }
    [[nodiscard]] float b(int x, int y) const { return px(x, y, 2); }
    [[nodiscard]] float px(int x, int y, int c) const {
        x = std::clamp(x, 0, width - 1), y = std::clamp(y, 0, height - 1);
        return rgb[(size_t(y) * size_t(width) + size_t(x)) * 3 + size_t(c)] / 255.0f;
    }
    /// Pixels in the box (fractions of the picture) for which `match` holds.
    [[nodiscard]] int count(float x0, float y0, float x1, float y1,
                            const std::function<bool(float, float, float)>& match) const {
        int n = 0;
        for (int y = int(y0 * height); y < int(y1 * height); ++y)
            for (int x = int(x0 * width); x < int(x1 * width); ++x)
                if (match(r(x, y), g(x, y), b(x, y))) ++n;
        return n;
    }
};

struct Size {
    int w, h;
    [[nodiscard]] float scale() const { return std::min(w / 1280.0f, h / 720.0f); }
};

class FirstMinutesTest : public ::testing::TestWithParam<Size> {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
        dir = fs::temp_directory_path() / ("castaway_first_minutes_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        if (!dir.empty()) fs::remove_all(dir, ec);
    }

    /// Plays the script up to "# SHOT name" (empty: all of it) and photographs the moment.
    Shot play(const std::string& name) {
        std::ifstream in(std::string(CASTAWAY_TEST_DATA) + "/../app/data/first_minutes.qa");
        std::ostringstream prefix;
        std::string line;
        bool found = false;
        while (std::getline(in, line)) {
            prefix << line << "\n";
            if (line == "# SHOT " + name) {
                found = true;
                break;
            }
        }
        EXPECT_TRUE(found || name.empty()) << "no moment " << name;
        const Size s = GetParam();
        const std::string tag = (name.empty() ? std::string("end") : name) + "_" + std::to_string(s.w);
        const fs::path script = dir / (tag + ".qa"), png = dir / (tag + ".png"), out = dir / (tag + ".out");
        std::ofstream(script) << prefix.str();
        fs::remove(dir / (tag + ".sqlite"));
        const std::string cmd = std::string("'") + CASTAWAY_BINARY + "' --scene Light --store '" +
                                (dir / (tag + ".sqlite")).string() + "' --script '" + script.string() +
                                "' --screenshot '" + png.string() + "' --frames 10 --width " + std::to_string(s.w) +
                                " --height " + std::to_string(s.h) + " >'" + out.string() + "' 2>&1";
        const int rc = std::system(cmd.c_str());
        std::ifstream o(out);
        const std::string said((std::istreambuf_iterator<char>(o)), std::istreambuf_iterator<char>());
        EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << said;
        EXPECT_NE(said.find(" passed, 0 failed"), std::string::npos) << said;
        Shot shot;
        // The program's own PNG reader; the checks below look at RGB only.
        const cw::desktop::Image img = cw::desktop::readPng(png.string());
        EXPECT_FALSE(img.rgba.empty()) << png;
        shot.width = img.width;
        shot.height = img.height;
        shot.rgb.reserve(img.rgba.size() / 4 * 3);
        for (size_t i = 0; i + 3 < img.rgba.size(); i += 4) shot.rgb.insert(shot.rgb.end(), {img.rgba[i], img.rgba[i + 1], img.rgba[i + 2]});
        if (const char* keep = std::getenv("CASTAWAY_TEST_SHOTS")) fs::copy_file(png, fs::path(keep) / png.filename(), fs::copy_options::overwrite_existing);
        return shot;
    }

    fs::path dir;
};

TEST_P(FirstMinutesTest, TheTreeInReachIsRinged) {
    const Shot shot = play("tree");
    ASSERT_EQ(shot.width, GetParam().w);
    // The ring's warm yellow, laid over the grass round the trunk the castaway faces.
    const int ring = shot.count(0.40f, 0.50f, 0.60f, 0.68f, [](float r, float g, float b) {
        return r > 0.7f && g > 0.55f && b < 0.35f && r - b > 0.45f;
    });
    const float s = GetParam().scale();
    EXPECT_GT(ring, int(600 * s * s)) << "yellow pixels round the trunk";
}

TEST_P(FirstMinutesTest, TheShelterGhostIsRedOverTheBoulder) {
    const Shot shot = play("ghost");
    const int red = shot.count(0.40f, 0.36f, 0.60f, 0.60f, [](float r, float g, float b) {
        return r > 0.6f && g < 0.35f && b < 0.35f;
    });
    const float s = GetParam().scale();
    EXPECT_GT(red, int(1500 * s * s)) << "red ghost pixels in front of the castaway";
}

TEST_P(FirstMinutesTest, HungerSwellsTheFoodBarAndSaysWhatHelps) {
    const Shot shot = play("hungry");
    const float s = GetParam().scale();
    // The first pixel of a fill on its bar's middle row, from the left, past
    // the bars' letter badges (12..42), which swell along with their bar (over a
    // sunlit beach or the sea, their edges and the view between them can match
    // the fill colours too).
    auto fillStart = [&](int row, const std::function<bool(float, float, float)>& is) {
        const int y = int(row * s);
        for (int x = int(44 * s); x < int(200 * s); ++x)
            if (is(shot.r(x, y), shot.g(x, y), shot.b(x, y))) return x;
        return -1;
    };
    const int food = fillStart(56, [](float r, float g, float b) { return r > 0.8f && g > 0.45f && g < 0.72f && b < 0.35f; });
    const int water = fillStart(86, [](float r, float g, float b) { return b > 0.75f && r < 0.4f && g > 0.45f; });
    ASSERT_GT(food, 0);
    ASSERT_GT(water, 0);
    EXPECT_LT(food, water - int(5 * s)) << "the low food bar is drawn swollen past the steady water bar";
    // The need line's dark red panel below the bars.
    for (auto [x, y] : {std::pair{30, 194}, std::pair{420, 216}}) {
        const int px = int(x * s), py = int(y * s);
        EXPECT_GT(shot.r(px, py), 0.3f) << x << "," << y;
        EXPECT_LT(shot.g(px, py), 0.25f) << x << "," << y;
        EXPECT_LT(shot.b(px, py), 0.22f) << x << "," << y;
    }
}

TEST_P(FirstMinutesTest, AfterADrinkAndBerriesTheNeedLineIsGone) {
    const Shot shot = play("");
    const float s = GetParam().scale();
    const int px = int(30 * s), py = int(194 * s);
    EXPECT_FALSE(shot.r(px, py) > 0.3f && shot.g(px, py) < 0.25f && shot.b(px, py) < 0.22f)
        << "no dark red need line once fed and watered";
}

INSTANTIATE_TEST_SUITE_P(Sizes, FirstMinutesTest, ::testing::Values(Size{1280, 720}, Size{2400, 1080}),
                         [](const ::testing::TestParamInfo<Size>& i) {
                             return std::to_string(i.param.w) + "x" + std::to_string(i.param.h);
                         });

} // namespace
