// script.h — the runner's script language, played line by line against a session.
//
//   ScriptRunner::runLine   one line (blank lines and # comments do nothing)
//   ScriptRunner::run       every line of a stream, each as soon as it is read
//   ScriptRunner::runFile   a file, or standard input for "-"
//   ScriptRunner::finish    prints "N passed, M failed"
//   ScriptRunner::exitStatus  0 only when no expect failed and no line errored
//   ScriptRunner::perform     one command for a driver (the monkey player)
//
// Output (to the stream given): queries print "EXPR = VALUE" and dump prints
// one JSON line; a failed expect prints "FAIL line N: EXPR OP VALUE (got G)";
// a line that cannot be carried out prints "error: line N: WHY". Line 0 is the
// script as a whole (it could not be read). docs/runner.md has the language.
#pragma once

#include "platform/handle.h"
#include "runner/script_text.h"
#include "runner/walk_to.h"

#include <iosfwd>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace cw {

class GameSession;
class GameObject;
class Collider;

class ScriptRunner {
public:
    ScriptRunner(GameSession& session, std::ostream& out);

    void runLine(std::string_view line, int lineNumber);
    void run(std::istream& in);
    /// Plays a file ("-": standard input); false (with an error line) when it cannot be read.
    bool runFile(const std::string& path);
    /// Prints the closing "N passed, M failed" line.
    void finish();

    [[nodiscard]] int passed() const { return passed_; }
    [[nodiscard]] int failed() const { return failed_; }
    [[nodiscard]] int errors() const { return errors_; }
    [[nodiscard]] int exitStatus() const { return failed_ == 0 && errors_ == 0 ? 0 : 1; }
    /// `expect hash ...` lines checked so far (a replay must have some).
    [[nodiscard]] int hashChecks() const { return hashChecks_; }
    /// An error about the script as a whole (line 0), counted like any other.
    void scriptError(const std::string& why) { error(0, why); }

    /// Runs frames the way `frames N` does (pending key taps are let go after the first).
    void runFrames(int64_t n);
    /// Runs frames of `dt` seconds (`frames N DT`).
    void runFrames(int64_t n, float dt);

    /// Carries out one command as a script line would (and records it when the
    /// session records), without counting or printing an error: false with the
    /// reason instead. The monkey player drives the game through this.
    bool perform(std::string_view line, std::string* why);

private:
    void execute(const std::vector<qa::Token>& words, std::string_view line);
    void error(int line, const std::string& why);
    void expect(const std::vector<qa::Token>& words, std::string_view line);
    void print(const std::vector<qa::Token>& words, std::string_view line);
    void gotoCommand(const std::vector<qa::Token>& words);
    // walk_command.cpp
    void walkCommand(const std::vector<qa::Token>& words);
    void pushStick(qa::Stick push);
    [[noreturn]] void walkFailed(const std::string& why);
    void touch(const std::vector<qa::Token>& words);
    void key(const std::vector<qa::Token>& words);
    void store(const std::vector<qa::Token>& words);
    void setting(const std::vector<qa::Token>& words);
    void ad(const std::vector<qa::Token>& words);
    void movePlayer(const std::vector<qa::Token>& words, bool relative);
    void frameOnce(float dt);
    void record(const std::vector<qa::Token>& words, std::string_view line);
    GameObject& requirePlayer();
    Collider& touchHelper(const std::string& tag);

    GameSession& s_;
    std::ostream& out_;
    int line_ = 0;
    int passed_ = 0, failed_ = 0, errors_ = 0;
    int hashChecks_ = 0;
    std::vector<int> tapReleases_; // keys of `key tap`, let go after the next frame
    std::map<std::string, ObjectId> touchHelpers_;
};

} // namespace cw
