// input_map.cpp — pointer capture, key mapping, gamepad.
#include "app/frontend/input_map.h"

#include "engine/object.h"
#include "engine/ui.h"
#include "engine/world.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace cw::desktop {

namespace {

// Turns SDL mouse, touch, keyboard and gamepad events into button presses, key codes and one
// joystick direction in the world's Input. handle() records what is held as events arrive;
// update() then picks a single source for the joystick: a captured on-screen stick, else the pad,
// else the movement keys. A pointer stays bound to the target it went down on until it lifts, so
// press and release reach the same button. Targets are kept as object ids and looked up at each
// use, because the object may be gone by then.
constexpr float kPadDeadZone = 0.2f;

Button* buttonOf(ObjectId id) {
    GameObject* o = resolveObject(id);
    return o ? o->getComponent<Button>() : nullptr;
}

/// Knob offset from the centre of the joystick's rect, -1..1, up positive.
void stickValue(const Rect& r, float x, float y, float& h, float& v) {
    // At least 1, so an empty rect does not divide by zero.
    const float radius = std::max(1.0f, std::min(r.w, r.h) * 0.5f);
    h = (x - (r.x + r.w * 0.5f)) / radius;
    v = -(y - (r.y + r.h * 0.5f)) / radius;
    const float len = std::sqrt(h * h + v * v);
    if (len > 1) h /= len, v /= len;
}

} // namespace

void applyDeadZone(float& h, float& v, float share) {
    const float len = std::sqrt(h * h + v * v);
    if (share <= 0 || len <= 0) return;
    if (len <= share) {
        h = v = 0;
        return;
    }
    // Stretches the rest of the range so output starts at 0 on the zone's edge and still reaches
    // 1. With a share of 0.2, a push of 0.6 becomes (0.6 - 0.2) / 0.8 = 0.5; dividing by `len`
    // makes that a factor for both axes, which keeps the direction.
    const float k = (std::min(len, 1.0f) - share) / (1 - share) / len;
    h *= k, v *= k;
}

InputMap::~InputMap() {
    if (pad_) SDL_GameControllerClose(pad_);
}

// Gives the first visible, interactable button in the world's order that carries this key, or null
// when there is none.
Button* InputMap::findKeyButton(World& world, std::string_view key) {
    Button* found = nullptr;
    world.forEachObject([&](GameObject& o) {
        if (found) return;
        Button* b = o.getComponent<Button>();
        if (!b || !b->interactable || !uiVisible(o)) return;
        if (b->key == key) found = b;
    });
    return found;
}

void InputMap::attackButton(World& world, bool down, ObjectId& held) {
    if (down) {
        // A second down while held is ignored, so one hold presses once. The id is stored only if
        // press() accepts, so a refused press is never released.
        if (!held.isNull()) return;
        if (Button* b = findKeyButton(world, "space"); b && b->press()) held = b->gameObject().id();
    } else {
        // Goes to the remembered button instead of searching again, since another button may
        // answer to the key by now.
        if (Button* b = buttonOf(held)) b->release();
        held = {};
    }
}

void InputMap::pointerDown(World& world, int64_t id, float x, float y, const std::vector<UiTarget>& targets) {
    (void)world;
    pointerUp(world, id, x, y); // a lost lift never leaves a button stuck
    const UiTarget* t = targetAt(targets, x, y);
    // Nothing there, or an open screen's panel: the tap goes no further.
    if (!t || t->kind == UiTarget::Kind::Cover) return;
    if (t->kind == UiTarget::Kind::Joystick) {
        // One finger steers at a time.
        if (std::any_of(pointers_.begin(), pointers_.end(), [](const Pointer& p) { return p.grab == Grab::Joystick; }))
            return;
        pointers_.push_back({id, Grab::Joystick, t->object, t->rect, x, y});
        return;
    }
    Button* b = buttonOf(t->object);
    if (!b) return;
    // A disabled button swallows the touch; press() counts it as refused.
    if (b->press()) pointers_.push_back({id, Grab::Button, t->object, t->rect, x, y});
}

// Only the position changes, never the target, so a finger that slides off the joystick still
// steers. Moves of a pointer that holds nothing are ignored.
void InputMap::pointerMove(int64_t id, float x, float y) {
    for (Pointer& p : pointers_)
        if (p.id == id) p.x = x, p.y = y;
}

void InputMap::pointerUp(World& world, int64_t id, float x, float y) {
    (void)world;
    auto it = std::find_if(pointers_.begin(), pointers_.end(), [&](const Pointer& p) { return p.id == id; });
    if (it == pointers_.end()) return;
    // Copied and removed before the button is called, so whatever click() sets off finds this
    // pointer already let go.
    const Pointer p = *it;
    pointers_.erase(it);
    if (p.grab == Grab::Button) {
        if (Button* b = buttonOf(p.target)) {
            b->release();
            // The button may have moved or gone since the press: test its press-time rect.
            if (p.rect.contains(x, y)) b->click();
        }
    }
}

