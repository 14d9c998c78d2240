// haptics_test.cpp — vibration requests kept for a frontend, and the player's switch.
#include "engine/haptics.h"
#include "platform/player_prefs.h"

#include <gtest/gtest.h>

#include <string>

namespace cw {
namespace {

TEST(HapticsTest, OnlyTheLatestFewWaitForAFrontendThatNeverTakesThem) {
    Haptics h;
    h.pulse(Haptic::HitTaken);
    // With the HitTaken before it, this makes one pulse more than is kept, so exactly the oldest
    // must drop out.
    for (size_t i = 0; i < Haptics::kKept; ++i)
        h.pulse(Haptic::Refused);
    const std::vector<Haptic> got = h.take();
    ASSERT_EQ(got.size(), Haptics::kKept);
    EXPECT_EQ(got.front(), Haptic::Refused) << "the oldest went";
    EXPECT_EQ(h.pending(), 0u) << "taken once";
    EXPECT_GT(pulseMs(Haptic::HitTaken), pulseMs(Haptic::Refused))
        << "a blow is felt more than a refusal";
}

TEST(HapticsTest, VibrationIsOnUntilThePlayerTurnsItOffAndTheFileKeepsThat) {
    EXPECT_TRUE(PlayerPrefs{}.vibration);
    PlayerPrefs off;
    off.vibration = false;
    // Starts with vibration on, as the first check shows, so the false below can only come from
    // the parsed text.
    PlayerPrefs back;
    std::string why;
    ASSERT_TRUE(parsePrefs(formatPrefs(off), back, &why)) << why;
    EXPECT_FALSE(back.vibration);
    // Here back goes in holding false, left by the parse above.
    ASSERT_TRUE(parsePrefs("vibration = 1\n", back, &why)) << why;
    EXPECT_TRUE(back.vibration);
}

} // namespace
} // namespace cw
