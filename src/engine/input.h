// input.h — keyboard by key code and the on-screen joystick's two values.
//
// Key codes are those the game names: lower-case letters by their character
// code (E = 101, W = 119), Escape = 27. Edges (down / up this frame) last one
// frame: the frame loop clears them at the end of the frame.
#pragma once

#include <bitset>

namespace cw {

namespace key {
inline constexpr int Escape = 27;
inline constexpr int Space = 32;
inline constexpr int A = 97, D = 100, E = 101, S = 115, W = 119;
} // namespace key

class Input {
public:
    static constexpr int kKeys = 512;
    [[nodiscard]] bool key(int code) const { return valid(code) && held_[code]; }
    [[nodiscard]] bool keyDown(int code) const { return valid(code) && down_[code]; }
    [[nodiscard]] bool keyUp(int code) const { return valid(code) && up_[code]; }
    void press(int code) {
        if (!valid(code) || held_[code]) return;
        held_[code] = true;
        down_[code] = true;
    }
    void release(int code) {
        if (!valid(code) || !held_[code]) return;
        held_[code] = false;
        up_[code] = true;
    }
    void endFrame() {
        down_.reset();
        up_.reset();
    }
    void releaseAll() {
        for (int i = 0; i < kKeys; ++i)
            if (held_[i]) release(i);
    }

    /// The on-screen joystick, each -1..1 (right / up positive).
    float joystickH = 0, joystickV = 0;

private:
    static bool valid(int code) { return code >= 0 && code < kKeys; }
    std::bitset<kKeys> held_, down_, up_;
};

} // namespace cw
