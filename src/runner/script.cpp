// script.cpp — the runner's commands: frames, input, buttons, moving the player,
// writing state, adverts, and the expect / print / dump queries.
//
//   ScriptRunner::findCommand   the table: one row per command (usage, word
//                               counts, handler, whether a record keeps it)
//   ScriptRunner::execute       one line: its row's checks, then its handler
//   ScriptRunner::*Command      the handlers, one per command
#include "runner/script.h"

#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "runner/dump.h"
#include "runner/expressions.h"
#include "runner/monkey.h"
#include "runner/placement.h"
#include "runner/record.h"
#include "runner/scene_query.h"
#include "runner/session.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>

namespace cw {

using namespace qa;

namespace {

// Carries out the runner's commands against a game session. A line is trimmed, split into tokens
// and passed to execute, which finds its row in the command table, checks the word count, calls
// the handler and then records the line if the row asks for it. Handlers report trouble by
// throwing through fail; runLine turns that into a counted error line, while perform hands the
// reason back to its caller. Game time moves through frameOnce, which also lets go of tapped keys.
// The expect handler keeps the pass and fail counts that finish prints.
void usage(const std::vector<Token>& w, size_t minWords, size_t maxWords, const char* form) {
    if (w.size() < minWords || w.size() > maxWords) fail(std::string("usage: ") + form);
}

// Narrows a script number to the game's float. 1e39 is a finite double but lies past the float
// maximum of about 3.4e38, so it is refused here instead of reaching the cast; fabs covers the
// negative side as well.
float floatArg(const Token& t) {
    double v = numberArg(t.text);
    if (std::fabs(v) > double(std::numeric_limits<float>::max())) fail("bad number '" + t.text + "'");
    return float(v);
}

// A number is tried first, so "7" means key code 7 and not the character '7'. A whole number too
// large for 64 bits does not parse, falls through the other forms and ends in the last message.
int keyCode(const std::string& k) {
    if (auto n = parseInteger(k)) {
        if (*n < 0 || *n >= Input::kKeys) fail("key code " + k + " is outside 0.." + std::to_string(Input::kKeys - 1));
        return int(*n);
    }
    // Both cases of a letter give the lower-case code: "W" and "w" are 119. The uint8_t cast
    // matters because isalpha and tolower are undefined for negative char values.
    if (k.size() == 1 && std::isalpha(uint8_t(k[0]))) return std::tolower(uint8_t(k[0]));
    if (k == "Escape") return key::Escape;
    if (k == "Space") return key::Space;
    fail("bad key code '" + k + "' (a number, a letter, Escape or Space)");
}

// Cuts at the first dot, so "Door.Open" becomes "Door" and "Open". checkAction runs before the cut
// and gets the dotted name whole.
std::pair<std::string, std::string> splitAction(const std::string& dotted) {
    checkAction(dotted);
    size_t dot = dotted.find('.');
    return {dotted.substr(0, dot), dotted.substr(dot + 1)};
}

} // namespace

// Keeps references to both arguments, so the session and the stream must outlive the runner.
ScriptRunner::ScriptRunner(GameSession& session, std::ostream& out) : s_(session), out_(out) {}

// Each call raises errors_, and a single one is enough to make exitStatus 1 even when every expect
// passed.
void ScriptRunner::error(int line, const std::string& why) {
    ++errors_;
    // The reason may quote the line, and the line may be any bytes at all.
    out_ << "error: line " << line << ": " << escapeBytes(why) << "\n";
    // Flushed at once, so the message is already out if a later line stops the process.
    out_.flush();
}

void ScriptRunner::runLine(std::string_view line, int lineNumber) {
    // Remembered for expectCommand, whose FAIL message needs the line number but is not handed it.
    line_ = lineNumber;
    std::string text = trim(line);
    // A # starts a comment only as the first character after trimming; further along it is an
    // ordinary part of the command.
    if (text.empty() || text[0] == '#') return;
    try {
        std::vector<Token> words = tokenize(text);
        // The tokens' begin and end are offsets into text, and the handlers for print and expect
        // cut pieces out of it by them. The string passed along must therefore be the one that was
        // tokenized.
        execute(words, text);
    } catch (const ScriptError& e) {
        error(lineNumber, e.message);
    } catch (const std::exception& e) {
        // A fault below the runner is reported on its line, never a crash.
        error(lineNumber, std::string("internal error: ") + e.what());
    }
}

// Follows the same path as runLine but leaves errors_ and line_ alone. An expect that fails inside
// it would still count in failed_ and carry the number of the script line being played. Blank
// lines and comments count as success, and why may be null when the reason is not wanted.
bool ScriptRunner::perform(std::string_view line, std::string* why) {
    std::string text = trim(line);
    if (text.empty() || text[0] == '#') return true;
    try {
        std::vector<Token> words = tokenize(text);
        execute(words, text);
        return true;
    } catch (const ScriptError& e) {
        if (why) *why = e.message;
    } catch (const std::exception& e) {
        if (why) *why = std::string("internal error: ") + e.what();
    }
    return false;
}

void ScriptRunner::run(std::istream& in) {
    std::string line;
    int n = 0;
    while (std::getline(in, line)) runLine(line, ++n);
}

bool ScriptRunner::runFile(const std::string& path) {
    if (path == "-") {
        // Standard input skips the checks below: an empty stream plays nothing and still returns
        // true.
        run(std::cin);
        return true;
    }
    std::error_code ec;
    // Tested before opening because on some platforms a folder opens as a stream and only fails
    // when read. With the error_code overload a missing path does not throw; it gives false here
    // and is reported by the open below.
    if (std::filesystem::is_directory(path, ec)) {
        error(0, "cannot read script '" + path + "': it is a folder, not a script");
        return false;
    }
    // Binary mode hands the bytes over unchanged; the carriage return of a CRLF line is removed
    // later by trim.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error(0, "cannot read script '" + path + "': " + std::strerror(errno));
        return false;
    }
    // A script that says nothing would pass having tested nothing.
    if (in.peek() == std::ifstream::traits_type::eof()) {
        error(0, "script '" + path + "' is empty");
        return false;
    }
    // The peek above consumed nothing, so the first line is still there to be read.
    run(in);
    return true;
}

