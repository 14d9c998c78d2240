// world_test.cpp — frame phases, start order, destruction, routines, handles, world stamps.
#include "engine/registry.h"
#include "engine/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace cw;

// Shared by all tracers and by the callbacks in the tests. It outlives each test's world, so SetUp
// empties it, and tests that look at one phase alone empty it again midway.
std::vector<std::string> gTrace;

struct Tracer : Component {
    std::string label;
    void start() override { gTrace.push_back("start " + label); }
    void update() override { gTrace.push_back("update " + label); }
};

// Same hooks as Tracer under a class of its own, so that it can be registered with its own
// execution order.
struct Early : Tracer {};

struct WorldTest : ::testing::Test {
    void SetUp() override {
        gTrace.clear();
        Registry::global().type<Early>("TestEarly").frameHook().order(-100);
    }
    World world;
};

// The label is set after addComponent, which works because start() waits for a frame. The hooks
// would otherwise log an empty label.
Tracer* addTracer(World& w, const std::string& label, GameObject* parent = nullptr) {
    auto* t = w.create(label, parent)->addComponent<Tracer>();
    t->label = label;
    return t;
}

TEST_F(WorldTest, StartsBeforeFirstUpdateInCreationOrderWithExecutionOrderFirst) {
    addTracer(world, "a");
    addTracer(world, "b");
    auto* e = world.create("e")->addComponent<Early>();
    e->label = "e";
    world.frame(1.0f / 60);
    // The order of -100 moves the start alone: e was created last, starts first and still updates
    // last. All starts come before any update.
    EXPECT_EQ(gTrace, (std::vector<std::string>{"start e", "start a", "start b", "update a",
                                                "update b", "update e"}));
}

TEST_F(WorldTest, InactiveObjectsGetNoHooksUntilActivated) {
    auto* t = addTracer(world, "a");
    // Switched off before any frame has run, so the start is still owed when the object is
    // activated, and it then runs in the same frame as the first update.
    t->gameObject().setActive(false);
    world.frame(0.1f);
    EXPECT_TRUE(gTrace.empty());
    t->gameObject().setActive(true);
    world.frame(0.1f);
    EXPECT_EQ(gTrace, (std::vector<std::string>{"start a", "update a"}));
}

TEST_F(WorldTest, InactiveParentSilencesChildren) {
    GameObject* root = world.create("root");
    addTracer(world, "child", root);
    // The child's own flag stays on; its parent's state is enough to withhold both start and
    // update.
    root->setActive(false);
    world.frame(0.1f);
    EXPECT_TRUE(gTrace.empty());
}

