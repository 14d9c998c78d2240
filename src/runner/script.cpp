// script.cpp — the runner's commands: frames, input, buttons, moving the player,
// writing state, adverts, and the expect / print / dump queries.
#include "runner/script.h"

#include "platform/physics.h"
#include "platform/registry.h"
#include "platform/ui.h"
#include "platform/world.h"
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

void usage(const std::vector<Token>& w, size_t minWords, size_t maxWords, const char* form) {
    if (w.size() < minWords || w.size() > maxWords) fail(std::string("usage: ") + form);
}

float floatArg(const Token& t) {
    double v = numberArg(t.text);
    if (std::fabs(v) > double(std::numeric_limits<float>::max())) fail("bad number '" + t.text + "'");
    return float(v);
}

int keyCode(const std::string& k) {
    if (auto n = parseInteger(k)) {
        if (*n < 0 || *n >= Input::kKeys) fail("key code " + k + " is outside 0.." + std::to_string(Input::kKeys - 1));
        return int(*n);
    }
    if (k.size() == 1 && std::isalpha(uint8_t(k[0]))) return std::tolower(uint8_t(k[0]));
    if (k == "Escape") return key::Escape;
    if (k == "Space") return key::Space;
    fail("bad key code '" + k + "' (a number, a letter, Escape or Space)");
}

std::pair<std::string, std::string> splitAction(const std::string& dotted) {
    checkAction(dotted);
    size_t dot = dotted.find('.');
    return {dotted.substr(0, dot), dotted.substr(dot + 1)};
}

} // namespace

ScriptRunner::ScriptRunner(GameSession& session, std::ostream& out) : s_(session), out_(out) {}

void ScriptRunner::error(int line, const std::string& why) {
    ++errors_;
    // The reason may quote the line, and the line may be any bytes at all.
    out_ << "error: line " << line << ": " << escapeBytes(why) << "\n";
    out_.flush();
}

void ScriptRunner::runLine(std::string_view line, int lineNumber) {
    line_ = lineNumber;
    std::string text = trim(line);
    if (text.empty() || text[0] == '#') return;
    try {
        std::vector<Token> words = tokenize(text);
        execute(words, text);
        record(words, text);
    } catch (const ScriptError& e) {
        error(lineNumber, e.message);
    } catch (const std::exception& e) {
        // A fault below the runner is reported on its line, never a crash.
        error(lineNumber, std::string("internal error: ") + e.what());
    }
}

bool ScriptRunner::perform(std::string_view line, std::string* why) {
    std::string text = trim(line);
    if (text.empty() || text[0] == '#') return true;
    try {
        std::vector<Token> words = tokenize(text);
        execute(words, text);
        record(words, text);
        return true;
    } catch (const ScriptError& e) {
        if (why) *why = e.message;
    } catch (const std::exception& e) {
        if (why) *why = std::string("internal error: ") + e.what();
    }
    return false;
}

void ScriptRunner::record(const std::vector<Token>& w, std::string_view line) {
    InputRecorder* r = s_.recorder();
    if (!r || w.empty() || w[0].quoted) return;
    // Frames reach the record from the session itself; queries change nothing;
    // the monkey's and walkto's own moves are recorded one by one.
    static constexpr std::string_view kNotInput[] = {"frames", "seconds", "print", "expect",
                                                     "dump", "monkey", "walkto"};
    for (std::string_view q : kNotInput)
        if (w[0].text == q) return;
    r->command(line);
}

void ScriptRunner::run(std::istream& in) {
    std::string line;
    int n = 0;
    while (std::getline(in, line)) runLine(line, ++n);
}

bool ScriptRunner::runFile(const std::string& path) {
    if (path == "-") {
        run(std::cin);
        return true;
    }
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        error(0, "cannot read script '" + path + "': it is a folder, not a script");
        return false;
    }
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
    run(in);
    return true;
}

void ScriptRunner::finish() {
    out_ << passed_ << " passed, " << failed_ << " failed\n";
    out_.flush();
}

// --- frames -----------------------------------------------------------------------

