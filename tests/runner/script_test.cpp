// script_test.cpp — the runner's script language played in-process on the probe
// scenes: every command and expression, the error and FAIL lines, the exit
// status, and byte-identical dumps.
#include "qa_probe.h"

#include "engine/ads.h"
#include "platform/store.h"

#include <nlohmann/json.hpp>

namespace qa_test {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;

/// The output of a script whose expects all pass and whose lines all run.
void expectClean(const std::string& out, int status, int passed) {
    // Both words are searched for in the whole output, since an error on a plain command leaves
    // the failed count at 0. The exact number of passes also catches an expect that never ran.
    EXPECT_EQ(out.find("error:"), std::string::npos) << out;
    EXPECT_EQ(out.find("FAIL"), std::string::npos) << out;
    EXPECT_THAT(out, EndsWith(std::to_string(passed) + " passed, 0 failed\n")) << out;
    EXPECT_EQ(status, 0) << out;
}

// --- frames and time ---------------------------------------------------------------

TEST_F(RunnerTest, FramesAndSecondsAdvanceTheWorld) {
    // Zero is a valid amount and adds no frame, so the total is 3 + 0 + 60 + 0 = 63.
    std::string out = play("frames 3\nframes 0\nseconds 1\nseconds 0\n");
    expectClean(out, status, 0);
    EXPECT_EQ(session->world().frameCount(), 63u) << "1 s at 1/60 s is 60 frames";
    EXPECT_NEAR(session->world().time(), 63.0 / 60, 1e-5);

    cw::AppOptions o = options();
    // With a step of 0.1 s the first command takes 10 frames. The second needs 2.5 and is rounded
    // up to 3, which gives 13. The count starts from zero again because play() opens a new
    // session.
    o.dt = 0.1f;
    out = play("seconds 1\nseconds 0.25\n", o);
    expectClean(out, status, 0);
    EXPECT_EQ(session->world().frameCount(), 13u) << "0.25 s more needs 3 frames of 0.1 s";
}

// --- buttons -------------------------------------------------------------------------

TEST_F(RunnerTest, TapHoldAndReleaseUseTheBoundButtons) {
    // A tap runs a click action, while hold and release run the press and release actions of a
    // button. The release finds its button among those held, so it needs the hold before it;
    // without one it is an error.
    std::string out = play(R"(
tap QaProbe.Bump
tap QaProbe.Bump
expect QaProbe.bumps == 2
expect field QaProbe.hits == 2
expect log == bump zone
expect logcount "bump zone" == 2
hold QaProbe.Down
expect log == down
release QaProbe.Up
expect log == up
expect logcount up == 1
)");
    expectClean(out, status, 7);
}

TEST_F(RunnerTest, UiReportsTheButtonAPlayerWouldSee) {
    // The cases differ on purpose: Beep's button can be seen but not used, Secret and Loose have
    // buttons that are not visible, and Idle has no click button. For Idle, ui answers 0 where tap
    // would give an error.
    std::string out = play(R"(
expect ui QaProbe.Bump visible == 1
expect ui QaProbe.Bump interactable == 1
expect ui QaProbe.Beep visible == 1
expect ui QaProbe.Beep interactable == 0
expect ui QaProbe.Secret visible == 0
expect ui QaProbe.Loose visible == 0
expect ui QaProbe.Up visible == 1
expect ui QaProbe.Idle visible == 0
expect ui QaProbe.Idle interactable == 0
# a button hidden by the game is no longer there for a tap
tap QaProbe.Hide
expect ui QaProbe.Bump visible == 0
expect active QaProbe.button == 0
)");
    expectClean(out, status, 11);
    out = play("tap QaProbe.Hide\ntap QaProbe.Bump\nexpect QaProbe.bumps == 0\n");
    EXPECT_THAT(out, HasSubstr("error: line 2: the button 'Hud/Bump' bound to QaProbe.Bump is hidden\n"));
    EXPECT_THAT(out, EndsWith("1 passed, 0 failed\n"));
    EXPECT_EQ(status, 1);
}

TEST_F(RunnerTest, CallRunsTheActionOnTheNearestCarrier) {
    // The teleport to x = 38 makes another probe the nearest one, so the label in the log changes
    // from zone to far. The class-wide bumps adds up both calls and reaches 2.
    std::string out = play(R"(
call QaProbe.Bump
expect log == bump zone
teleport 38 0.9 0
call QaProbe.Bump
expect log == bump far
expect QaProbe.bumps == 2
)");
    expectClean(out, status, 3);
    // Without a player, "nearest" is the first created, not the one nearest the origin.
    out = play("call QaProbe.Bump\nexpect log == bump first\n", "Empty");
    expectClean(out, status, 1);
}

// --- expressions ----------------------------------------------------------------------

TEST_F(RunnerTest, PrintFormatsEveryExpression) {
    std::string out = play(R"(frames 1
print QaProbe.level
print QaProbe.flag
print QaProbe.bumps
print field QaProbe.hp
print field QaProbe.listen
print field QaProbe.label
print field QaProbe.panel
print field QaProbe.caption
print field QaProbe.sound
print field QaProbe.spot
print   field   QaNode.struck
print count QaProbe
print count QaNode
print x QaNode
print y QaNode
print z QaNode
print yaw QaNode
print active QaProbe
print active QaProbe.panel
print text QaProbe.caption
print fill QaProbe.bar
print interactable QaProbe.button
print anim QaNode shake
print anim QaNode nothing
print plays QaProbe.sound
print store int missing
print store float missing
print scene
print log
print logcount "nothing here"
)");
    // The comparison is exact, blanks included. print repeats the expression as typed, so the wide
    // gap in "field   QaNode.struck" stays, and an empty log leaves a blank after the equals sign.
    // Booleans print as 0 or 1, references as a name, and missing store keys or animator
    // parameters as 0.
    EXPECT_EQ(out, R"(QaProbe.level = 0.5
QaProbe.flag = 0
QaProbe.bumps = 0
field QaProbe.hp = 0.75
field QaProbe.listen = 1
field QaProbe.label = zone
field QaProbe.panel = Panel
field QaProbe.caption = Caption
field QaProbe.sound = beep
field QaProbe.spot = 1 2 3
field   QaNode.struck = 0
count QaProbe = 2
count QaNode = 2
x QaNode = 0
y QaNode = 0
z QaNode = 10
yaw QaNode = 0
active QaProbe = 1
active QaProbe.panel = 0
text QaProbe.caption = ready to go
fill QaProbe.bar = 0.25
interactable QaProbe.button = 1
anim QaNode shake = 0
anim QaNode nothing = 0
plays QaProbe.sound = 0
store int missing = 0
store float missing = 0
scene = Probe
log = 
logcount "nothing here" = 0
0 passed, 0 failed
)");
    EXPECT_EQ(status, 0);
}

TEST_F(RunnerTest, ExpressionsFollowTheGame) {
    // 0.125 has an exact binary form, so == is reliable here, and 0.12505 lies within the small
    // tolerance of ~=. The > on the caption compares text: "ready to go" sorts after its own
    // prefix "ready".
    std::string out = play(R"(
frames 1
call QaProbe.Beep
call QaProbe.Beep
expect plays QaProbe.sound == 2
set QaProbe.level 0.125
expect QaProbe.level == 0.125
expect QaProbe.level ~= 0.12505
expect QaProbe.level != 0.126
expect QaProbe.level < 0.2
expect QaProbe.level >= 0.125
expect text QaProbe.caption == ready to go
expect text QaProbe.caption == "ready to go"
expect text QaProbe.caption > ready
expect scene == Probe
)");
    expectClean(out, status, 10);
    // The session outlives the runner inside play(), so the test can change the world directly and
    // read it back through a second runner. No finish() is called, so the output holds the printed
    // line alone.
    session->world().findFirst<cw::Animator>()->setBool("shake", true);
    std::ostringstream more;
    cw::ScriptRunner r(*session, more);
    r.runLine("print anim QaNode shake", 1);
    EXPECT_EQ(more.str(), "anim QaNode shake = 1\n");
}

TEST_F(RunnerTest, NullReferencesAndInactiveCarriers) {
    std::string out = play(R"(
print field QaProbe.caption
print active QaProbe.panel
print text QaProbe.caption
)",
                           "Empty");
    EXPECT_EQ(out, "field QaProbe.caption = null\nactive QaProbe.panel = 0\n"
                   "error: line 4: QaProbe.caption holds no object (empty or destroyed)\n"
                   "0 passed, 0 failed\n");
    // count includes inactive carriers and active reports 0 for them, but goto accepts an active
    // one only.
    out = play("expect count QaNode == 1\nexpect active QaNode == 0\ngoto QaNode\n", "Other");
    EXPECT_THAT(out, HasSubstr("error: line 3: no active object carries QaNode\n"));
    EXPECT_THAT(out, EndsWith("2 passed, 0 failed\n"));
}

