// qa_probe.h — test-only components for the runner's probe scenes
// (tests/data/runner/probe), and a fixture that plays scripts in-process.
//
//   QaProbe        fields of every kind, actions for buttons, key and trigger counters
//   QaNode         a resource-node stand-in: `goto` stands at swing reach of it
//   registerProbe  describes both (and their class-wide fields) to the registry
//   RunnerTest     plays a script against a fresh session, returns the output
#pragma once

#include "engine/audio.h"
#include "engine/input.h"
#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "runner/script.h"
#include "runner/session.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

namespace qa_test {

// Inline statics give each counter one storage place shared by every QaProbe, so two listening
// probes add to the same numbers. They belong to the program and not to a scene object, which is
// why bumps survives a scene change.
struct QaProbeState {
    inline static int32_t bumps = 0;
    inline static float level = 0.5f;
    inline static bool flag = false;
    inline static int32_t keyDowns = 0, keyUps = 0, heldFrames = 0;
    inline static int32_t enters = 0;
    inline static int32_t roll = 0;
    inline static float stick = 0;
};

struct QaProbe : cw::Component {
    int32_t hits = 0;
    float hp = 1;
    // Gates the whole of update(). The shared counters go up once per listening probe, so a second
    // listener in the scene would double what one key press adds.
    bool listen = false;
    std::string label;
    cw::ObjRef panel;
    cw::Ref<cw::Text> caption;
    cw::Ref<cw::Image> bar;
    cw::Ref<cw::Button> button;
    cw::ClipRef sound;
    cw::Vec3 spot;

    void update() override {
        if (!listen) return;
        cw::Input& in = world().input();
        // The key-down and key-up counters record edges, while heldFrames grows on every frame the
        // key is held, the press frame included. A press held for 3 frames gives keyDowns 1 and
        // heldFrames 3.
        if (in.keyDown(cw::key::E)) ++QaProbeState::keyDowns;
        if (in.keyUp(cw::key::E)) ++QaProbeState::keyUps;
        if (in.key(cw::key::E)) ++QaProbeState::heldFrames;
        QaProbeState::stick = in.joystickH;
    }
    void onTriggerEnter(cw::Collider& other) override {
        ++QaProbeState::enters;
        world().log("enter " + label + " from " + other.gameObject().tag);
    }
    // Raises both the class-wide and the per-object count. After a tap reaches "zone" and another
    // reaches "far", bumps is 2 but each hits is 1, and the logged label tells which object was
    // chosen.
    void Bump() {
        ++QaProbeState::bumps;
        ++hits;
        world().log("bump " + label);
    }
    void Beep() { world().audio().play(sound, 1, gameObject().position()); }
    void Secret() { world().log("secret"); }
    void Loose() { world().log("loose"); }
    // Registered as an action although no button runs it on click, which gives the tests their "no
    // button runs" case.
    void Idle() {}
    void Down() { world().log("down"); }
    void Up() { world().log("up"); }
    // Draws from the world's generator so that the seed decides the value. The log line keeps
    // earlier rolls visible too, since the static holds just the last one.
    void Roll() {
        QaProbeState::roll = world().random().range(0, 1000000);
        world().log("roll " + std::to_string(QaProbeState::roll));
    }
    void Hide() {
        // An empty reference makes this a no-op. Otherwise the button's whole object goes
        // inactive, and a later tap on it is refused as hidden.
        if (cw::Button* b = button.get()) b->gameObject().setActive(false);
    }
};

struct QaNode : cw::Component {
    int32_t struck = 0;
    void onTriggerEnter(cw::Collider& other) override {
        ++struck;
        world().log("struck from " + other.gameObject().tag);
    }
};

// SetUp calls this before every test, so it runs repeatedly on the one global registry. Scripts
// use the quoted names, so these strings must stay in step with the test scripts.
inline void registerProbe() {
    cw::Registry& reg = cw::Registry::global();
    reg.type<QaProbe>("QaProbe").frameHook()
        .field("hits", &QaProbe::hits)
        .field("hp", &QaProbe::hp)
        .field("listen", &QaProbe::listen)
        .field("label", &QaProbe::label)
        .field("panel", &QaProbe::panel)
        .field("caption", &QaProbe::caption)
        .field("bar", &QaProbe::bar)
        .field("button", &QaProbe::button)
        .field("sound", &QaProbe::sound)
        .field("spot", &QaProbe::spot)
        .action("Bump", &QaProbe::Bump)
        .action("Beep", &QaProbe::Beep)
        .action("Secret", &QaProbe::Secret)
        .action("Loose", &QaProbe::Loose)
        .action("Idle", &QaProbe::Idle)
        .action("Down", &QaProbe::Down)
        .action("Up", &QaProbe::Up)
        .action("Roll", &QaProbe::Roll)
        .action("Hide", &QaProbe::Hide);
    // The reach() mark sets QaNode apart from QaProbe for goto: the player stops short of a node
    // but stands inside a probe's trigger.
    reg.type<QaNode>("QaNode").reach().field("struck", &QaNode::struck);
    // The registry receives addresses, so a script's set writes straight into these variables.
    // They are statics and therefore stay valid for the whole run.
    reg.statics("QaProbe", "bumps", &QaProbeState::bumps);
    reg.statics("QaProbe", "level", &QaProbeState::level);
    reg.statics("QaProbe", "flag", &QaProbeState::flag);
    reg.statics("QaProbe", "keyDowns", &QaProbeState::keyDowns);
    reg.statics("QaProbe", "keyUps", &QaProbeState::keyUps);
    reg.statics("QaProbe", "heldFrames", &QaProbeState::heldFrames);
    reg.statics("QaProbe", "enters", &QaProbeState::enters);
    reg.statics("QaProbe", "roll", &QaProbeState::roll);
    reg.statics("QaProbe", "stick", &QaProbeState::stick);
}

/// Plays scripts in-process on the probe scenes, each run on a fresh session and store.
class RunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerProbe();
        // The process id and test name keep tests running in parallel processes out of each
        // other's folders.
        dir_ = std::filesystem::temp_directory_path() /
               ("castaway_runner_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        // The session must go before the folder that holds its store file. The statics outlive
        // both, so they are reset last to keep counts from leaking into the next test.
        session.reset();
        std::filesystem::remove_all(dir_);
        cw::Registry::global().resetStatics();
    }