void ScriptRunner::frameOnce(float dt) {
    s_.frame(dt);
    // `key tap`: the frame just run saw the press; the next one sees the release.
    for (int code : tapReleases_) s_.world().input().release(code);
    tapReleases_.clear();
}

void ScriptRunner::runFrames(int64_t n) { runFrames(n, s_.dt()); }

void ScriptRunner::runFrames(int64_t n, float dt) {
    for (int64_t i = 0; i < n; ++i) frameOnce(dt);
}

// --- the commands -------------------------------------------------------------------

void ScriptRunner::execute(const std::vector<Token>& w, std::string_view line) {
    const std::string& cmd = w[0].text;
    World& world = s_.world();
    if (w[0].quoted) fail("unknown command \"" + cmd + "\"");
    if (cmd == "frames") {
        if (w.size() == 3 || (w.size() == 4 && w[2].text != "dt")) fail("usage: frames N [dt SECONDS]");
        usage(w, 2, 4, "frames N [dt SECONDS]");
        int64_t n = integerArg(w[1].text);
        if (n < 0) fail("bad number '" + w[1].text + "' (frames cannot be negative)");
        float dt = s_.dt();
        if (w.size() == 4) {
            dt = floatArg(w[3]);
            if (!(dt >= kShortestFrame && dt <= kLongestFrame))
                fail("bad frame time '" + w[3].text + "' (" + frameTimeRange() + ")");
        }
        runFrames(n, dt);
    } else if (cmd == "seconds") {
        usage(w, 2, 2, "seconds S");
        double secs = numberArg(w[1].text);
        if (secs < 0) fail("bad number '" + w[1].text + "' (seconds cannot be negative)");
        double end = world.time() + secs - 1e-6;
        int still = 0;
        while (world.time() < end) {
            double before = world.time();
            frameOnce(s_.dt());
            // A paused world (an advert waiting for a player) would never get there.
            still = world.time() > before ? 0 : still + 1;
            if (still > 1000) fail("game time stands still (the game is paused)");
        }
    } else if (cmd == "tap") {
        usage(w, 2, 2, "tap Class.Action");
        Button& b = usableButton(s_, w[1].text, ButtonSlot::Click);
        if (!b.click()) fail("the object that runs " + w[1].text + " is gone");
    } else if (cmd == "hold") {
        usage(w, 2, 2, "hold Class.Action");
        Button& b = usableButton(s_, w[1].text, ButtonSlot::Press);
        b.press();
    } else if (cmd == "release") {
        usage(w, 2, 2, "release Class.Action");
        checkAction(w[1].text);
        Button* held = nullptr;
        world.forEachObject([&](GameObject& o) {
            for (auto& c : o.components())
                if (auto* b = dynamic_cast<Button*>(c.get()); b && !held && b->pressed() &&
                    (boundTo(*b, ButtonSlot::Release, w[1].text) || boundTo(*b, ButtonSlot::Press, w[1].text)))
                    held = b;
        });
        if (!held) fail("no held button runs " + w[1].text);
        held->release();
    } else if (cmd == "call") {
        usage(w, 2, 2, "call Class.Action");
        auto [cls, act] = splitAction(w[1].text);
        const TypeInfo& type = componentType(cls);
        Carrier c = nearestCarrier(s_, type, false);
        type.action(act)->invoke(*c.component);
    } else if (cmd == "background") {
        usage(w, 1, 1, "background");
        (void)s_.enterBackground();
    } else if (cmd == "joystick") {
        usage(w, 3, 3, "joystick H V");
        float h = floatArg(w[1]), v = floatArg(w[2]);
        world.input().joystickH = h;
        world.input().joystickV = v;
    } else if (cmd == "key") {
        key(w);
    } else if (cmd == "goto") {
        gotoCommand(w);
    } else if (cmd == "walkto") {
        walkCommand(w);
    } else if (cmd == "teleport") {
        movePlayer(w, false);
    } else if (cmd == "shift") {
        movePlayer(w, true);
    } else if (cmd == "set") {
        usage(w, 3, 3, "set Owner.field VALUE");
        const StaticField* f = Registry::global().findStatic(w[1].text);
        if (!f) fail("no class-wide field '" + w[1].text + "'");
        const std::string& v = w[2].text;
        double value = 0;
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
        if (f->kind == FieldKind::Bool && value != 0 && value != 1)
            fail("bad value '" + v + "' for a boolean (0, 1, true or false)");
        f->write(value);
    } else if (cmd == "setting") {
        setting(w);
    } else if (cmd == "store") {
        store(w);
    } else if (cmd == "ad") {
        ad(w);
    } else if (cmd == "print") {
        print(w, line);
    } else if (cmd == "expect") {
        expect(w, line);
    } else if (cmd == "dump") {
        usage(w, 1, 1, "dump");
        out_ << dumpLine(s_) << "\n";
        out_.flush();
    } else if (cmd == "touch") {
        touch(w);
    } else if (cmd == "monkey") {
        usage(w, 2, 3, "monkey SECONDS [SEED]");
        double secs = numberArg(w[1].text);
        if (secs < 0) fail("bad number '" + w[1].text + "' (seconds cannot be negative)");
        int64_t seed = w.size() == 3 ? integerArg(w[2].text) : 1;
        if (seed < 0 || seed > int64_t(UINT32_MAX)) fail("bad seed '" + w[2].text + "'");
        MonkeyReport r = playMonkey(*this, s_, secs, uint32_t(seed));
        out_ << monkeyLine(r) << "\n";
        out_.flush();
    } else if (cmd == "scene") {
        usage(w, 2, 2, "scene NAME");
        std::string err;
        if (!s_.assets().scene(w[1].text, &err)) fail("cannot load scene '" + w[1].text + "': " + err);
        world.loadScene(w[1].text);
    } else {
        fail("unknown command '" + cmd + "'");
    }
}