// Counts expects only. A script with three good expects and one bad command prints "3 passed, 0
// failed" and yet has exit status 1.
void ScriptRunner::finish() {
    out_ << passed_ << " passed, " << failed_ << " failed\n";
    out_.flush();
}

// --- frames -----------------------------------------------------------------------

void ScriptRunner::frameOnce(float dt) {
    // The frame must come before the releases: a key let go first would never be seen as down by
    // the frame its tap was meant for.
    s_.frame(dt);
    // `key tap`: the frame just run saw the press; the next one sees the release.
    for (int code : tapReleases_) s_.world().input().release(code);
    // Emptied so that each tap is released once; otherwise a later `key down` of the same code
    // would be undone after its first frame.
    tapReleases_.clear();
}

void ScriptRunner::runFrames(int64_t n) { runFrames(n, s_.dt()); }

// Goes through frameOnce for each frame, so pending taps end after the first of them. With n at 0
// no frame runs and the taps stay pending.
void ScriptRunner::runFrames(int64_t n, float dt) {
    for (int64_t i = 0; i < n; ++i) frameOnce(dt);
}

// --- the commands -------------------------------------------------------------------

struct ScriptRunner::Command {
    std::string_view name;
    // Printed after "usage: " when the line has fewer or more words than the
    // row allows; nullptr where the handler tells its own forms apart.
    const char* form;
    // Both counts include the command word itself: `joystick H V` has 3.
    size_t minWords, maxWords;
    // The line is passed besides the words because print and expect need its original spacing and
    // quotes.
    void (ScriptRunner::*run)(const Words&, std::string_view line);
    // Frames reach an input record from the session itself, queries change
    // nothing, and the monkey's and walkto's own moves are recorded one by one.
    bool recorded = true;
};