// Arrow keys are reported under the letters' codes, so the game sees one set of movement keys. The
// direction flags are kept beside them for update().
void InputMap::key(World& world, SDL_Keycode sym, bool down) {
    Input& in = world.input();
    int code = -1;
    switch (sym) {
    case SDLK_UP: up_ = down, code = 'w'; break;
    case SDLK_DOWN: down_ = down, code = 's'; break;
    case SDLK_LEFT: left_ = down, code = 'a'; break;
    case SDLK_RIGHT: right_ = down, code = 'd'; break;
    case SDLK_w: up_ = down, code = 'w'; break;
    case SDLK_s: down_ = down, code = 's'; break;
    case SDLK_a: left_ = down, code = 'a'; break;
    case SDLK_d: right_ = down, code = 'd'; break;
    case SDLK_SPACE:
        attackButton(world, down, spaceHeld_);
        code = key::Space;
        break;
    default:
        // Letters, digits and Escape reach the game by their ASCII codes.
        if (sym >= 0 && sym < 128) code = static_cast<int>(sym);
    }
    if (code < 0) return;
    if (down) {
        in.press(code);
    } else {
        in.release(code);
    }
}

void InputMap::handle(const SDL_Event& e, World& world, const std::vector<UiTarget>& targets, int viewW, int viewH) {
    const auto fw = static_cast<float>(viewW), fh = static_cast<float>(viewH);
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break; // touches come as fingers
        // The mouse takes part as pointer -1 and shares the capture code with the fingers.
        pointerDown(world, -1, static_cast<float>(e.button.x), static_cast<float>(e.button.y), targets);
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        pointerMove(-1, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        pointerUp(world, -1, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        break;
    case SDL_FINGERDOWN:
        // SDL gives finger positions as shares of the window, so 0.5 in a view 800 wide becomes
        // 400.
        pointerDown(world, static_cast<int64_t>(e.tfinger.fingerId), e.tfinger.x * fw, e.tfinger.y * fh, targets);
        break;
    case SDL_FINGERMOTION:
        pointerMove(static_cast<int64_t>(e.tfinger.fingerId), e.tfinger.x * fw, e.tfinger.y * fh);
        break;
    case SDL_FINGERUP:
        pointerUp(world, static_cast<int64_t>(e.tfinger.fingerId), e.tfinger.x * fw, e.tfinger.y * fh);
        break;
    case SDL_KEYDOWN:
        // A held key sends repeated down events; only the first counts.
        if (!e.key.repeat) key(world, e.key.keysym.sym, true);
        break;
    case SDL_KEYUP:
        key(world, e.key.keysym.sym, false);
        break;
    case SDL_CONTROLLERDEVICEADDED:
        // The first pad stays in use; others are not opened while it is connected.
        if (!pad_) pad_ = SDL_GameControllerOpen(e.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        // On removal `which` is an instance id, not the device index it is on arrival, so it is
        // compared with the open pad's own id.
        if (pad_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_)) == e.cdevice.which) {
            SDL_GameControllerClose(pad_);
            pad_ = nullptr;
            // A pad pulled out with its stick tilted sends no further axis events and would
            // otherwise keep steering.
            padX_ = padY_ = 0;
        }
        break;
    case SDL_CONTROLLERAXISMOTION: {
        // The lowest raw value, -32768, lands just below -1, which update() clamps.
        const float v = static_cast<float>(e.caxis.value) / 32767.0f;
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) padX_ = v;
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) padY_ = -v; // the pad's y grows downwards
        break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
        switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A: attackButton(world, down, padHeld_); break;
        case SDL_CONTROLLER_BUTTON_B: down ? world.input().press(key::Escape) : world.input().release(key::Escape); break;
        case SDL_CONTROLLER_BUTTON_START: down ? world.input().press(key::E) : world.input().release(key::E); break;
        default: break;
        }
        break;
    }
    default: break;
    }
}

void InputMap::update(World& world) {
    Input& in = world.input();
    for (const Pointer& p : pointers_)
        if (p.grab == Grab::Joystick) {
            stickValue(p.rect, p.x, p.y, in.joystickH, in.joystickV);
            applyDeadZone(in.joystickH, in.joystickV, deadZone_);
            // A captured joystick wins even at rest, so pad and keys cannot steer under the
            // finger.
            return;
        }
    // Measured on both axes together: 0.15 on each has length 0.21 and passes, though neither axis
    // would alone.
    if (std::sqrt(padX_ * padX_ + padY_ * padY_) > kPadDeadZone) {
        in.joystickH = std::clamp(padX_, -1.0f, 1.0f);
        in.joystickV = std::clamp(padY_, -1.0f, 1.0f);
        return;
    }
    // Opposite keys cancel to 0.
    float h = (right_ ? 1.0f : 0.0f) - (left_ ? 1.0f : 0.0f);
    float v = (up_ ? 1.0f : 0.0f) - (down_ ? 1.0f : 0.0f);
    const float len = std::sqrt(h * h + v * v);
    // Two keys at once give length 1.41; scaling to 0.71 on each axis keeps diagonals no faster
    // than straight moves.
    if (len > 1) h /= len, v /= len;
    in.joystickH = h;
    in.joystickV = v;
}

void InputMap::releaseAll(World& world) {
    while (!pointers_.empty()) {
        const Pointer p = pointers_.back();
        pointers_.pop_back();
        if (p.grab == Grab::Button)
            if (Button* b = buttonOf(p.target)) b->release(); // no click: the player did not lift over it
    }
    // Space and the pad's button keep separate held ids, so both must be let go.
    attackButton(world, false, spaceHeld_);
    attackButton(world, false, padHeld_);
    up_ = down_ = left_ = right_ = false;
    padX_ = padY_ = 0;
    world.input().releaseAll();
    // Zeroed here too, so the old direction does not last until the next update().
    world.input().joystickH = world.input().joystickV = 0;
}

} // namespace cw::desktop
