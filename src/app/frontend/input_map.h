// input_map.h — mouse, touch, keyboard and gamepad turned into the engine's input.
//
//   InputMap::handle    one SDL event: pointer presses on buttons and the
//                       joystick (several fingers at once), keys, gamepad
//   InputMap::update    once a frame: the joystick value from a drag, the
//                       gamepad's left stick or the arrow/WASD keys, in that order
//   InputMap::releaseAll  lets go of everything (focus lost)
//
// Pointers hit-test the interface rects the last RenderList was built with
// (CameraState::targets, topmost first). A press on a Button calls press(),
// lifting calls release() and, when still over the button, click(). Space and
// the gamepad's A press the attack button on screen; B is Escape, Start is E.
#pragma once

#include "engine/render_build.h"

#include <SDL.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace cw {
class World;
class Button;
}

namespace cw::desktop {

/// A knob offset (-1..1 each, length at most 1) with a dead zone: nothing
/// inside `share` of the radius, then the rest stretched back to 0..1, so a
/// small wobble of the thumb does not walk the castaway.
void applyDeadZone(float& h, float& v, float share);

class InputMap {
public:
    InputMap() = default;
    ~InputMap();
    InputMap(const InputMap&) = delete;
    InputMap& operator=(const InputMap&) = delete;

    /// `viewW` x `viewH` is the interface's coordinate space (the window size in
    /// screen coordinates); finger positions arrive normalised and are scaled to it.
    void handle(const SDL_Event& e, World& world, const std::vector<UiTarget>& targets, int viewW, int viewH);
    void update(World& world);
    void releaseAll(World& world);

    /// True while a finger or the mouse holds a button or the joystick.
    [[nodiscard]] bool pointerActive() const { return !pointers_.empty(); }
    /// Share of the on-screen joystick's radius that does nothing (the player's setting).
    void setDeadZone(float share) { deadZone_ = share; }

private:
    enum class Grab : uint8_t { None, Button, Joystick };
    struct Pointer {
        int64_t id;       // -1 the mouse, else the SDL finger id
        Grab grab;
        ObjectId target;
        Rect rect;
        float x, y;
    };

    void pointerDown(World& world, int64_t id, float x, float y, const std::vector<UiTarget>& targets);
    void pointerMove(int64_t id, float x, float y);
    void pointerUp(World& world, int64_t id, float x, float y);
    void key(World& world, SDL_Keycode sym, bool down);
    void attackButton(World& world, bool down, ObjectId& held);
    /// The visible, interactable button the scene gave this key to.
    static Button* findKeyButton(World& world, std::string_view key);

    std::vector<Pointer> pointers_;
    bool up_ = false, down_ = false, left_ = false, right_ = false;
    SDL_GameController* pad_ = nullptr;
    float padX_ = 0, padY_ = 0;
    ObjectId spaceHeld_, padHeld_; // attack buttons held by Space and by the pad's A
    float deadZone_ = 0;
};

} // namespace cw::desktop