// Activity in the scene is kept per object: every way it can change has to
// reach the objects below, and a component parked on an inactive object has
// to start once the change reaches it.
TEST_F(WorldTest, ActivityChangesReachEveryDescendant) {
    // Each row changes a fresh tree in which the leaf hangs below mid, mid below top, and other
    // stands apart at the root.
    struct Case {
        const char* name;
        std::function<void(GameObject& top, GameObject& mid, GameObject& other)> change;
        bool active; // the leaf afterwards
    };
    const Case cases[] = {
        {"grandparent off", [](GameObject& t, GameObject&, GameObject&) { t.setActive(false); }, false},
        {"parent off", [](GameObject&, GameObject& m, GameObject&) { m.setActive(false); }, false},
        {"moved under an inactive object",
         [](GameObject&, GameObject& m, GameObject& o) {
             o.setActive(false);
             m.setParent(&o);
         },
         false},
        {"off, then moved out to the root",
         [](GameObject& t, GameObject& m, GameObject&) {
             // Top stays off, but after the move mid has no parent, so nothing above the leaf is
             // inactive and it has to become active again.
             t.setActive(false);
             m.setParent(nullptr);
         },
         true},
        {"off and on again", [](GameObject& t, GameObject&, GameObject&) { t.setActive(false), t.setActive(true); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous row's objects, which would otherwise add their own hooks to the
        // trace.
        world.clearScene();
        gTrace.clear();
        GameObject* top = world.create("top");
        GameObject* mid = world.create("mid", top);
        GameObject* other = world.create("other");
        Tracer* leaf = addTracer(world, "leaf", mid);
        EXPECT_TRUE(leaf->gameObject().activeInHierarchy());
        c.change(*top, *mid, *other);
        EXPECT_EQ(leaf->gameObject().activeInHierarchy(), c.active);
        // This is the first frame the tree sees, so an entry in the trace means the leaf was
        // started after the change, not before it.
        world.frame(0.1f);
        EXPECT_EQ(!gTrace.empty(), c.active) << "hooks follow the activity";
    }
}

TEST_F(WorldTest, ParkedStartRunsWhenAnActivationReachesIt) {
    GameObject* screen = world.create("screen");
    screen->setActive(false);
    GameObject* panel = world.create("panel", screen);
    addTracer(world, "button", panel);
    // Several frames pass so that the owed start has to survive repeated passes, not just the
    // first.
    for (int i = 0; i < 3; ++i) world.frame(0.1f);
    EXPECT_TRUE(gTrace.empty());
    // An unrelated change wakes nothing.
    world.create("elsewhere")->setActive(false);
    world.frame(0.1f);
    EXPECT_TRUE(gTrace.empty());
    // A start hook that opens the screen: the button starts in the same frame.
    struct Opener : Component {
        ObjRef screen;
        void start() override { screen->setActive(true); }
    };
    // The reference is set before the frame in which start() follows it. Opener logs nothing, so
    // the trace holds the button's entries alone.
    world.create("opener")->addComponent<Opener>()->screen = ObjRef(screen);
    world.frame(0.1f);
    EXPECT_EQ(gTrace, (std::vector<std::string>{"start button", "update button"}));
}

// The frame loop visits only classes registered with a frame hook, so a
// registration that forgets it would silently stop the class's update(): that
// is caught the first time such a component is attached.
struct Forgotten : Tracer {};
TEST_F(WorldTest, ClassWithUpdateRegisteredWithoutFrameHookIsCaught) {
#ifdef NDEBUG
    GTEST_SKIP() << "checked by an assertion";
#else
    // Forgotten inherits update() from Tracer, and this registration leaves out the frameHook()
    // call that Early's has.
    Registry::global().type<Forgotten>("TestForgotten");
    // A death test runs the statement in a child process and matches the text against its error
    // output, so the failed assertion does not end the test run.
    EXPECT_DEATH(world.create("f")->addComponent<Forgotten>(), "frameHook");
#endif
}

TEST_F(WorldTest, DestroyIsDeferredToTheEndOfTheFrameAndHandlesGoStale) {
    auto* t = addTracer(world, "a");
    GameObject* child = world.create("child", &t->gameObject());
    // The child gets its own handle because only the parent is passed to destroy().
    ObjRef ref(&t->gameObject()), childRef(child);
    world.destroy(&t->gameObject());
    EXPECT_TRUE(ref) << "still alive until the end of the frame";
    world.frame(0.1f);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef) << "children go with their parent";
    // A new object in the reused slot is not the old one.
    GameObject* other = world.create("other");
    // The id has to differ even if the storage is reused; otherwise the old handle would come
    // alive again and point to an unrelated object.
    EXPECT_NE(other->id(), ref.id());
    EXPECT_FALSE(ref);
}

TEST_F(WorldTest, DelayedDestroyHappensAtTheFrameWhenTheDelayHasPassed) {
    GameObject* o = world.create("fx");
    ObjRef ref(o);
    world.destroy(o, 0.8f);
    int frames = 0;
    // The limit of 1000 ends the loop if the object is never destroyed, and the count below then
    // fails instead of the test hanging.
    while (ref && frames < 1000) {
        world.frame(1.0f / 60);
        ++frames;
    }
    // The frame that removes the object is counted too, so 0.8 * 60 = 48 leaves no room for
    // rounding to cost an extra frame.
    EXPECT_EQ(frames, 48); // 0.8 s at 60 frames a second
}

// A run that finishes adds two marks, one before the wait and one after it; a run that is cut
// short adds one.
struct Waiter : Component {
    std::vector<double>* marks;
    Routine run(float s) {
        marks->push_back(world().time());
        co_await wait(s);
        marks->push_back(world().time());
    }
};

TEST_F(WorldTest, RoutineWaitsInGameTimeAndEndsWithItsComponent) {
    std::vector<double> marks;
    auto* w = world.create("w")->addComponent<Waiter>();
    w->marks = &marks;
    world.frame(1.0f / 60);
    w->startRoutine(w->run(2.0f));
    ASSERT_EQ(marks.size(), 1u) << "a routine runs at once up to its first wait";
    int frames = 0;
    while (marks.size() < 2 && frames < 500) {
        world.frame(1.0f / 60);
        ++frames;
    }
    // The 2 s wait begins between frames, so it takes 2 * 60 = 120 full frames.
    EXPECT_EQ(frames, 120);

    auto* w2 = world.create("w2")->addComponent<Waiter>();
    w2->marks = &marks;
    // This run adds the third mark at once. The 120 frames below cover 2 s, twice its wait, so a
    // routine still alive would have added a fourth.
    w2->startRoutine(w2->run(1.0f));
    world.destroy(&w2->gameObject());
    for (int i = 0; i < 120; ++i) world.frame(1.0f / 60);
    EXPECT_EQ(marks.size(), 3u) << "the destroyed component's routine never resumes";
}

// Several routines of one object that come due in the same routine phase, the
// first of which destroys the object: the rest must end with it, as must every
// hook of the doomed object and its children later in that frame. The counts
// live outside the objects, which are gone when the test reads them.
struct Counts {
    int paid = 0;
    int updates = 0;
};

// Counts through a pointer to memory owned by the test, which therefore has to outlive the
// component.
struct Doomed : Component {
    Counts* counts = nullptr;
    Routine payThenDestroy(float s) {
        co_await wait(s);
        // The count is raised before the destroy, so paid shows how many of the routines got past
        // their wait.
        ++counts->paid;
        world().destroy(&gameObject());
    }
    void update() override { ++counts->updates; }
};

// Destroys its victim from inside update(), in the middle of the frame's hooks. It does nothing
// until a test sets the pointer.
struct Destroyer : Component {
    GameObject* victim = nullptr;
    void update() override {
        if (victim) world().destroy(victim);
        // Cleared so that the next update does not pass on a pointer to an object that is gone by
        // then.
        victim = nullptr;
    }
};

Doomed* addDoomed(World& w, const char* name, Counts& counts, GameObject* parent = nullptr) {
    auto* d = w.create(name, parent)->addComponent<Doomed>();
    d->counts = &counts;
    return d;
}

TEST_F(WorldTest, ARoutineEndsWithItsObjectTheMomentTheObjectIsDoomed) {
    // Waits that all fall due in one long frame, as a desktop hitch makes them.
    Counts tree, bar;
    auto* d = addDoomed(world, "tree", tree);
    auto* child = addDoomed(world, "bar", bar, &d->gameObject());
    // The waits run from 1.00 to 1.04 s and the child's below is 1.05 s. The single 1.5 s frame
    // passes all six, so they compete within one routine phase.
    for (int i = 0; i < 5; ++i) d->startRoutine(d->payThenDestroy(1.0f + 0.01f * float(i)));
    child->startRoutine(child->payThenDestroy(1.05f));
    world.frame(1.0f / 60);
    world.frame(1.5f);
    EXPECT_EQ(tree.paid, 1) << "only the first routine to come due runs";
    EXPECT_EQ(bar.paid, 0) << "the child's routine ends with its parent";
    // The five routines that did not get to pay have to be removed as well, not just left waiting.
    EXPECT_EQ(world.routines().activeCount(), 0u);
    EXPECT_EQ(world.objectCount(), 0u);
}

TEST_F(WorldTest, ADoomedObjectGetsNoFurtherHooksInItsLastFrame) {
    // Created before the victim, so that its update comes first; the check after the second frame
    // depends on that order.
    auto* killer = world.create("killer")->addComponent<Destroyer>();
    Counts victim, late;
    auto* v = addDoomed(world, "victim", victim);
    addDoomed(world, "late", late, &v->gameObject());
    // The killer has no victim yet, so this frame gives both doomed objects one ordinary update to
    // compare with.
    world.frame(1.0f / 60);
    ASSERT_EQ(victim.updates, 1);
    killer->victim = &v->gameObject();
    ObjRef ref(&v->gameObject());
    world.frame(1.0f / 60);
    EXPECT_EQ(victim.updates, 1) << "destroyed by an earlier frame hook of the same frame";
    EXPECT_EQ(late.updates, 1) << "its children go quiet with it";
    EXPECT_FALSE(ref);
}

TEST_F(WorldTest, ARoutineStartedOnADoomedObjectNeverRuns) {
    std::vector<double> marks;
    auto* w = world.create("w")->addComponent<Waiter>();
    w->marks = &marks;
    world.destroy(&w->gameObject());
    // Calling run() only makes the routine; startRoutine() would run it to its first wait and
    // leave a mark. On an object already due for destruction it returns an empty id and the body
    // does not begin.
    EXPECT_EQ(w->startRoutine(w->run(0.0f)), RoutineId{});
    EXPECT_TRUE(marks.empty());
    // Until the frame ends, the object can still be looked up by id, so w is valid here.
    EXPECT_NE(world.get(w->gameObject().id()), nullptr) << "the object itself stays readable";
}

TEST_F(WorldTest, RoutineCanBeCancelledAndRunsWhileInactive) {
    std::vector<double> marks;
    auto* w = world.create("w")->addComponent<Waiter>();
    w->marks = &marks;
    RoutineId a = w->startRoutine(w->run(1.0f));
    w->startRoutine(w->run(1.0f));
    // Both routines have already left their first mark, so stopping one takes away just its
    // second: 2 + 1 = 3.
    w->stopRoutine(a);
    w->gameObject().setActive(false);
    // One frame more than the 60 that make up the 1 s wait, all of them with the object inactive.
    for (int i = 0; i < 61; ++i) world.frame(1.0f / 60);
    EXPECT_EQ(marks.size(), 3u) << "two starts, one finish";
}

TEST_F(WorldTest, SceneLoadIsCarriedOutAtTheEndOfTheFrame) {
    // Clearing the old scene and setting the new name are done by the provider itself, so a
    // provider that skips clearScene() would leave the old objects in place.
    struct Provider : SceneProvider {
        int loads = 0;
        bool loadScene(World& w, const std::string& name, std::string*) override {
            w.clearScene();
            w.setSceneName(name);
            w.create("fresh");
            ++loads;
            return true;
        }
        GameObject* instantiate(World&, const TemplateAsset&, Vec3, Quat, GameObject*) override {
            return nullptr;
        }
    } provider;
    world.setSceneProvider(&provider);
    auto* t = addTracer(world, "old");
    ObjRef old(&t->gameObject());
    world.loadScene("Next");
    // loadScene() only records the request, so code that asks for a scene can go on using its own
    // objects until the frame ends.
    EXPECT_EQ(provider.loads, 0);
    world.frame(0.1f);
    EXPECT_EQ(provider.loads, 1);
    EXPECT_FALSE(old);
    EXPECT_EQ(world.sceneName(), "Next");
    EXPECT_NE(world.find("fresh"), nullptr);
}

TEST_F(WorldTest, BeforeLoadRunsAfterTheLastFrameHooksAndGoesWithItsRequest) {
    struct Provider : SceneProvider {
        bool loadScene(World& w, const std::string& name, std::string*) override {
            gTrace.push_back("load " + name);
            w.clearScene();
            return true;
        }
        GameObject* instantiate(World&, const TemplateAsset&, Vec3, Quat, GameObject*) override {
            return nullptr;
        }
    } provider;
    world.setSceneProvider(&provider);
    addTracer(world, "old");
    // Gets the start out of the way, so that the trace of the next frame holds just the update and
    // the load.
    world.frame(0.1f);
    gTrace.clear();
    world.loadScene("A", [] { gTrace.push_back("before A"); });
    world.frame(0.1f);
    // The old object still gets its update in the frame that loads. The callback follows it and
    // comes before the provider, while the old scene still exists.
    EXPECT_EQ(gTrace, (std::vector<std::string>{"update old", "before A", "load A"}));

    gTrace.clear();
    world.loadScene("A", [] { gTrace.push_back("before A"); });
    // Both requests are made before a frame runs. The second drops the first together with its
    // callback, so "before A" must not appear.
    world.loadScene("B");
    world.frame(0.1f);
    EXPECT_EQ(gTrace, (std::vector<std::string>{"load B"})) << "a later request replaces it whole";
}

TEST_F(WorldTest, KeyEdgesLastOneFrame) {
    world.input().press(key::E);
    EXPECT_TRUE(world.input().keyDown(key::E));
    world.frame(0.1f);
    // keyDown() reports the press and is cleared by the frame, while key() reports that the key is
    // held and stays true because nothing has released it.
    EXPECT_FALSE(world.input().keyDown(key::E));
    EXPECT_TRUE(world.input().key(key::E));
}

TEST_F(WorldTest, SeededRandomRepeats) {
    Random a(7), b(7);
    for (int i = 0; i < 20; ++i) {
        int x = a.range(50, 500);
        // Both generators have to make the same calls in the same order, since each draw depends
        // on those before it.
        EXPECT_EQ(x, b.range(50, 500));
        EXPECT_GE(x, 50);
        EXPECT_LT(x, 500);
    }
}

// The draws are the game's own, not a standard library's distribution, so a seed
// gives these numbers on the desktop and in the browser alike.
TEST_F(WorldTest, SeededRandomGivesTheSameNumbersOnEveryBuild) {
    Random r(5);
    std::vector<int> got;
    for (int i = 0; i < 6; ++i) got.push_back(r.range(0, 10));
    EXPECT_EQ(got, (std::vector<int>{1, 4, 7, 5, 6, 0}));
    // A fresh generator, so the value checked is the first draw of the seed and does not depend on
    // the six above.
    Random f(5);
    EXPECT_FLOAT_EQ(f.range(0.0f, 1.0f), 0.22199315f);

    Random edge(3);
    EXPECT_EQ(edge.range(4, 5), 4) << "a span of one has one value";
    // With the bounds the wrong way round the first argument comes back, so callers need no check
    // of their own for an empty range.
    EXPECT_EQ(edge.range(9, 2), 9) << "an empty range gives its low end";
    for (int i = 0; i < 100; ++i) {
        // The span is 4294967295, which does not fit in an int. The upper bound is excluded here,
        // whereas the float range below may touch its upper end.
        const int wide = edge.range(INT32_MIN, INT32_MAX);
        EXPECT_LT(wide, INT32_MAX) << "the whole int range must not overflow";
        const float x = edge.range(-2.0f, 3.0f);
        EXPECT_GE(x, -2.0f);
        EXPECT_LE(x, 3.0f);
    }
}

} // namespace