const ScriptRunner::Command* ScriptRunner::findCommand(std::string_view name) {
    // Stands for no upper limit. The rows with a null form also use it, though execute skips the
    // count check for those altogether.
    constexpr size_t kAny = std::numeric_limits<size_t>::max();
    using S = ScriptRunner;
    // Static, so the row pointers that findCommand returns stay valid for the whole run. A row
    // that leaves out its last value is recorded, which is the default of that field; a new
    // command that only queries, or whose effects are recorded by other means, has to say false.
    static const Command kCommands[] = {
        {"frames", "frames N [dt SECONDS]", 2, 4, &S::framesCommand, false},
        {"seconds", "seconds S", 2, 2, &S::secondsCommand, false},
        {"tap", "tap Class.Action", 2, 2, &S::tapCommand},
        {"hold", "hold Class.Action", 2, 2, &S::holdCommand},
        {"release", "release Class.Action", 2, 2, &S::releaseCommand},
        {"call", "call Class.Action", 2, 2, &S::callCommand},
        {"background", "background", 1, 1, &S::backgroundCommand},
        {"joystick", "joystick H V", 3, 3, &S::joystickCommand},
        {"key", "key down|up|tap CODE", 3, 3, &S::keyCommand},
        {"goto", "goto Component | goto start", 2, 2, &S::gotoCommand},
        {"walkto", "walkto Component[.field] [SECONDS] | walkto start [SECONDS]", 2, 3,
         &S::walkCommand, false},
        {"teleport", "teleport X Y Z [YAW]", 4, 5, &S::teleportCommand},
        {"shift", "shift DX DY DZ [DYAW]", 4, 5, &S::shiftCommand},
        {"set", "set Owner.field VALUE", 3, 3, &S::setCommand},
        {"setting", "setting aim_assist|relaxed on|off", 3, 3, &S::settingCommand},
        {"store", nullptr, 0, kAny, &S::storeCommand},
        {"ad", "ad ready on|off | ad next finished|skipped|failed", 3, 3, &S::adCommand},
        {"print", "print EXPR", 2, kAny, &S::printCommand, false},
        {"expect", nullptr, 0, kAny, &S::expectCommand, false},
        {"dump", "dump", 1, 1, &S::dumpCommand, false},
        {"touch", "touch Component TAG", 3, 3, &S::touchCommand},
        {"monkey", "monkey SECONDS [SEED]", 2, 3, &S::monkeyCommand, false},
        {"scene", "scene NAME", 2, 2, &S::sceneCommand},
    };
    for (const Command& c : kCommands)
        if (c.name == name) return &c;
    // Null tells execute that the command is unknown. The handlers that look up their own row for
    // its usage text use the result without a test, so the names "setting" and "ad" must stay in
    // the table.
    return nullptr;
}

// Needs at least one word. Both callers ensure it by returning early on blank text, since any
// other text gives at least one token or throws.
void ScriptRunner::execute(const Words& w, std::string_view line) {
    const std::string& name = w[0].text;
    // A quoted first word is text, not a command: `"tap" X.Y` is refused even though tap exists.
    if (w[0].quoted) fail("unknown command \"" + name + "\"");
    const Command* c = findCommand(name);
    if (!c) fail("unknown command '" + name + "'");
    if (c->form && (w.size() < c->minWords || w.size() > c->maxWords))
        fail(std::string("usage: ") + c->form);
    (this->*c->run)(w, line);
    // Reached only when the handler returned normally, so a command that threw is not recorded,
    // even if it had already changed something.
    if (c->recorded) record(line);
}

void ScriptRunner::record(std::string_view line) {
    // A session without a recorder gives null here and the line is simply not kept.
    if (InputRecorder* r = s_.recorder()) r->command(line);
}

void ScriptRunner::framesCommand(const Words& w, std::string_view) {
    // The row's range of 2 to 4 words lets through `frames 5 dt` and `frames 5 x 0.02`; both are
    // turned away here. The valid forms have exactly 2 or 4 words.
    if (w.size() == 3 || (w.size() == 4 && w[2].text != "dt")) fail("usage: frames N [dt SECONDS]");
    int64_t n = integerArg(w[1].text);
    if (n < 0) fail("bad number '" + w[1].text + "' (frames cannot be negative)");
    float dt = s_.dt();
    if (w.size() == 4) {
        dt = floatArg(w[3]);
        // Both ends of the range are allowed.
        if (!(dt >= kShortestFrame && dt <= kLongestFrame))
            fail("bad frame time '" + w[3].text + "' (" + frameTimeRange() + ")");
    }
    runFrames(n, dt);
}

