// routine_pool_test.cpp — routine frames are reused, so a steady game that keeps
// starting routines allocates nothing for them.
#include "engine/routine.h"
#include "engine/world.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace cw;

// Each round adds one address to frames and one to done, so the test can compare addresses without
// touching a component that is already destroyed.
struct Blinker : Component {
    std::vector<const void*>* frames = nullptr;
    int* done = nullptr;
    Routine Blink() {
        int local = 0;
        frames->push_back(&local); // an address inside this routine's frame
        co_await wait(0.1f);
        ++*done;
    }
    // Blink dereferences frames and done as soon as it is started, so both pointers have to be set
    // between addComponent and the first frame.
    void start() override { startRoutine(Blink()); }
};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

TEST(RoutinePoolTest, AFinishedRoutinesFrameServesTheNextOne) {
    if (!kPooled) GTEST_SKIP() << "frames are not pooled under the address sanitizer";
    World world;
    std::vector<const void*> frames;
    int done = 0;
    for (int round = 0; round < 3; ++round) {
        GameObject* o = world.create("blinker");
        auto* b = o->addComponent<Blinker>();
        b->frames = &frames;
        b->done = &done;
        // Ten frames make about 0.167 s, enough to pass the 0.1 s wait and reach the increment.
        for (int i = 0; i < 10; ++i) world.frame(1.0f / 60); // starts, waits, ends
        world.destroy(o);
        world.frame(1.0f / 60);
    }
    ASSERT_EQ(done, 3);
    // The size is asserted because the lines below index up to frames[2].
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[1], frames[0]);
    EXPECT_EQ(frames[2], frames[0]);
}

} // namespace
