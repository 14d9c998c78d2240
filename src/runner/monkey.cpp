// monkey.cpp — the random player's moves.
#include "runner/monkey.h"

#include "engine/registry.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "runner/scene_query.h"
#include "runner/script.h"
#include "runner/session.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace cw {

namespace {

// Zones a player walks into on purpose (besides every resource node and creature).
constexpr const char* kZones[] = {"FishZone",   "WaterZone",       "BobbiesZone", "CocosZone",
                                  "TreeZoneEnter", "OnVerstackEnter", "SleepSave"};
// Plays the game with weighted random moves until a span of game time has passed. Each turn of
// playMonkey draws one kind of move, sends it as script text through ScriptRunner::perform,
// releases the holds that are due and runs a few frames. visibleButtons and gotoTargets are asked
// afresh whenever a move needs them, because the frames in between can change the scene. The
// choices come from one generator seeded by the caller, so adding or reordering a draw changes the
// moves that follow it.
constexpr int kKeys[] = {101, 27, 119, 97, 115, 100, 32}; // E, Escape, W, A, S, D, Space

struct Visible {
    std::vector<std::string> clicks, presses;
};

// The sets drop repeated action texts while the vectors keep the order of first sight. A button
// with both actions bound lands in both lists.
Visible visibleButtons(GameSession& s) {
    Visible v;
    std::set<std::string> seenClick, seenPress;
    s.world().forEachObject([&](GameObject& o) {
        for (const auto& c : o.components()) {
            auto* b = dynamic_cast<Button*>(c.get());
            if (!b || !b->interactable || !b->enabled || !qa::buttonVisible(*b)) continue;
            if (b->onClick.bound() && seenClick.insert(b->onClick.text).second) v.clicks.push_back(b->onClick.text);
            if (b->onPress.bound() && seenPress.insert(b->onPress.text).second) v.presses.push_back(b->onPress.text);
        }
    });
    return v;
}

// Collects names before listing them, so a type carried by fifty objects is offered once, like a
// type carried by one. The list follows registry order and then kZones, not the order of objects
// in the scene.
std::vector<std::string> gotoTargets(GameSession& s) {
    std::set<std::string> present;
    s.world().forEachObject([&](GameObject& o) {
        if (!o.activeInHierarchy() || s.isHelper(o.id())) return;
        for (const auto& c : o.components())
            if (const TypeInfo* t = c->type(); t && c->enabled) present.insert(t->name);
    });
    std::vector<std::string> out;
    for (const auto& t : Registry::global().types())
        if (t->gotoMode == GotoMode::Reach && present.count(t->name)) out.push_back(t->name);
    for (const char* z : kZones)
        if (present.count(z)) out.push_back(z);
    return out;
}

// Two decimals: the record stays readable and the value is exact once read back.
std::string stick(std::mt19937& rng) {
    // Draws whole hundredths: 37 gives "0.37" and -100 gives "-1.00".
    std::uniform_int_distribution<int> d(-100, 100);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", d(rng) / 100.0);
    return buf;
}

} // namespace

int64_t residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    // statm counts pages: 2560 resident pages of 4096 bytes give 10240 KiB.
    return int64_t(resident) * int64_t(sysconf(_SC_PAGESIZE)) / 1024;
}

