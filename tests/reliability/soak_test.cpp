// soak_test.cpp — ten minutes of game time of random play on the island: nothing
// crashes, nothing leaks (the sanitizer build checks every access and, at exit,
// every allocation), resident memory stays flat.
//
//   SoakTest.TenMinutesOfRandomPlay   one minute to warm up, then nine more; the
//                                     monkey walks, swings, taps every button it
//                                     sees, walks up to nodes, creatures, zones
//
//   SoakTest.TwentyMinutesOfRandomLines   long mode only (CASTAWAY_LONG=1):
//                                     random script lines of every kind, scene
//                                     loads and saves among them, as a player's
//                                     script through `--script -` sends them;
//                                     memory after the first minute and after
//                                     twenty within 10 MiB
//
// The hour-long run is scripts/soak 3600.
#include "runner/monkey.h"
#include "runner/script.h"
#include "runner/session.h"

#include "reliability/reliability_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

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

// One random runner line of any kind a script may send; `frames` advances
// by the frames it asked for.
std::string randomLine(std::mt19937& rng, int64_t& frames) {
    static const std::vector<std::string> taps = {
        "SatrtCanv.StartGame", "SatrtCanv.NewGame", "SatrtCanv.LoadGame", "SaveLoad.SaveGame",
        "GameMenu.Open", "GameMenu.Load", "GameMenu.Close", "CanvasContoller.BuildCanvasOn",
        "CanvasContoller.InventoryCanvasOn", "CanvasContoller.CloseIventoryCanvas",
        "CanvasContoller.CraftInstrumentsButton", "Buildings.Shelter1Build", "Buildings.BuildOK",
        "FoodButtons.ButtonBobbies", "WaterZone.DrinkWater", "BobbiesZone.TakeBobbies", "ToolsChoys.Axe"};
    static const std::vector<std::string> places = {"TreeRes", "StoneRes", "WaterZone", "BobbiesZone",
                                                    "OnVerstackEnter", "start"};
    // Mostly the island, the scene with the most in it, as a player goes back to it.
    static const std::vector<std::string> scenes = {"Light", "Light", "Light", "StartScene",
                                                    "ShipScene"};
    static const std::vector<std::string> keys = {"E", "Escape", "W", "Space"};
    auto pick = [&](const std::vector<std::string>& v) -> const std::string& {
        return v[std::uniform_int_distribution<size_t>(0, v.size() - 1)(rng)];
    };
    auto unit = [&] { return std::to_string(std::uniform_real_distribution<float>(-1, 1)(rng)); };
    switch (std::uniform_int_distribution<int>(0, 9)(rng)) {
    case 0:
    case 1: {
        const int n = std::uniform_int_distribution<int>(1, 2)(rng);
        frames += n;
        return "frames " + std::to_string(n);
    }
    case 2: return "joystick " + unit() + " " + unit();
    case 3: return "tap " + pick(taps);
    case 4: return "key tap " + pick(keys);
    case 5: return "goto " + pick(places);
    case 6: return "scene " + pick(scenes);
    case 7: return "call SaveLoad.SaveGame";
    case 8: return "background";
    default:
        return std::uniform_int_distribution<int>(0, 1)(rng) ? "hold PlayerController.OnAttackDown"
                                                             : "release PlayerController.OnAttackDown";
    }
}

TEST(SoakTest, TwentyMinutesOfRandomLines) {
    if (!std::getenv("CASTAWAY_LONG")) GTEST_SKIP() << "long mode only: CASTAWAY_LONG=1";
    if (kSanitized) GTEST_SKIP() << "the sanitizers' quarantine of freed blocks hides the game's memory";
    reliability::TempDir dir;
    cw::AppOptions o;
    o.headless = true;
    o.scene = "Light";
    o.seed = 2027;
    o.storePath = dir.file("soak.sqlite");
    std::ostringstream diag;
    std::ostringstream out;
    cw::GameSession s(&diag);
    std::string err;
    ASSERT_TRUE(s.open(o, &err)) << err;
    cw::ScriptRunner runner(s, out);
    std::mt19937 rng(7);
    int64_t frames = 0, lines = 0, sceneLines = 0;
    const int64_t minute = int64_t(60 / o.dt);
    auto playUntil = [&](int64_t until) {
        while (frames < until) {
            const std::string line = randomLine(rng, frames);
            sceneLines += line.starts_with("scene ");
            runner.runLine(line, int(++lines));
            // What a line printed (errors of taps on hidden buttons) is not kept.
            out.str("");
        }
    };
    playUntil(minute);
    const int64_t afterMinute = cw::residentKiB();
    playUntil(20 * minute);
    const int64_t atEnd = cw::residentKiB();
    int32_t buildings = 0;
    for (const auto& [key, value] : s.store().snapshot())
        if (key.ends_with("Buildings"))
            if (auto* n = std::get_if<int32_t>(&value)) buildings += *n;
    std::printf("random lines: %lld lines (%lld scene loads asked), %lld frames, %d buildings stored; "
                "resident memory %lld KiB after a minute, %lld KiB after twenty\n",
                (long long)lines, (long long)sceneLines, (long long)frames, buildings,
                (long long)afterMinute, (long long)atEnd);
    ASSERT_GT(afterMinute, 0) << "no resident memory to read";
    EXPECT_GT(sceneLines, 1000) << "too few scene loads to tell";
    EXPECT_LT(atEnd - afterMinute, 10 * 1024) << buildings << " buildings stored";
    // Nothing a scene load makes may outlive the scene: a few hundred bytes
    // kept by each would pass the bound above in twenty minutes and fail in a day.
    EXPECT_LT((atEnd - afterMinute) * 1024 / sceneLines, 200) << "bytes kept by each scene load";
}

} // namespace