void ScriptRunner::key(const std::vector<Token>& w) {
    usage(w, 3, 3, "key down|up|tap CODE");
    int code = keyCode(w[2].text);
    Input& in = s_.world().input();
    if (w[1].text == "down") {
        in.press(code);
    } else if (w[1].text == "up") {
        in.release(code);
    } else if (w[1].text == "tap") {
        in.press(code);
        tapReleases_.push_back(code);
    } else {
        fail("usage: key down|up|tap CODE");
    }
}

void ScriptRunner::store(const std::vector<Token>& w) {
    if (w.size() == 2 && w[1].text == "clear") {
        s_.store().clearAll();
        return;
    }
    usage(w, 4, 4, "store set-int KEY V | store set-float KEY V | store clear");
    const std::string& k = w[2].text;
    if (w[1].text == "set-int") {
        int64_t v = integerArg(w[3].text);
        if (v < INT32_MIN || v > INT32_MAX) fail("bad number '" + w[3].text + "' (outside 32 bits)");
        s_.store().setInt(k, int32_t(v));
    } else if (w[1].text == "set-float") {
        s_.store().setFloat(k, floatArg(w[3]));
    } else {
        fail("usage: store set-int KEY V | store set-float KEY V | store clear");
    }
}

void ScriptRunner::setting(const std::vector<Token>& w) {
    static constexpr const char* kForm = "setting aim_assist|relaxed on|off";
    usage(w, 3, 3, kForm);
    const std::string& value = w[2].text;
    if (value != "on" && value != "off") fail(std::string("usage: ") + kForm);
    for (const GameSwitch& g : kGameSwitches) {
        if (w[1].text != g.name) continue;
        // For this run only: the player's own file is never written by a script.
        PlayerPrefs p = s_.prefs().get();
        p.*g.member = value == "on";
        s_.prefs().setForRun(p);
        return;
    }
    fail("no setting '" + w[1].text + "' that changes how the game plays (aim_assist, relaxed)");
}

void ScriptRunner::ad(const std::vector<Token>& w) {
    usage(w, 3, 3, "ad ready on|off | ad next finished|skipped|failed");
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
        fail("usage: ad ready on|off | ad next finished|skipped|failed");
    }
}

// --- queries ------------------------------------------------------------------------

void ScriptRunner::print(const std::vector<Token>& w, std::string_view line) {
    if (w.size() < 2) fail("usage: print EXPR");
    std::vector<Token> expr(w.begin() + 1, w.end());
    std::string value = evaluate(s_, expr);
    out_ << trim(line.substr(w[1].begin)) << " = " << value << "\n";
    out_.flush();
}