// --- keys and joystick --------------------------------------------------------------------

TEST_F(RunnerTest, KeyTapIsSeenDownByTheNextFrameAndUpByTheOneAfter) {
    // One tap spans two frames: the first sees the key go down and be held, the second sees it go
    // up, with heldFrames still 1. Then three held frames raise that to 4. The spellings E, 101
    // and e all reach the same key.
    std::string out = play(R"(
key tap E
frames 1
expect QaProbe.keyDowns == 1
expect QaProbe.heldFrames == 1
expect QaProbe.keyUps == 0
frames 1
expect QaProbe.keyUps == 1
expect QaProbe.heldFrames == 1
key down 101
frames 3
expect QaProbe.heldFrames == 4
expect QaProbe.keyDowns == 2
key up e
frames 1
expect QaProbe.keyUps == 2
expect QaProbe.heldFrames == 4
joystick 0.5 -1
frames 1
expect QaProbe.stick == 0.5
)");
    expectClean(out, status, 10);
    // The probe copies just the horizontal axis into stick, so the vertical one is read from the
    // input itself.
    EXPECT_FLOAT_EQ(session->world().input().joystickV, -1.0f);
}

// --- moving the player -------------------------------------------------------------------

TEST_F(RunnerTest, TeleportShiftAndGotoStart) {
    // A teleport without a yaw keeps the old heading, here 90. shift adds to the current pose: x 4
    // + 1 = 5, z 3 - 1 = 2 and yaw 90 + 45 = 135. A further 300 makes 435, which wraps to 75.
    std::string out = play(R"(
teleport 1 2 3 90
expect x RigidBody == 1
expect y RigidBody == 2
expect z RigidBody == 3
expect yaw RigidBody ~= 90
teleport 4 2 3
expect yaw RigidBody ~= 90
shift 1 0 -1 45
expect x RigidBody == 5
expect z RigidBody == 2
expect yaw RigidBody ~= 135
shift 0 0 0 300
expect yaw RigidBody ~= 75
goto start
expect x RigidBody == 0
expect y RigidBody ~= 0.9
expect z RigidBody == 0
expect yaw RigidBody ~= 0
)");
    expectClean(out, status, 13);
}