void ScriptRunner::secondsCommand(const Words& w, std::string_view) {
    World& world = s_.world();
    double secs = numberArg(w[1].text);
    if (secs < 0) fail("bad number '" + w[1].text + "' (seconds cannot be negative)");
    // The small allowance absorbs rounding in the summed frame times. From time 2, `seconds 0.5`
    // aims at 2.499999, so a clock that has reached 2.4999998 is done and no extra frame runs.
    // `seconds 0` puts the end just before the present and runs nothing.
    double end = world.time() + secs - 1e-6;
    int still = 0;
    while (world.time() < end) {
        double before = world.time();
        frameOnce(s_.dt());
        // A paused world (an advert waiting for a player) would never get there.
        still = world.time() > before ? 0 : still + 1;
        // Counts consecutive frames without progress, and any advance of the clock resets it. The
        // 1001st such frame ends the command, so a short pause is waited out.
        if (still > 1000) fail("game time stands still (the game is paused)");
    }
}

void ScriptRunner::tapCommand(const Words& w, std::string_view) {
    Button& b = usableButton(s_, w[1].text, ButtonSlot::Click);
    if (!b.click()) fail("the object that runs " + w[1].text + " is gone");
}

void ScriptRunner::holdCommand(const Words& w, std::string_view) {
    // Leaves the button pressed. The matching `release` finds it again by that state, not by any
    // reference kept here.
    usableButton(s_, w[1].text, ButtonSlot::Press).press();
}

// Searches by pressed state, not through usableButton as hold does. A button matches if the action
// is bound to its Release slot or its Press slot, so the name given to `hold` also works here when
// the button has something else, or nothing, bound to release.
void ScriptRunner::releaseCommand(const Words& w, std::string_view) {
    checkAction(w[1].text);
    Button* held = nullptr;
    s_.world().forEachObject([&](GameObject& o) {
        // The walk over the objects goes on after a match, so the !held test is what keeps the
        // first button found.
        for (auto& c : o.components())
            if (auto* b = dynamic_cast<Button*>(c.get());
                b && !held && b->pressed() &&
                (boundTo(*b, ButtonSlot::Release, w[1].text) ||
                 boundTo(*b, ButtonSlot::Press, w[1].text)))
                held = b;
    });
    if (!held) fail("no held button runs " + w[1].text);
    held->release();
}

void ScriptRunner::callCommand(const Words& w, std::string_view) {
    // The action name is checked here, before the class is resolved and the action is looked up on
    // it.
    auto [cls, act] = splitAction(w[1].text);
    const TypeInfo& type = componentType(cls);
    Carrier c = nearestCarrier(s_, type, false);
    type.action(act)->invoke(*c.component);
}

void ScriptRunner::backgroundCommand(const Words&, std::string_view) {
    (void)s_.enterBackground();
}

void ScriptRunner::joystickCommand(const Words& w, std::string_view) {
    // Both numbers are read before either axis is written, so a bad V leaves H as it was.
    float h = floatArg(w[1]), v = floatArg(w[2]);
    s_.world().input().joystickH = h;
    s_.world().input().joystickV = v;
}

void ScriptRunner::keyCommand(const Words& w, std::string_view) {
    // The code is read before the verb is looked at, so a bad key is reported first and no key has
    // been touched by then.
    int code = keyCode(w[2].text);
    Input& in = s_.world().input();
    if (w[1].text == "down") {
        in.press(code);
    } else if (w[1].text == "up") {
        in.release(code);
    } else if (w[1].text == "tap") {
        in.press(code);
        // Only queued: the key stays down until frameOnce has run a frame, whichever command
        // causes that frame.
        tapReleases_.push_back(code);
    } else {
        fail("usage: key down|up|tap CODE");
    }
}

void ScriptRunner::setCommand(const Words& w, std::string_view) {
    const StaticField* f = Registry::global().findStatic(w[1].text);
    if (!f) fail("no class-wide field '" + w[1].text + "'");
    const std::string& v = w[2].text;
    // Every kind of field is written through one double, which holds any 32-bit integer exactly.
    double value = 0;
    // Accepted for fields of any kind: `true` writes 1 to an Int or Float field too.
    if (v == "true" || v == "false") {
        value = v == "true" ? 1 : 0;
    } else if (f->kind == FieldKind::Int) {
        int64_t i = integerArg(v);
        if (i < INT32_MIN || i > INT32_MAX) fail("bad number '" + v + "' (outside 32 bits)");
        value = double(i);
    } else if (f->kind == FieldKind::Float) {
        value = floatArg(w[2]); // 1e308 would be infinity in the game's float
    } else {
        value = numberArg(v);
    }
    // Checked on the value, not the spelling, so "1.0" is as good as "true" for a boolean while 2
    // is refused.
    if (f->kind == FieldKind::Bool && value != 0 && value != 1)
        fail("bad value '" + v + "' for a boolean (0, 1, true or false)");
    f->write(value);
}

