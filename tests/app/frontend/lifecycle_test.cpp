// lifecycle_test.cpp — focus loss holds the game still; the background also
// silences it and puts its store in persistent storage at once; coming back
// undoes only what going away did.
#include "app/frontend/lifecycle.h"

#include "app/frontend/audio.h"
#include "app/frontend/input_map.h"
#include "engine/registry.h"
#include "runner/session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <unistd.h>

namespace cw::desktop {
namespace {

// Drives Lifecycle with window events and background calls, then looks at what it did to the
// session, the input, the audio and the store. The session runs headless on a real store file in a
// temporary directory, so tests can open that file a second time and see what is on disk. A
// counting flusher stands in for persistent storage and shows how often a flush was asked for.
struct CountingFlusher final : StoreFlusher {
    int flushes = 0;
    void changed() override {}
    void flush(std::function<void(bool)> done) override {
        ++flushes;
        // Answers at once, so no flush is left pending when the test reads the count.
        done(true);
    }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's store file.
        dir = std::filesystem::temp_directory_path() / ("castaway_life_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        AppOptions o;
        o.headless = true;
        o.storePath = (dir / "settings.sqlite").string();
        std::string err;
        ASSERT_TRUE(session.open(o, &err)) << err;
        session.store().setFlusher(&flusher);
    }
    void TearDown() override {
        // The session is closed before its directory is removed. Registered statics are global to
        // the process, so they are reset or the wood written by one test would reach the next.
        session.close();
        std::filesystem::remove_all(dir);
        Registry::global().resetStatics();
    }
    static SDL_Event window(SDL_WindowEventID what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    }

    std::filesystem::path dir;
    GameSession session;
    CountingFlusher flusher;
    InputMap input;
    Audio audio;
    // Declared after the three members it is built from, because members are initialised in order
    // of declaration.
    Lifecycle life{session, input, audio};
};

TEST_F(LifecycleTest, FocusLossHoldsStillButKeepsDrawingAndSound) {
    session.world().input().press('w');
    life.handle(window(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_FALSE(life.runsFrames());
    EXPECT_TRUE(life.draws());
    EXPECT_FALSE(audio.paused());
    EXPECT_FALSE(session.world().input().key('w')) << "a key held when the focus went is let go";
    EXPECT_EQ(flusher.flushes, 0);
    life.handle(window(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_TRUE(life.runsFrames());
}

TEST_F(LifecycleTest, BackgroundPausesSilencesAndFlushesTheStoreOnceUntilItComesBack) {
    // [away, back] as the window system or the page says it
    const std::pair<std::function<void()>, std::function<void()>> ways[] = {
        {[&] { life.handle(window(SDL_WINDOWEVENT_MINIMIZED)); }, [&] { life.handle(window(SDL_WINDOWEVENT_RESTORED)); }},
        {[&] { life.handle(window(SDL_WINDOWEVENT_HIDDEN)); }, [&] { life.handle(window(SDL_WINDOWEVENT_SHOWN)); }},
        {[&] { life.toBackground(true); }, [&] { life.toBackground(false); }},
    };
    int expectedFlushes = 0;
    for (const auto& [away, back] : ways) {
        // The stored value is the round's number, so a value left on file by an earlier round
        // cannot pass the check below.
        session.store().setInt("Wood", ++expectedFlushes);
        session.world().input().press('w');
        away();
        away(); // the page says hidden, then frozen: one flush is enough
        EXPECT_FALSE(life.runsFrames());
        EXPECT_FALSE(life.draws());
        EXPECT_TRUE(audio.paused());
        EXPECT_FALSE(session.world().input().key('w'));
        EXPECT_EQ(flusher.flushes, expectedFlushes);
        EXPECT_EQ(openStore((dir / "settings.sqlite").string()).store->getInt("Wood"), expectedFlushes)
            << "the last frame's writes are on file";
        back();
        EXPECT_TRUE(life.runsFrames());
        EXPECT_TRUE(life.draws());
        EXPECT_FALSE(audio.paused());
    }
}

// Being out of focus and being in the background are separate holds: returning from the background
// lifts its own and brings drawing back, but frames wait for the focus as well.
TEST_F(LifecycleTest, ComingBackKeepsAFocusLossThatCameFirst) {
    life.handle(window(SDL_WINDOWEVENT_FOCUS_LOST));
    life.toBackground(true);
    life.toBackground(false);
    EXPECT_TRUE(life.draws());
    EXPECT_FALSE(life.runsFrames()) << "still out of focus";
}

TEST_F(LifecycleTest, OnTheIslandFocusLossAndTheBackgroundKeepAResumePointOnDisk) {
    // [away, whether the store is flushed for it]
    const std::pair<std::function<void()>, int> ways[] = {
        {[&] { life.handle(window(SDL_WINDOWEVENT_FOCUS_LOST)); }, 0},
        {[&] { life.toBackground(true); }, 1},
    };
    std::string err;
    ASSERT_TRUE(session.world().loadSceneNow("Light", &err)) << err;
    int wood = 0;
    for (const auto& [away, flushes] : ways) {
        session.frame();
        // Wood is 1 in the first round and 2 in the second, so each resume point must be written
        // anew to match.
        Registry::global().findStatic("Resources.woodResource")->write(++wood);
        // Compared as a difference, since flushes before this point do not matter here.
        const int before = flusher.flushes;
        away();
        EXPECT_EQ(flusher.flushes - before, flushes);
        // What the system finds after killing the program here.
        auto onDisk = openStore((dir / "settings.sqlite").string()).store;
        EXPECT_EQ(onDisk->getInt("ResumeMark"), 1);
        EXPECT_EQ(onDisk->getInt("ResumeWood"), wood);
        EXPECT_EQ(onDisk->getInt("Wood"), 0) << "the player's save is left alone";
        // Undoes both ways of leaving, whichever one this round used.
        life.handle(window(SDL_WINDOWEVENT_FOCUS_GAINED));
        life.toBackground(false);
    }
}

} // namespace
} // namespace cw::desktop