// goto moves the player without stepping the world, so enters is still 0 straight afterwards and
// becomes 1 with the next frame. The player comes from x = 0 to x = 10, which is why it faces yaw
// 90.
TEST_F(RunnerTest, GotoStandsInsideATriggerVolume) {
    // QaProbe is an Inside class: the player stands at the centre of Zone's trigger box
    // (on the ground), facing the way it came, and the contact comes with the next step.
    std::string out = play(R"(
frames 1
goto QaProbe
expect x RigidBody ~= 10
expect y RigidBody ~= 0.9
expect z RigidBody ~= 0
expect yaw RigidBody ~= 90
expect QaProbe.enters == 0
frames 1
expect QaProbe.enters == 1
expect log == enter zone from Player
)");
    expectClean(out, status, 7);
}

TEST_F(RunnerTest, GotoStandsAtSwingReachFacingTheTarget) {
    // The first two approaches stop 1.7 from the node's centre, on the side the player came from:
    // 10 - 1.7 = 8.3 along z, then x = 1.7. Taking 1 of that as the distance to the face leaves a
    // gap of 0.7. The turned box keeps the same gap: -30 + 1.414214 + 0.7 = -27.885786.
    std::string out = play(R"(
goto QaNode
expect x RigidBody ~= 0
expect y RigidBody ~= 0.9
expect z RigidBody ~= 8.3
expect yaw RigidBody ~= 0
# approached from the side, the player comes from the side
teleport 5 0.9 10
goto QaNode
expect x RigidBody ~= 1.7
expect z RigidBody ~= 10
expect yaw RigidBody ~= 270
# a box turned 45 degrees: its face is sqrt(2) from the centre along the approach
teleport 0 0.9 -20
goto QaNode
expect x RigidBody ~= 0
expect z RigidBody ~= -27.885786
expect yaw RigidBody ~= 180
)");
    expectClean(out, status, 10);
    cw::GameObject* player = session->player();
    // An ASSERT, because the next line dereferences the pointer.
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->getComponent<cw::RigidBody>()->velocity, (cw::Vec3{}));
}

