// record.h — a session's input recorded as a runner script that replays it, and
// the state hash that proves the replay plays the same game.
//
//   stateHash        64 bits over what the game is: every live object (name, tag,
//                    activity, transform, its components' switches and plain
//                    fields), the class-wide fields, the stored settings, the
//                    scene, time and frame count; the same game gives the same hash
//   formatHash       the hash as 16 hex digits (what `hash` prints)
//   InputRecorder    writes the record: a `#! args:` line (scene, seed, frame time,
//                    assets), the store as it was at the start, then every input
//                    command in the order given with the frames between them, and
//                    `expect hash == H` after every second of game time
//   readRecordArgs   the options a record's first line holds (for --replay)
//
// A record is an ordinary runner script: `castaway --headless --replay FILE` (or
// `--script FILE` with the options of its first line on a fresh store) plays it
// again and checks each second's hash. Frames of another length than the
// session's own frame time (the desktop's real frame times) are written as
// `frames N dt SECONDS`.
//
// Frontends other than the runner feed the recorder through command() with the
// runner's own words (`key down 119`, `joystick 0.5 -1`, `tap Class.Action`,
// `hold Class.Action`, `release Class.Action`) or the typed key(), joystick()
// and button() helpers; GameSession::setRecorder() makes the session count the
// frames.
#pragma once

#include "runner/options.h"

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

namespace cw {

class GameSession;

[[nodiscard]] uint64_t stateHash(GameSession& session);
[[nodiscard]] std::string formatHash(uint64_t h);

class InputRecorder {
public:
    /// Creates (truncating) the record file; nullptr with a message when it cannot.
    [[nodiscard]] static std::unique_ptr<InputRecorder> open(const std::string& path,
                                                            std::string* error);
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    /// Header and the store as it is now; call once the session is open, before
    /// its first frame.
    void begin(GameSession& session, const AppOptions& options);
    /// One input, in the runner's words, taking effect before the next frame.
    void command(std::string_view line);
    /// The same for a frontend's own input handling (desktop_main / input_map):
    /// a key going down or up, the joystick's values (written only when they
    /// change), and a button's action pressed, let go or clicked.
    void key(bool down, int code);
    void joystick(float h, float v);
    enum class ButtonUse { Hold, Release, Tap };
    void button(ButtonUse use, std::string_view action);
    /// After each frame of `dt` seconds: counts it; writes the hash each second.
    void frameDone(GameSession& session, float dt);
    /// Writes the frames still pending and a last hash; the file is complete.
    void finish(GameSession& session);
    [[nodiscard]] bool failed() const { return !out_.good(); }

private:
    explicit InputRecorder(std::ofstream out) : out_(std::move(out)) {}
    void flushFrames();
    void writeHash(GameSession& session);

    std::ofstream out_;
    float sessionDt_ = 1.0f / 60.0f;
    float pendingDt_ = 0;
    float stickH_ = 0, stickV_ = 0;
    int64_t pendingFrames_ = 0;
    double nextHashAt_ = 1;
    bool finished_ = false;
};

/// Reads the `#! args:` line of a record into `out` (defaults for the rest);
/// false with a message when the file cannot be read or the line is missing or bad.
[[nodiscard]] bool readRecordArgs(const std::string& path, AppOptions& out, std::string* error);

} // namespace cw