void ScriptRunner::storeCommand(const Words& w, std::string_view) {
    static constexpr const char* kForm =
        "store set-int KEY V | store set-float KEY V | store clear";
    // The one form with two words, handled before the count check that the two set forms share.
    if (w.size() == 2 && w[1].text == "clear") {
        s_.store().clearAll();
        return;
    }
    // The table row has no form, so execute checks nothing for this command. This call makes w[2]
    // and w[3] exist for the code below.
    usage(w, 4, 4, kForm);
    const std::string& k = w[2].text;
    if (w[1].text == "set-int") {
        int64_t v = integerArg(w[3].text);
        if (v < INT32_MIN || v > INT32_MAX) fail("bad number '" + w[3].text + "' (outside 32 bits)");
        s_.store().setInt(k, int32_t(v));
    } else if (w[1].text == "set-float") {
        s_.store().setFloat(k, floatArg(w[3]));
    } else {
        fail(std::string("usage: ") + kForm);
    }
}

void ScriptRunner::settingCommand(const Words& w, std::string_view) {
    const std::string& value = w[2].text;
    if (value != "on" && value != "off")
        fail(std::string("usage: ") + findCommand("setting")->form);
    for (const GameSwitch& g : kGameSwitches) {
        if (w[1].text != g.name) continue;
        // For this run only: the player's own file is never written by a script.
        PlayerPrefs p = s_.prefs().get();
        // The member pointer from the table picks the field, so a new switch in kGameSwitches
        // needs no code here, only its name in the message below.
        p.*g.member = value == "on";
        s_.prefs().setForRun(p);
        return;
    }
    fail("no setting '" + w[1].text + "' that changes how the game plays (aim_assist, relaxed)");
}

void ScriptRunner::adCommand(const Words& w, std::string_view) {
    const std::string& a = w[1].text;
    const std::string& b = w[2].text;
    if (a == "ready" && (b == "on" || b == "off")) {
        s_.ads().setReady(b == "on");
    } else if (a == "next" && b == "finished") {
        s_.ads().setNextResult(ShowResult::Finished);
    } else if (a == "next" && b == "skipped") {
        s_.ads().setNextResult(ShowResult::Skipped);
    } else if (a == "next" && b == "failed") {
        s_.ads().setNextResult(ShowResult::Failed);
    } else {
        // Also catches mixed pairs such as `ad ready finished`, where each word is known but the
        // two do not go together.
        fail(std::string("usage: ") + findCommand("ad")->form);
    }
}

void ScriptRunner::dumpCommand(const Words&, std::string_view) {
    out_ << dumpLine(s_) << "\n";
    out_.flush();
}

void ScriptRunner::monkeyCommand(const Words& w, std::string_view) {
    double secs = numberArg(w[1].text);
    if (secs < 0) fail("bad number '" + w[1].text + "' (seconds cannot be negative)");
    // Without a seed the run uses 1, a fixed value and not a random one.
    int64_t seed = w.size() == 3 ? integerArg(w[2].text) : 1;
    // An out-of-range seed can only have come from a third word, so w[2] exists whenever this
    // message is built.
    if (seed < 0 || seed > int64_t(UINT32_MAX)) fail("bad seed '" + w[2].text + "'");
    // The runner passes itself because the monkey issues its moves through perform, where each is
    // recorded on its own.
    MonkeyReport r = playMonkey(*this, s_, secs, uint32_t(seed));
    out_ << monkeyLine(r) << "\n";
    out_.flush();
}

void ScriptRunner::sceneCommand(const Words& w, std::string_view) {
    std::string err;
    // Asks the assets for the scene first, so a name that cannot be loaded is reported with its
    // reason before loadScene touches the world.
    if (!s_.assets().scene(w[1].text, &err)) fail("cannot load scene '" + w[1].text + "': " + err);
    s_.world().loadScene(w[1].text);
}

