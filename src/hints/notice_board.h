// notice_board.h — short answers to what the player just did, and tips.
//
//   Tone            how a notice sounds: done (a chime), refused (a buzz), warning
//   Notice          one line of text with its tone
//   post / take     the queue the answering components write and the notice
//                   line reads; it lives for the run, like the rest of the
//                   shared state, and a new scene's notice line empties it
//   noteBuilt       counts buildings placed in this run, for the saving tip
//   startRun        forgets all of that when a new run begins
//   TipsSeen        which one-time tips the player has already seen, behind a
//                   small interface so a settings file can keep them later;
//                   in memory for the run until then
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace game::hints {

enum class Tone { Done, Refused, Warning };

struct Notice {
    std::string text;
    Tone tone = Tone::Done;
};

void post(std::string text, Tone tone);
/// The oldest notice not yet shown, if any.
[[nodiscard]] std::optional<Notice> take();
void clearNotices();

/// Buildings placed in this run (the saving tip waits for the first).
void noteBuilt();
[[nodiscard]] int builtThisRun();

class TipsSeen {
public:
    virtual ~TipsSeen() = default;
    [[nodiscard]] virtual bool seen(std::string_view tip) const = 0;
    virtual void markSeen(std::string_view tip) = 0;
};

/// Where the seen tips are kept now (the run's memory unless one was set).
[[nodiscard]] TipsSeen& tipsSeen();
/// Puts another keeper in place (nullptr: back to the run's memory). The
/// keeper must outlive its use.
void setTipsSeen(TipsSeen* keeper);
/// A new run of the game: no notices queued, no buildings counted, and the
/// run's memory of seen tips empty (a keeper set from outside keeps its own).
void startRun();

} // namespace game::hints