void ScriptRunner::expect(const std::vector<Token>& w, std::string_view line) {
    size_t op = 0;
    std::optional<CompareOp> cmp;
    for (size_t i = 2; i < w.size() && !cmp; ++i)
        if (!w[i].quoted && (cmp = parseCompareOp(w[i].text))) op = i;
    if (w.size() < 2 || !cmp) fail("usage: expect EXPR OP VALUE (OP one of == != < <= > >= ~=)");
    std::string want = trim(line.substr(w[op].end));
    if (want.empty()) fail("expect needs a value after " + w[op].text);
    if (op + 2 == w.size() && w[op + 1].quoted) want = w[op + 1].text;
    std::string body = trim(line.substr(w[1].begin));
    std::vector<Token> expr(w.begin() + 1, w.begin() + long(op));
    if (expr.size() == 1 && !expr[0].quoted && expr[0].text == "hash") ++hashChecks_;
    std::string got;
    try {
        got = evaluate(s_, expr);
    } catch (const ScriptError&) {
        ++failed_; // an expect that cannot be read did not pass
        throw;
    }
    if (compareValues(got, *cmp, want)) {
        ++passed_;
        return;
    }
    ++failed_;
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

void ScriptRunner::movePlayer(const std::vector<Token>& w, bool relative) {
    usage(w, 4, 5, relative ? "shift DX DY DZ [DYAW]" : "teleport X Y Z [YAW]");
    Vec3 v{floatArg(w[1]), floatArg(w[2]), floatArg(w[3])};
    std::optional<float> yaw;
    if (w.size() == 5) yaw = floatArg(w[4]);
    GameObject& p = requirePlayer();
    if (relative) {
        Quat rot = p.rotation();
        if (yaw) rot = (Quat::euler(0, *yaw, 0) * rot).normalized();
        setPlayerPose(p, p.position() + v, rot);
    } else {
        setPlayerPose(p, v, yaw ? Quat::euler(0, *yaw, 0) : p.rotation());
    }
}

void ScriptRunner::gotoCommand(const std::vector<Token>& w) {
    usage(w, 2, 2, "goto Component | goto start");
    GameObject& player = requirePlayer();
    if (w[1].text == "start") {
        auto start = s_.playerStart();
        if (!start) fail("the scene's start of the player is not known");
        setPlayerPose(player, start->position, start->rotation);
        return;
    }
    const TypeInfo& type = componentType(w[1].text);
    Carrier c = nearestCarrier(s_, type, true);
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
        shape.kind = WorldShape::Kind::Sphere;
        shape.center = c.object->position();
        shape.radius = 0;
    }
    placePlayer(player, reachStand(shape, from, c.object->forward()), s_.world().physics());
}

// --- touch ------------------------------------------------------------------------------

Collider& ScriptRunner::touchHelper(const std::string& tag) {
    World& world = s_.world();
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

void ScriptRunner::touch(const std::vector<Token>& w) {
    usage(w, 3, 3, "touch Component TAG");
    const TypeInfo& type = componentType(w[1].text);
    Carrier c = nearestCarrier(s_, type, true);
    if (!c.component->started())
        fail(type.name + " on '" + c.object->name + "' has not started yet (run a frame first)");
    if (!c.component->enabled) fail(type.name + " on '" + c.object->name + "' is disabled");
    Collider& from = touchHelper(w[2].text);
    from.gameObject().setPosition(c.object->position());
    // A collider on the object itself, or a child collider that moves with the
    // object's body, delivers to the object as a real contact would.
    Collider* to = volumeOf(*c.object, false);
    if (to && &to->gameObject() != c.object && to->attachedBody() != c.object) to = nullptr;
    if (to) {
        Physics::deliverEnter(*to, from);
        return;
    }
    GameObject& obj = *c.object;
    for (size_t i = 0; i < obj.components().size(); ++i) {
        Component* comp = obj.components()[i].get();
        if (comp->started() && World::hooksAllowed(*comp)) comp->onTriggerEnter(from);
    }
}

} // namespace cw