    cw::AppOptions options(const std::string& scene = "Probe") {
        cw::AppOptions o;
        o.headless = true;
        o.scene = scene;
        o.assetsDir = std::string(CASTAWAY_TEST_DATA) + "/runner/probe";
        // Each call names a new file: store1.sqlite, then store2.sqlite. Passing the same options
        // object to play() twice would reuse one store.
        o.storePath = (dir_ / ("store" + std::to_string(++runs_) + ".sqlite")).string();
        return o;
    }

    /// Opens a fresh session (kept in `session` for inspection) and plays `script`.
    std::string play(const std::string& script, cw::AppOptions o) {
        // Without this reset the assignment below would build the new session while the old one
        // was still alive.
        session.reset();
        session = std::make_unique<cw::GameSession>(&diagnostics);
        std::string err;
        EXPECT_TRUE(session->open(o, &err)) << err;
        // EXPECT_TRUE does not stop the function, so this check keeps a script from running on a
        // session that failed to open. status then keeps its earlier value.
        if (!session->isOpen()) return "";
        std::ostringstream out;
        cw::ScriptRunner runner(*session, out);
        std::istringstream in(script);
        runner.run(in);
        // Writes the closing "passed, failed" line, so it has to come before the output is read.
        runner.finish();
        status = runner.exitStatus();
        return out.str();
    }
    std::string play(const std::string& script, const std::string& scene = "Probe") {
        return play(script, options(scene));
    }

    std::filesystem::path dir_;
    int runs_ = 0;
    // Declared ahead of session so that it is destroyed after the object holding a pointer to it.
    std::ostringstream diagnostics;
    std::unique_ptr<cw::GameSession> session;
    int status = -1;
};

} // namespace qa_test