MonkeyReport playMonkey(ScriptRunner& runner, GameSession& s, double seconds, uint32_t seed) {
    MonkeyReport r;
    r.rssStartKiB = residentKiB();
    std::mt19937 rng(seed);
    auto chance = [&](int percent) { return std::uniform_int_distribution<int>(0, 99)(rng) < percent; };
    auto pick = [&](const std::vector<std::string>& v) -> const std::string& {
        // Needs a non-empty list, since size() - 1 wraps round on an empty one. Callers test for
        // that first.
        return v[std::uniform_int_distribution<size_t>(0, v.size() - 1)(rng)];
    };
    World& world = s.world();
    const int loadsBefore = s.sceneLoads();
    const std::string firstScene = world.sceneName();
    // The small margin ends the loop when summed frame times land just short of the goal.
    const double end = world.time() + seconds - 1e-6;
    std::vector<std::pair<std::string, int64_t>> held; // action, frame to let go
    int still = 0;
    auto move = [&](const std::string& line) {
        ++r.moves;
        if (!runner.perform(line, nullptr)) ++r.refused;
    };
    while (world.time() < end) {
        // One roll in 0 to 99 chooses the move: 30 in 100 joystick, 25 tap, 15 hold, 10 key, 10
        // goto, 5 advert readiness, 5 next advert outcome. A branch with nothing to act on makes
        // no move, but the frames still run.
        const int roll = std::uniform_int_distribution<int>(0, 99)(rng);
        if (roll < 30) {
            move(chance(15) ? "joystick 0 0" : "joystick " + stick(rng) + " " + stick(rng));
        } else if (roll < 55) {
            Visible v = visibleButtons(s);
            if (!v.clicks.empty()) {
                ++r.taps;
                move("tap " + pick(v.clicks));
            }
        } else if (roll < 70) {
            Visible v = visibleButtons(s);
            if (!v.presses.empty()) {
                const std::string& a = pick(v.presses);
                move("hold " + a);
                // Stores a copy of the action, as a refers into v, which ends with this block. The
                // release may come later than the drawn frame, because due holds are looked at
                // only between batches of frames.
                held.push_back({a, int64_t(world.frameCount()) + std::uniform_int_distribution<int>(5, 150)(rng)});
            }
        } else if (roll < 80) {
            const int k = kKeys[std::uniform_int_distribution<size_t>(0, std::size(kKeys) - 1)(rng)];
            // Escape leaves the island for the start screen: now and then only.
            if (k != 27 || chance(10)) move("key tap " + std::to_string(k));
        } else if (roll < 90) {
            std::vector<std::string> targets = gotoTargets(s);
            if (!targets.empty()) move("goto " + pick(targets));
        } else if (roll < 95) {
            move(chance(70) ? "ad ready on" : "ad ready off");
        } else {
            static const char* outcomes[] = {"finished", "skipped", "failed"};
            move(std::string("ad next ") + outcomes[std::uniform_int_distribution<int>(0, 2)(rng)]);
        }
        // Let go of the buttons whose time is up (release finds the held one).
        for (size_t i = 0; i < held.size();) {
            if (int64_t(world.frameCount()) >= held[i].second) {
                move("release " + held[i].first);
                // Fills the gap with the last entry, so i stays put to look at the entry just
                // moved in.
                held[i] = held.back();
                held.pop_back();
            } else {
                ++i;
            }
        }
        const int n = std::uniform_int_distribution<int>(1, 40)(rng);
        const double before = world.time();
        // Read before the frames run, so a batch that leaves the first scene still counts for it
        // in full.
        const bool inFirst = world.sceneName() == firstScene;
        runner.runFrames(n);
        r.frames += n;
        if (inFirst) r.framesInFirstScene += n;
        // A paused world (an advert waiting) would never get there.
        still = world.time() > before ? 0 : still + 1;
        // After more than 50 turns without time passing, each further turn also finishes an advert
        // to get the world moving. After more than 1000 the loop gives up, and the report covers
        // less time than was asked for.
        if (still > 50) move("ad next finished");
        if (still > 1000) break;
    }
    // Leaves no button held after the run. These releases count as moves too.
    for (const auto& h : held) move("release " + h.first);
    r.sceneLoads = s.sceneLoads() - loadsBefore;
    r.rssEndKiB = residentKiB();
    return r;
}

std::string monkeyLine(const MonkeyReport& r) {
    return "monkey: " + std::to_string(r.moves) + " moves (" + std::to_string(r.refused) + " refused, " +
           std::to_string(r.taps) + " taps), " + std::to_string(r.frames) + " frames (" + std::to_string(r.framesInFirstScene) + " in the first scene), " +
           std::to_string(r.sceneLoads) + " scene loads, resident memory " + std::to_string(r.rssStartKiB) +
           " KiB at start, " + std::to_string(r.rssEndKiB) + " KiB at end";
}

} // namespace cw
