// soak_test.cpp — ten minutes of game time of random play on the island: nothing
// crashes, nothing leaks (the sanitizer build checks every access and, at exit,
// every allocation), resident memory stays flat.
//
//   SoakTest.TenMinutesOfRandomPlay   one minute to warm up, then nine more; the
//                                     monkey walks, swings, taps every button it
//                                     sees, walks up to nodes, creatures, zones
//
// The hour-long run is scripts/soak 3600.
#include "runner/monkey.h"
#include "runner/script.h"
#include "runner/session.h"

#include "reliability/reliability_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

TEST(SoakTest, TenMinutesOfRandomPlay) {
    reliability::TempDir dir;
    cw::AppOptions o;
    o.headless = true;
    o.scene = "Light";
    o.seed = 2026;
    o.storePath = dir.file("soak.sqlite");
    std::ostringstream diag, out;
    cw::GameSession s(&diag);
    std::string err;
    ASSERT_TRUE(s.open(o, &err)) << err;
    cw::ScriptRunner runner(s, out);
    runner.runFrames(1);
    const cw::MonkeyReport warm = cw::playMonkey(runner, s, 60, 1);
    const cw::MonkeyReport play = cw::playMonkey(runner, s, 540, 2);
    std::printf("%s\n%s\n", cw::monkeyLine(warm).c_str(), cw::monkeyLine(play).c_str());
    EXPECT_GE(warm.frames + play.frames, 36000 - 40);
    EXPECT_GT(play.taps, 100) << "the monkey hardly tapped anything";
    EXPECT_GT(play.framesInFirstScene, play.frames / 2) << "it hardly played on the island";
    EXPECT_LT(play.refused, play.moves / 4) << "most moves were refused: " << cw::monkeyLine(play);
    EXPECT_EQ(runner.errors(), 0) << out.str();
    // Flat: after the first minute the game holds what it needs. (The sanitizer
    // build keeps freed memory in quarantine, so its figure says nothing.)
    if (!kSanitized && play.rssStartKiB > 0) {
        EXPECT_LT(play.rssEndKiB - play.rssStartKiB, 32 * 1024) << cw::monkeyLine(play);
    }
}

} // namespace
