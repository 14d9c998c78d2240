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

#include "engine/handle.h"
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
  using Words = std::vector<qa::Token>;
  /// One row of the command table (script.cpp): the first word, the usage
  /// text and word counts checked before the handler runs, and whether an
  /// input record keeps the line.
  struct Command;
  [[nodiscard]] static const Command* findCommand(std::string_view name);

  void execute(const Words& words, std::string_view line);
  void error(int line, const std::string& why);
  void frameOnce(float dt);
  void record(std::string_view line);
  GameObject& requirePlayer();
  Collider& touchHelper(const std::string& tag);

  // The handlers, one per command: the words are the whole line's, the
  // count already checked against the command's row.
  void framesCommand(const Words& w, std::string_view line);
  void secondsCommand(const Words& w, std::string_view line);
  void tapCommand(const Words& w, std::string_view line);
  void holdCommand(const Words& w, std::string_view line);
  void releaseCommand(const Words& w, std::string_view line);
  void callCommand(const Words& w, std::string_view line);
  void backgroundCommand(const Words& w, std::string_view line);
  void joystickCommand(const Words& w, std::string_view line);
  void keyCommand(const Words& w, std::string_view line);
  void gotoCommand(const Words& w, std::string_view line);
  void teleportCommand(const Words& w, std::string_view line);
  void shiftCommand(const Words& w, std::string_view line);
  void setCommand(const Words& w, std::string_view line);
  void settingCommand(const Words& w, std::string_view line);
  void storeCommand(const Words& w, std::string_view line);
  void adCommand(const Words& w, std::string_view line);
  void printCommand(const Words& w, std::string_view line);
  void expectCommand(const Words& w, std::string_view line);
  void dumpCommand(const Words& w, std::string_view line);
  void touchCommand(const Words& w, std::string_view line);
  void monkeyCommand(const Words& w, std::string_view line);
  void sceneCommand(const Words& w, std::string_view line);
  // walk_command.cpp
  void walkCommand(const Words& w, std::string_view line);
  void pushStick(qa::Stick push);
  [[noreturn]] void walkFailed(const std::string& why);

  void movePlayer(const Words& w, bool relative);
  void gotoThing(GameObject& player, const std::string& kind);

  GameSession& s_;
  std::ostream& out_;
  int line_ = 0;
  int passed_ = 0, failed_ = 0, errors_ = 0;
  int hashChecks_ = 0;
  std::vector<int> tapReleases_; // keys of `key tap`, let go after the next frame
  std::map<std::string, ObjectId> touchHelpers_;
};

} // namespace cw
