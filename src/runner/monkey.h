// monkey.h — a random player: walks, swings, taps every button it can see.
//
//   playMonkey    plays `seconds` of game time with random input from its own
//                 seeded randomness (the game's randomness is left alone), through
//                 ScriptRunner::perform, so a recording session records each move
//   MonkeyReport  what it did, and the process's resident memory before and after
//   monkeyLine    the report as the one line the `monkey` command prints
//
// Each move is one of: the joystick pushed a random way or let go; a visible,
// interactable button tapped (its click action); a press button held (the attack
// buttons) and let go some frames later; a key tapped (E, Escape, W/A/S/D,
// Space); walking up to a resource node, creature or zone (`goto`); the advert
// service made ready or not. Then it lets 1 to 40 frames run.
#pragma once

#include <cstdint>
#include <string>

namespace cw {

class GameSession;
class ScriptRunner;

struct MonkeyReport {
    int64_t moves = 0;
    int64_t refused = 0;  // moves the game would not take (a button gone meanwhile)
    int64_t taps = 0;
    int64_t frames = 0;
    int64_t framesInFirstScene = 0; // frames played in the scene it started in
    int64_t sceneLoads = 0;
    int64_t rssStartKiB = 0, rssEndKiB = 0; // 0 where it cannot be read
};

[[nodiscard]] MonkeyReport playMonkey(ScriptRunner& runner, GameSession& session, double seconds,
                                      uint32_t seed);
[[nodiscard]] std::string monkeyLine(const MonkeyReport& r);
/// Resident memory of this process in KiB (0 where /proc cannot be read).
[[nodiscard]] int64_t residentKiB();

} // namespace cw