TEST_F(RunnerTest, GotoStopsAFallingPlayer) {
    // Ten frames of falling build up downward speed. If goto kept that speed, the frame after it
    // would move the player off the standing height of 0.9.
    std::string out = play("teleport 0 30 0\nframes 10\ngoto QaNode\nframes 1\nexpect y RigidBody ~= 0.9\n");
    expectClean(out, status, 1);
}

// --- scenes --------------------------------------------------------------------------------

TEST_F(RunnerTest, SceneLoadsAtTheEndOfTheNextFrameAndKeepsClassWideState) {
    // The scene command only asks for the change, so Probe is still current until a frame has run.
    // bumps stays 1 because it is class-wide. goto start then uses the new scene's own starting
    // pose, x 3, z 4 and yaw 180, and not the one from Probe.
    std::string out = play(R"(
tap QaProbe.Bump
scene Other
expect scene == Probe
frames 1
expect scene == Other
expect QaProbe.bumps == 1
expect x RigidBody == 3
teleport 0 0.9 0
goto start
expect x RigidBody == 3
expect z RigidBody == 4
expect yaw RigidBody ~= 180
)");
    expectClean(out, status, 7);
}

// --- touch ------------------------------------------------------------------------------------

TEST_F(RunnerTest, TouchDeliversOneTriggerEnterFromATaggedCollider) {
    // The first frame is needed because touch refuses a component that has not started. Each touch
    // is a new enter, so the node's own struck goes from 1 to 2. Afterwards, five frames add no
    // further enter, and three touches have left the SphereCollider count at 1, so helpers do not
    // pile up.
    std::string out = play(R"(
frames 1
touch QaProbe Player
expect QaProbe.enters == 1
expect log == enter zone from Player
touch QaNode Weapon
expect field QaNode.struck == 1
expect log == struck from Weapon
touch QaNode Weapon
expect field QaNode.struck == 2
# the helper takes part in no contacts and no query
frames 5
expect QaProbe.enters == 1
expect count SphereCollider == 1
# an object without a collider hears it directly
teleport 38 0.9 0
touch QaProbe Enemy
expect log == enter far from Enemy
)");
    expectClean(out, status, 8);
}

TEST_F(RunnerTest, TouchNeedsAStartedComponent) {
    // No frame has run here, so the command reports an error instead of delivering the event
    // early.
    std::string out = play("touch QaProbe Player\n");
    EXPECT_THAT(out, HasSubstr("error: line 1: QaProbe on 'Zone' has not started yet (run a frame first)\n"));
    EXPECT_EQ(status, 1);
}

// --- writing state -------------------------------------------------------------------------

TEST_F(RunnerTest, SetAndStoreWriteState) {
    // Kept in a variable because its storePath is needed below to open the same file again.
    cw::AppOptions o = options();
    // store clear wipes coins as well as gone, so coins is written again after it. That second 12
    // is the value looked for in the file, and gone must read 0 both in the script and after
    // reopening.
    std::string out = play(R"(
set QaProbe.level 0.25
expect QaProbe.level == 0.25
set QaProbe.flag true
expect QaProbe.flag == 1
expect QaProbe.flag == true
set QaProbe.flag 0
expect QaProbe.flag == false
set QaProbe.bumps 7
expect QaProbe.bumps == 7
store set-int coins 12
store set-float speed 1.5
expect store int coins == 12
expect store float speed == 1.5
store set-int gone 3
store clear
expect store int gone == 0
store set-int coins 12
frames 1
)",
                           o);
    expectClean(out, status, 8);
    // The session is closed first, so the values below are read from the file by a newly opened
    // store and not from anything the session still holds.
    session->close();
    auto reopened = cw::openStore(o.storePath);
    EXPECT_EQ(reopened.message, "");
    EXPECT_EQ(reopened.store->getInt("coins"), 12) << "committed to the file";
    EXPECT_EQ(reopened.store->getInt("gone"), 0);
}