namespace {

TEST(WorldDestroy, AnObjectDestroyedWithItsParentInTheSameFrameGoesOnce) {
    cw::World world;
    cw::GameObject* parent = world.create("parent");
    cw::GameObject* child = world.create("child", parent);
    // The child is requested twice, once by itself and once through its parent. Its removal must
    // be carried out once, or the object count would not end at zero.
    world.destroy(child);
    world.destroy(parent);
    world.frame(1.0f / 60);
    EXPECT_EQ(world.objectCount(), 0u);
}

// The world stamp is kept on every write instead of found by walking up: after
// any mix of moves, new parents and destroyed trees it must still be the
// newest pose stamp of the object and its parents, as a walk would find it.
TEST(WorldStamp, IsTheNewestStampUpTheParentsWhateverHappens) {
    World world;
    // A fixed seed makes the mix of operations the same on every run, so a reported step can be
    // reached again.
    std::mt19937 rng(7);
    // Ids are kept instead of pointers because objects die along the way. A stale id stays in the
    // list and pick() then returns null for it.
    std::vector<ObjectId> ids;
    for (int i = 0; i < 40; ++i) ids.push_back(world.create("o" + std::to_string(i))->id());
    auto pick = [&]() -> GameObject* { return world.get(ids[rng() % ids.size()]); };
    // The slow reference answer: the largest pose stamp found from the object up to the root.
    auto walked = [](const GameObject& o) {
        uint64_t newest = 0;
        for (const GameObject* p = &o; p; p = p->parent()) newest = std::max(newest, p->poseStamp());
        return newest;
    };
    for (int step = 0; step < 3000; ++step) {
        GameObject* a = pick();
        GameObject* b = pick();
        if (!a) {
            continue;
        }
        // True if b is a itself or lies somewhere below it. Hanging a under such a b would close a
        // loop of parents, and the walks up the tree would not end.
        const bool beneath = [&] {
            for (const GameObject* p = b; p; p = p->parent())
                if (p == a) return true;
            return false;
        }();
        switch (rng() % 7) {
        case 0: a->setLocalPosition({float(rng() % 5), 0, 0}); break; // often the same bits
        case 1: a->setLocalRotation(Quat::angleAxis(float(rng() % 4) * 90, {0, 1, 0})); break;
        case 2: a->setLocalScale({1, float(rng() % 3 + 1), 1}); break;
        case 3: if (b && !beneath) a->setParent(b, rng() % 2 == 0); break;
        case 4: a->setParent(nullptr, rng() % 2 == 0); break;
        case 5: if (b) b->setPosition({float(rng() % 9), 1, 2}); break;
        case 6:
            if (rng() % 8 == 0) {
                // Reached in about one step of 56 (1/7 * 1/8), so roughly 50 times in 3000 steps.
                // The object's children go with it, and one new object is added at the root.
                world.destroy(a);
                world.frame(1.0f / 60);
                ids.push_back(world.create("again")->id());
            }
            break;
        }
        // Every object is compared after every step, not just a and b, because a change high in a
        // tree has to reach all that hangs below it.
        world.forEachObject([&](GameObject& o) {
            ASSERT_EQ(o.worldStamp(), walked(o)) << "step " << step << ", " << o.name;
        });
    }
}

} // namespace
