// lifecycle.h — the game in front of the player, out of focus, or in the background.
//
//   Lifecycle::handle        the window's focus, hidden/shown and minimised/restored events
//   Lifecycle::toBackground  the same from the platform (the browser's page hidden,
//                            frozen or left, which cannot wait for the next frame)
//   runsFrames / draws       what the frame loop does now
//
// Out of focus the game holds still (no frames, every finger and key let go)
// and keeps its resume point.
// In the background it also falls silent, saves the game when the player chose
// so, and its store is committed and flushed at once: a phone may kill an app it
// has sent away without a word.
#pragma once

#include <SDL.h>

namespace cw {
class GameSession;
}

namespace cw::desktop {

class Audio;
class InputMap;

class Lifecycle {
public:
    Lifecycle(GameSession& session, InputMap& input, Audio& audio)
        : session_(session), input_(input), audio_(audio) {}

    void handle(const SDL_Event& e);
    void toBackground(bool background);

    [[nodiscard]] bool runsFrames() const { return focused_ && !background_; }
    [[nodiscard]] bool draws() const { return !background_; }
    [[nodiscard]] bool background() const { return background_; }

private:
    void letGo();

    GameSession& session_;
    InputMap& input_;
    Audio& audio_;
    bool focused_ = true;
    bool background_ = false;
};

} // namespace cw::desktop