TEST_F(RunnerTest, AdCommandsDriveTheLocalService) {
    // Records the callbacks in order as short words. Errors are recorded too, so an unexpected one
    // would change the list and fail the comparison at the end.
    struct Listener : cw::AdListener {
        std::vector<std::string> calls;
        void OnAdsReady(const std::string&) override {}
        void OnAdsDidError(const std::string& m) override { calls.push_back("error " + m); }
        void OnAdsDidStart(const std::string&) override { calls.push_back("start"); }
        void OnAdsDidFinish(const std::string&, cw::ShowResult r) override {
            calls.push_back(r == cw::ShowResult::Finished ? "finished"
                            : r == cw::ShowResult::Skipped ? "skipped"
                                                           : "failed");
        }
    } listener;
    // An empty script is the way to get an open session here: play() creates it, and there is no
    // session before the first call.
    std::string first = play("");
    expectClean(first, status, 0);
    cw::LocalAdService& ads = session->ads();
    ads.addListener(session->player()->id(), &listener);
    ads.initialize("1234567", true);
    std::ostringstream out;
    cw::ScriptRunner r(*session, out);
    r.runLine("frames 1", 1);
    EXPECT_TRUE(ads.isReady()) << "headless: ready from the start";
    r.runLine("ad ready off", 2);
    EXPECT_FALSE(ads.isReady());
    r.runLine("ad ready on", 3);
    EXPECT_TRUE(ads.isReady());
    // The chosen outcome applies to one show. The first ad is skipped, and the second, with
    // nothing set, finishes. A frame follows each show so that its result has arrived before the
    // next one starts.
    r.runLine("ad next skipped", 4);
    ads.show("Rewarded_Android");
    r.runLine("frames 1", 5);
    ads.show("Rewarded_Android");
    r.runLine("frames 1", 6);
    r.runLine("ad next failed", 7);
    ads.show("Rewarded_Android");
    r.runLine("frames 1", 8);
    EXPECT_EQ(listener.calls,
              (std::vector<std::string>{"start", "skipped", "start", "finished", "start", "failed"}));
    // Commands that succeed print nothing, and without finish() there is no summary line either.
    EXPECT_EQ(out.str(), "");
}

// --- errors ----------------------------------------------------------------------------------