// --- queries ------------------------------------------------------------------------

void ScriptRunner::printCommand(const Words& w, std::string_view line) {
    std::vector<Token> expr(w.begin() + 1, w.end());
    // Evaluated before anything is written, so a failing expression leaves no half-printed line.
    std::string value = evaluate(s_, expr);
    // Echoes the expression from the first word after the command, just as it was typed, quotes
    // and inner spacing included.
    out_ << trim(line.substr(w[1].begin)) << " = " << value << "\n";
    out_.flush();
}

void ScriptRunner::expectCommand(const Words& w, std::string_view line) {
    size_t op = 0;
    std::optional<CompareOp> cmp;
    // The search starts at word 2 so that at least one word is left for the expression, and the
    // first unquoted operator wins. In `expect a == b` the operator is word 2; a quoted "==" is
    // treated as text and passed over.
    for (size_t i = 2; i < w.size() && !cmp; ++i)
        if (!w[i].quoted && (cmp = parseCompareOp(w[i].text))) op = i;
    if (w.size() < 2 || !cmp) fail("usage: expect EXPR OP VALUE (OP one of == != < <= > >= ~=)");
    // The wanted value is the rest of the raw line, so it may hold several words with their
    // spacing intact.
    std::string want = trim(line.substr(w[op].end));
    if (want.empty()) fail("expect needs a value after " + w[op].text);
    // A value that is one quoted token is compared without its quotes and with its escapes
    // resolved. With more words after the operator the quotes stay part of the value.
    if (op + 2 == w.size() && w[op + 1].quoted) want = w[op + 1].text;
    std::string body = trim(line.substr(w[1].begin));
    std::vector<Token> expr(w.begin() + 1, w.begin() + long(op));
    // Counted before evaluation, so a hash check that fails or cannot be read still counts as one
    // made.
    if (expr.size() == 1 && !expr[0].quoted && expr[0].text == "hash") ++hashChecks_;
    std::string got;
    try {
        got = evaluate(s_, expr);
    } catch (const ScriptError&) {
        ++failed_; // an expect that cannot be read did not pass
        // Rethrown so that runLine reports the reason as well; such a line adds one to both
        // failed_ and errors_.
        throw;
    }
    if (compareValues(got, *cmp, want)) {
        ++passed_;
        return;
    }
    ++failed_;
    // A false comparison is not thrown as an error: it adds to failed_ only, and the script goes
    // on with the next line.
    out_ << "FAIL line " << line_ << ": " << escapeBytes(body) << " (got " << escapeBytes(got)
         << ")\n";
    out_.flush();
}

// --- moving the player ------------------------------------------------------------------

GameObject& ScriptRunner::requirePlayer() {
    GameObject* p = s_.player();
    if (!p) fail("no player in the scene (no object tagged Player)");
    return *p;
}

void ScriptRunner::teleportCommand(const Words& w, std::string_view) {
    movePlayer(w, false);
}

void ScriptRunner::shiftCommand(const Words& w, std::string_view) {
    movePlayer(w, true);
}

void ScriptRunner::movePlayer(const Words& w, bool relative) {
    // All numbers are read before the player is looked up or moved, so a bad one leaves the pose
    // untouched.
    Vec3 v{floatArg(w[1]), floatArg(w[2]), floatArg(w[3])};
    std::optional<float> yaw;
    if (w.size() == 5) yaw = floatArg(w[4]);
    GameObject& p = requirePlayer();
    if (relative) {
        Quat rot = p.rotation();
        // The new turn multiplies from the left, which makes it a turn about the world's vertical
        // axis whatever tilt the player has. Normalizing keeps rounding from building up over
        // repeated shifts.
        if (yaw) rot = (Quat::euler(0, *yaw, 0) * rot).normalized();
        // The offset is added along the world's axes; the player's facing does not rotate it.
        setPlayerPose(p, p.position() + v, rot);
    } else {
        // A given yaw replaces the whole rotation, pitch and roll included. Without one the
        // present rotation is kept.
        setPlayerPose(p, v, yaw ? Quat::euler(0, *yaw, 0) : p.rotation());
    }
}

