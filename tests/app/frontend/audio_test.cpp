// audio_test.cpp — clip synthesis, the mixer, silence without a device and
// opening the device in the background.
#include "app/frontend/audio.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace cw::desktop {
namespace {

float peak(const std::vector<float>& s) {
    float m = 0;
    for (float v : s) m = std::max(m, std::fabs(v));
    return m;
}

/// Mixes `seconds` of sound and returns its loudest sample.
float mixPeak(Audio& a, float seconds) {
    std::vector<float> buf(2 * 1024);
    float m = 0;
    for (int done = 0; done < static_cast<int>(seconds * Audio::kSampleRate); done += 1024) {
        a.mix(buf.data(), 1024);
        m = std::max(m, peak(buf));
    }
    return m;
}

TEST(DesktopAudioTest, EveryNamedClipIsMadeAndAudible) {
    Audio a;
    for (const char* name : {"hit", "chop", "stone", "metal", "death", "eat", "drink", "sleep", "popup", "punch",
                             "croc", "cry", "levelup", "click", "waves", "storm", "build", "craft", "splash",
                             "coin"}) {
        ASSERT_TRUE(a.hasClip(name)) << name;
        const std::vector<float>* s = a.clip(name);
        ASSERT_NE(s, nullptr) << name;
        EXPECT_GT(s->size(), static_cast<size_t>(Audio::kSampleRate / 100)) << name;
        EXPECT_LT(s->size(), static_cast<size_t>(Audio::kSampleRate * 10)) << name;
        EXPECT_GT(peak(*s), 0.3f) << name;
        EXPECT_LE(peak(*s), 1.0f) << name;
        for (float v : *s) ASSERT_TRUE(std::isfinite(v)) << name;
    }
    EXPECT_FALSE(a.hasClip("nonsense"));
    EXPECT_EQ(a.clip("nonsense"), nullptr);
}

TEST(DesktopAudioTest, LoopsJoinWithoutAClick) {
    Audio a;
    for (const char* name : {"waves", "storm"}) {
        const std::vector<float>& s = *a.clip(name);
        // The jump from the last sample back to the first is no bigger than a typical step.
        float step = 0;
        for (size_t i = 1; i < s.size(); ++i) step = std::max(step, std::fabs(s[i] - s[i - 1]));
        EXPECT_LE(std::fabs(s.front() - s.back()), step) << name;
    }
}

TEST(DesktopAudioTest, OneShotsPlayOutAndEnd) {
    Audio a;
    a.play("click");
    a.play("nonsense"); // ignored
    EXPECT_EQ(a.activeVoices(), 1);
    EXPECT_GT(mixPeak(a, 0.02f), 0.05f);
    mixPeak(a, 0.2f);
    EXPECT_EQ(a.activeVoices(), 0);
    EXPECT_EQ(mixPeak(a, 0.05f), 0);

    a.play("coin", 0);
    EXPECT_EQ(a.activeVoices(), 0) << "a silent play is no voice";
    for (int i = 0; i < 100; ++i) a.play("hit");
    EXPECT_LE(a.activeVoices(), 32) << "voices are capped";
    EXPECT_LE(mixPeak(a, 0.05f), 1.0f) << "many at once are limited, not wrapped";
}

TEST(DesktopAudioTest, LoopsFadeInRunOnAndFadeOut) {
    Audio a;
    a.setLoop("waves", true);
    a.setLoop("waves", true); // no second copy
    EXPECT_TRUE(a.looping("waves"));
    EXPECT_EQ(a.activeVoices(), 1);
    const size_t length = a.clip("waves")->size();
    mixPeak(a, static_cast<float>(length) / Audio::kSampleRate + 0.5f);
    EXPECT_EQ(a.activeVoices(), 1) << "still playing past the clip's end";
    EXPECT_GT(mixPeak(a, 0.5f), 0.05f);

    a.setLoop("waves", false);
    EXPECT_FALSE(a.looping("waves"));
    mixPeak(a, 1.0f);
    EXPECT_EQ(a.activeVoices(), 0);
    EXPECT_EQ(mixPeak(a, 0.1f), 0);
    a.setLoop("storm", false); // stopping what never started does nothing
    EXPECT_EQ(a.activeVoices(), 0);
}

TEST(DesktopAudioTest, MasterVolumeScalesTheMix) {
    Audio loud, quiet;
    quiet.setVolume(0.25f);
    loud.play("metal");
    quiet.play("metal");
    const float l = mixPeak(loud, 0.1f), q = mixPeak(quiet, 0.1f);
    EXPECT_GT(q, 0);
    EXPECT_LT(q, l * 0.5f);
}

TEST(DesktopAudioTest, SoundAndMusicVolumesAreSeparate) {
    struct Case {
        float sound, music;
        bool shotHeard, seaHeard;
    } cases[] = {{1, 1, true, true}, {0, 1, false, true}, {1, 0, true, false}, {0, 0, false, false}};
    for (const Case& c : cases) {
        Audio shot, sea;
        shot.setVolumes(c.sound, c.music);
        sea.setVolumes(c.sound, c.music);
        shot.play("metal");
        sea.setLoop("waves", true);
        EXPECT_EQ(mixPeak(shot, 0.1f) > 0.01f, c.shotHeard) << c.sound << " " << c.music;
        EXPECT_EQ(mixPeak(sea, 1.0f) > 0.01f, c.seaHeard) << c.sound << " " << c.music;
    }
}

/// SDL's audio driver for the test's duration, the one before restored after.
struct DriverChoice {
    std::string saved;
    bool hadOne = false;
    DriverChoice() {
        if (const char* before = std::getenv("SDL_AUDIODRIVER")) saved = before, hadOne = true;
    }
    ~DriverChoice() {
        if (hadOne) {
            setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
        } else {
            unsetenv("SDL_AUDIODRIVER");
        }
    }
    DriverChoice(const DriverChoice&) = delete;
    DriverChoice& operator=(const DriverChoice&) = delete;
    void use(const char* driver) const { setenv("SDL_AUDIODRIVER", driver, 1); }
};

TEST(DesktopAudioTest, WithoutADeviceEverythingIsSilentAndFine) {
    struct Case {
        const char* driver;
    } cases[] = {{"dummy"}, {"no-such-driver"}};
    const DriverChoice choice;
    for (const Case& c : cases) {
        choice.use(c.driver);
        Audio a;
        (void)a.open(); // may or may not find a device; must not fail loudly either way
        a.play("hit");
        a.setLoop("storm", true);
        a.setLoop("storm", false);
        a.close();
        EXPECT_FALSE(a.audible()) << c.driver;
        EXPECT_TRUE(a.hasClip("hit")) << c.driver;
    }
}

// The start opens the device on a thread of its own while the game goes on:
// it must end where a plain open() ends, keep what the game asked for
// meanwhile, and never outlive the object it opens for.
TEST(DesktopAudioTest, OpeningInTheBackgroundEndsAsOpeningDoes) {
    const DriverChoice choice;
    for (const char* driver : {"dummy", "no-such-driver"}) {
        choice.use(driver);
        bool direct = false;
        {
            Audio a;
            direct = a.open();
        }
        Audio a;
        a.openInBackground();
        a.setPaused(true); // focus lost while the device opens
        a.play("hit");
        a.setLoop("waves", true);
        EXPECT_EQ(a.open(), direct) << driver; // waits for the opening under way
        EXPECT_EQ(a.audible(), direct) << driver;
        EXPECT_TRUE(a.paused()) << driver;
        EXPECT_TRUE(a.looping("waves")) << driver;
        a.close();
        EXPECT_FALSE(a.audible()) << driver;
        {
            Audio gone; // closed and destroyed before its device is open
            gone.openInBackground();
        }
    }
}

} // namespace
} // namespace cw::desktop