TEST_F(RunnerTest, BadLinesGiveOneErrorLineWithTheirNumber) {
    struct Case {
        const char* script;
        const char* error; // the whole line
    } cases[] = {
        {"jump", "error: line 1: unknown command 'jump'"},
        {"\n# a comment\n\nframes x", "error: line 4: bad number 'x' (a whole number is needed)"},
        {"frames 1.5", "error: line 1: bad number '1.5' (a whole number is needed)"},
        {"frames -1", "error: line 1: bad number '-1' (frames cannot be negative)"},
        {"frames 1 2", "error: line 1: usage: frames N"},
        {"seconds abc", "error: line 1: bad number 'abc'"},
        {"teleport 1 2", "error: line 1: usage: teleport X Y Z [YAW]"},
        {"teleport 1 two 3", "error: line 1: bad number 'two'"},
        {"shift 1 1 1 nan", "error: line 1: bad number 'nan'"},
        {"joystick 1e999 0", "error: line 1: bad number '1e999'"},
        {"key press E", "error: line 1: usage: key down|up|tap CODE"},
        {"key tap 999", "error: line 1: key code 999 is outside 0..511"},
        {"key tap Enter", "error: line 1: bad key code 'Enter' (a number, a letter, Escape or Space)"},
        {"set QaProbe.nope 1", "error: line 1: no class-wide field 'QaProbe.nope'"},
        {"set QaProbe.bumps 2.5", "error: line 1: bad number '2.5' (a whole number is needed)"},
        {"set QaProbe.flag 2", "error: line 1: bad value '2' for a boolean (0, 1, true or false)"},
        {"store set-int k x", "error: line 1: bad number 'x' (a whole number is needed)"},
        {"store set-int k 9999999999", "error: line 1: bad number '9999999999' (outside 32 bits)"},
        {"store wipe", "error: line 1: usage: store set-int KEY V | store set-float KEY V | store clear"},
        {"ad ready maybe", "error: line 1: usage: ad ready on|off | ad next finished|skipped|failed"},
        {"setting relaxed yes", "error: line 1: usage: setting aim_assist|relaxed on|off"},
        {"setting sound_volume on",
         "error: line 1: no setting 'sound_volume' that changes how the game plays (aim_assist, relaxed)"},
        {"print", "error: line 1: usage: print EXPR"},
        {"print QaProbe.nope", "error: line 1: no class-wide field 'QaProbe.nope'"},
        {"print field QaProbe.nope", "error: line 1: QaProbe has no field 'nope'"},
        {"print field Nope.x", "error: line 1: no component class 'Nope'"},
        {"print field QaProbe", "error: line 1: 'QaProbe' is not Component.field"},
        {"print count", "error: line 1: expected count Component"},
        {"print wibble", "error: line 1: unknown expression 'wibble'"},
        {"print store int", "error: line 1: expected store int KEY or store float KEY"},
        {"print ui QaProbe.Bump shiny", "error: line 1: expected ui Class.Action interactable|visible"},
        {"print logcount \"open", "error: line 1: unterminated quote"},
        {"print anim QaProbe run", "error: line 1: 'Zone' has no Animator"},
        {"print plays QaProbe.label", "error: line 1: QaProbe.label holds no audio clip"},
        {"print text QaProbe.label", "error: line 1: QaProbe.label is not an object or component reference"},
        {"print text QaProbe.bar", "error: line 1: QaProbe.bar holds 'Bar', which has no Text"},
        {"expect QaProbe.bumps", "error: line 1: usage: expect EXPR OP VALUE (OP one of == != < <= > >= ~=)"},
        {"expect QaProbe.bumps ==", "error: line 1: expect needs a value after =="},
        {"tap QaProbe.Beep", "error: line 1: the button 'Hud/Locked' bound to QaProbe.Beep is not interactable"},
        {"tap QaProbe.Secret", "error: line 1: the button 'Hud/Panel/Secret' bound to QaProbe.Secret is hidden"},
        {"tap QaProbe.Loose", "error: line 1: the button 'Loose' bound to QaProbe.Loose is hidden"},
        {"tap QaProbe.Idle", "error: line 1: no button runs QaProbe.Idle on click"},
        {"tap QaProbe.Nope", "error: line 1: QaProbe has no action 'Nope'"},
        {"tap Nope.Bump", "error: line 1: no component class 'Nope'"},
        {"tap Bump", "error: line 1: 'Bump' is not Class.Action"},
        {"hold QaProbe.Bump", "error: line 1: no button runs QaProbe.Bump on press"},
        {"release QaProbe.Up", "error: line 1: no held button runs QaProbe.Up"},
        {"call QaProbe.Nope", "error: line 1: QaProbe has no action 'Nope'"},
        {"goto Nope", "error: line 1: no component class 'Nope'"},
        {"goto", "error: line 1: usage: goto Component | goto start"},
        {"touch QaProbe", "error: line 1: usage: touch Component TAG"},
        {"scene Nope", "error: line 1: cannot load scene 'Nope': no scene file "},
        {"dump now", "error: line 1: usage: dump"},
    };
    // Every row gets its own session, so a row cannot affect the next one.
    for (const Case& c : cases) {
        std::string out = play(c.script);
        EXPECT_THAT(out, HasSubstr(c.error)) << "script: " << c.script;
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2) << "one error line, then the summary: " << out;
        // The count before "failed" is left open because it depends on the row: a broken expect
        // counts as a failure, while a broken command leaves it at 0. The status is 1 in both
        // cases.
        EXPECT_THAT(out, EndsWith(" failed\n"));
        EXPECT_EQ(status, 1) << c.script;
    }
}