void ScriptRunner::gotoCommand(const Words& w, std::string_view) {
    GameObject& player = requirePlayer();
    // The word `start` is taken before any component lookup, so it cannot name a component here.
    if (w[1].text != "start") return gotoThing(player, w[1].text);
    auto start = s_.playerStart();
    if (!start) fail("the scene's start of the player is not known");
    setPlayerPose(player, start->position, start->rotation);
}

// Stands the player where it can use the nearest thing of `kind`: inside its
// trigger volume for the kinds one steps into, else at swing reach facing it.
void ScriptRunner::gotoThing(GameObject& player, const std::string& kind) {
    const TypeInfo& type = componentType(kind);
    Carrier c = nearestCarrier(s_, type, true);
    // Without this the player would be asked to stand next to itself.
    if (c.object == &player) fail("the player itself carries " + type.name);
    Vec3 from = player.position();
    if (type.gotoMode == GotoMode::Inside) {
        if (Collider* vol = volumeOf(*c.object, true)) {
            placePlayer(player, insideStand(vol->worldShape(), c.object->position(), from,
                                            player.eulerAngles().y),
                        s_.world().physics());
            return;
        }
        // No trigger volume to stand in: walk up to it as to a resource node.
    }
    WorldShape shape;
    if (Collider* vol = volumeOf(*c.object, false)) {
        shape = vol->worldShape();
    } else {
        // An object without a collider is treated as a point: a sphere of radius 0 at its
        // position, so reachStand can work on a shape in either case.
        shape.kind = WorldShape::Kind::Sphere;
        shape.center = c.object->position();
        shape.radius = 0;
    }
    placePlayer(player, reachStand(shape, from, c.object->forward()), s_.world().physics());
}

// --- touch ------------------------------------------------------------------------------

Collider& ScriptRunner::touchHelper(const std::string& tag) {
    World& world = s_.world();
    // Helpers are kept by tag and remembered by id, not by pointer. An id that no longer resolves,
    // or a helper without its collider, falls through to making a new one, whose id then replaces
    // the old entry.
    if (auto it = touchHelpers_.find(tag); it != touchHelpers_.end())
        if (GameObject* h = world.get(it->second))
            if (auto* c = h->getComponent<SphereCollider>()) return *c;
    // Inactive, so it takes part in no contacts and is never drawn; it only
    // stands for "a collider tagged TAG" in the handlers it is handed to.
    GameObject* h = world.create("(runner touch " + tag + ")");
    h->tag = tag;
    h->setActive(false);
    auto* c = h->addComponent<SphereCollider>();
    c->isTrigger = true;
    c->setRadius(0.1f);
    s_.addHelper(h->id());
    touchHelpers_[tag] = h->id();
    return *c;
}

void ScriptRunner::touchCommand(const Words& w, std::string_view) {
    const TypeInfo& type = componentType(w[1].text);
    Carrier c = nearestCarrier(s_, type, true);
    // Both refusals come before the helper is made or moved, so a refused touch changes nothing.
    if (!c.component->started())
        fail(type.name + " on '" + c.object->name + "' has not started yet (run a frame first)");
    if (!c.component->enabled) fail(type.name + " on '" + c.object->name + "' is disabled");
    Collider& from = touchHelper(w[2].text);
    // Moved on each touch, since one helper serves every component touched with the same tag and
    // may still stand where the last one was.
    from.gameObject().setPosition(c.object->position());
    // A collider on the object itself, or a child collider that moves with the
    // object's body, delivers to the object as a real contact would.
    Collider* to = volumeOf(*c.object, false);
    // A collider found elsewhere counts only if its attached body is the carrier's own object.
    // Otherwise the contact would go to another object, so it is dropped and the loop below calls
    // the hooks directly.
    if (to && &to->gameObject() != c.object && to->attachedBody() != c.object) to = nullptr;
    if (to) {
        Physics::deliverEnter(*to, from);
        return;
    }
    GameObject& obj = *c.object;
    // Goes by index and reads the size again on each pass, because a handler may add components
    // while the loop runs.
    for (size_t i = 0; i < obj.components().size(); ++i) {
        Component* comp = obj.components()[i].get();
        // This path hands out the trigger hook directly, so it tests for itself that each
        // component has started and may receive hooks.
        if (comp->started() && World::hooksAllowed(*comp)) comp->onTriggerEnter(from);
    }
}

} // namespace cw