TEST_F(RunnerTest, ErrorsWithoutAPlayerOrAScript) {
    // Each command reports its own error and the script goes on to the next line, so one missing
    // player gives three messages.
    std::string out = play("goto QaProbe\nteleport 0 0 0\ngoto start\n", "Empty");
    EXPECT_EQ(out, "error: line 1: no player in the scene (no object tagged Player)\n"
                   "error: line 2: no player in the scene (no object tagged Player)\n"
                   "error: line 3: no player in the scene (no object tagged Player)\n"
                   "0 passed, 0 failed\n");
    std::string first = play("");
    expectClean(first, status, 0);
    std::ostringstream sink;
    cw::ScriptRunner r(*session, sink);
    // The file cannot be opened, so no line has been read and the error carries the number 0.
    // runFile returns false, and finish() still prints a summary with no failures although the
    // exit status is 1.
    EXPECT_FALSE(r.runFile("/nonexistent/folder/script.qa"));
    r.finish();
    EXPECT_EQ(sink.str(), "error: line 0: cannot read script '/nonexistent/folder/script.qa': "
                          "No such file or directory\n0 passed, 0 failed\n");
    EXPECT_EQ(r.exitStatus(), 1);
}

TEST_F(RunnerTest, AFailingExpectIsCountedAndMakesTheStatusNonZero) {
    std::string out = play(R"(expect QaProbe.bumps == 1
expect QaProbe.level < 0.5
expect scene == Probe
expect field QaProbe.nope == 1
jump
tap QaProbe.Bump
expect QaProbe.bumps == 1
)");
    EXPECT_EQ(out, "FAIL line 1: QaProbe.bumps == 1 (got 0)\n"
                   "FAIL line 2: QaProbe.level < 0.5 (got 0.5)\n"
                   "error: line 4: QaProbe has no field 'nope'\n"
                   "error: line 5: unknown command 'jump'\n"
                   "2 passed, 3 failed\n");
    EXPECT_EQ(status, 1);
    // Every play() uses a new runner, so the earlier failures do not carry over into this status.
    play("expect scene == Probe\n");
    EXPECT_EQ(status, 0);
}

// --- dumps and determinism --------------------------------------------------------------------

TEST_F(RunnerTest, DumpIsOneSortedJsonLine) {
    std::string out = play("tap QaProbe.Bump\nset QaProbe.level 0.1\nframes 2\ndump\n");
    ASSERT_THAT(out, EndsWith("\n0 passed, 0 failed\n"));
    // The commands before dump print nothing, so the first line of the output is the dump itself.
    std::string line = out.substr(0, out.find('\n'));
    nlohmann::json j = nlohmann::json::parse(line);
    EXPECT_EQ(j["scene"], "Probe");
    EXPECT_EQ(j["frame"], 2);
    EXPECT_NEAR(j["time"].get<double>(), 2.0 / 60, 1e-6);
    EXPECT_EQ(j["log"], nlohmann::json::array({"bump zone"}));
    EXPECT_EQ(j["fields"]["QaProbe.bumps"], 1);
    EXPECT_EQ(j["fields"]["QaProbe.flag"], 0);
    // Checked on the raw text, since parsing would hide the spelling. The float 0.1 widened to a
    // double would print as 0.10000000149011612.
    EXPECT_THAT(line, HasSubstr("\"QaProbe.level\":0.1,")) << "the float's own shortest text";
    EXPECT_TRUE(j["fields"].contains("PlayerController.healthCount")) << "the game's own fields too";
    // The key order must also be read from the text, because the parsed object sorts its keys
    // whatever their order was.
    EXPECT_LT(line.find("\"fields\""), line.find("\"frame\""));
    EXPECT_LT(line.find("\"log\""), line.find("\"scene\""));
}

TEST_F(RunnerTest, TheSameScriptSeedAndStoreGiveTheSameDump) {
    // Mixes random draws, movement, contacts and elapsed time, so that a difference in one of them
    // can show in the dump. Two rolls are made because the second also depends on how far the
    // generator has advanced.
    const char* script = R"(
frames 2
tap QaProbe.Roll
goto QaNode
frames 3
touch QaNode Weapon
tap QaProbe.Roll
seconds 0.5
dump
)";
    std::string a = play(script);
    std::string b = play(script);
    expectClean(a, status, 0);
    EXPECT_EQ(a, b);
    // A new store comes with these options as well, but the first run pair already matched across
    // different stores, so the change in the dump comes from the seed.
    cw::AppOptions other = options();
    other.seed = 2;
    EXPECT_NE(play(script, other), a) << "the seed reaches the game's randomness";
}

TEST(ScriptText, ComparesAsNumbersWhenBothSidesAreNumbers) {
    using cw::qa::CompareOp;
    // "10" is greater than "9" as a number, but against "9x" both sides are compared as text,
    // where "1" sorts before "9". true and false count as 1 and 0. ~= accepts a difference of
    // 0.0001 but not 0.0002, and on text it needs an exact match. "nan" equals itself only because
    // it is treated as text.
    struct Case {
        const char* got;
        CompareOp op;
        const char* want;
        bool result;
    } cases[] = {
        {"3", CompareOp::Eq, "3.0", true},      {"10", CompareOp::Gt, "9", true},
        {"abc", CompareOp::Lt, "abd", true},    {"10", CompareOp::Gt, "9x", false},
        {"0.98", CompareOp::Near, "0.98005", true}, {"1", CompareOp::Near, "1.0002", false},
        {"1", CompareOp::Near, "1.0001", true}, {"1", CompareOp::Eq, "true", true},
        {"0", CompareOp::Eq, "false", true},    {"Light", CompareOp::Eq, "Light", true},
        {"Light", CompareOp::Near, "light", false}, {"", CompareOp::Eq, "", true},
        {"-2", CompareOp::Le, "-2", true},      {"1e-05", CompareOp::Lt, "0.0001", true},
        {"2", CompareOp::Ne, "2", false},       {"nan", CompareOp::Eq, "nan", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cw::qa::compareValues(c.got, c.op, c.want), c.result)
            << c.got << " op " << int(c.op) << " " << c.want;
}

TEST(ScriptText, EscapedBytesAreOnlyThoseATerminalWouldActOn) {
    // std::string fields carry an explicit length, which the row with an embedded zero byte needs:
    // a plain C string would end after "a". Well-formed UTF-8, backslashes and quotes come through
    // unchanged.
    struct Case {
        std::string in, out;
    } cases[] = {
        {"plain words 1.5 \\ \"q\"", "plain words 1.5 \\ \"q\""},
        {"caf\xc3\xa9 \xe2\x86\x92 \xf0\x9f\x8c\xb4", "caf\xc3\xa9 \xe2\x86\x92 \xf0\x9f\x8c\xb4"}, // é → 🌴
        {std::string("a\0b", 3), "a\\x00b"},
        {"\x1b[2J\r\t\x7f", "\\x1b[2J\\x0d\\x09\\x7f"},
        {"\x80 \xff", "\\x80 \\xff"},                 // a lone continuation byte, never UTF-8
        {"\xc0\xaf \xe0\x80\xaf", "\\xc0\\xaf \\xe0\\x80\\xaf"}, // overlong '/'
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},             // a surrogate half
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},     // past U+10FFFF
        {"\xe2\x86", "\\xe2\\x86"},                     // cut short at the end
    };
    // Malformed input is escaped byte by byte, so the two-byte overlong form gives two escapes and
    // the blank after it stays as it is.
    for (const Case& c : cases) EXPECT_EQ(cw::qa::escapeBytes(c.in), c.out) << c.out;
}

TEST(ScriptText, TokensKeepQuotedBlanks) {
    // Runs of blanks, also at the ends, produce no empty tokens, which leaves five. The quoted
    // part stays one token with its inner quotes unescaped, and the quoted flag records that it
    // was quoted.
    auto t = cw::qa::tokenize(R"(  expect logcount "a \"b\" c" ==  2 )");
    ASSERT_EQ(t.size(), 5u);
    EXPECT_EQ(t[2].text, "a \"b\" c");
    EXPECT_TRUE(t[2].quoted);
    EXPECT_EQ(t[4].text, "2");
    // Parsing must use up the whole text, so a trailing letter rejects it, and infinity is
    // refused. parseInteger is stricter about form than value: "3.0" fails although it equals 3.
    EXPECT_FALSE(cw::qa::parseNumber("1.5x"));
    EXPECT_FALSE(cw::qa::parseNumber("inf"));
    EXPECT_EQ(cw::qa::parseNumber("+2"), 2.0);
    EXPECT_FALSE(cw::qa::parseInteger("3.0"));
}

} // namespace
} // namespace qa_test
