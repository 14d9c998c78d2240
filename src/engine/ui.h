// ui.h — the interface model: rectangles with anchors, images, labels, buttons,
// the on-screen joystick, and the bindings from buttons to game actions.
//
//   Canvas          root of an interface tree; screen space, or pinned above a
//                   world position (hit-point bars, zone buttons); one under
//                   another canvas is a layer of its own (an open screen)
//   RectTransform   anchors (0..1 of the parent rect, origin top-left) + offsets
//                   in reference pixels of a 1280x720 screen
//   Image           colour, fill amount (clamped to 0..1 when drawn), shape, and
//                   the looks of a state the game shows by colour (tabs)
//   Text            a label
//   Button          interactable flag, its image colour, click / press / release
//   Joystick        the on-screen joystick area; reads Input::joystickH/V
//   Stack           lays its shown children out one under another (notices)
//   MeshRenderer    (not interface) the simple mesh an object is drawn with
//   ActionBinding   "Class.Action" on a target object, resolved at load
//
//   interfaceScale  view units per reference pixel for a screen size and the
//                   player's interface size, never so small a control misses a thumb
//   labelSize       a label's letters at a layout's scale, still readable
//   thumbSized      one side of a hand-drawn control, at least a thumb
//
// Layout is computed by layoutRect() for any screen size, so a phone's
// landscape screen and a desktop window get the same anchored layout.
#pragma once

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/render_list.h"

#include <algorithm>
#include <string>

namespace cw {

struct TypeInfo;
struct ActionInfo;

struct ActionBinding {
    std::string text;             // "Class.Action" as written in the scene
    ObjRef target;                // object carrying the component
    const TypeInfo* type = nullptr;
    const ActionInfo* action = nullptr;
    [[nodiscard]] bool bound() const { return action != nullptr; }
    /// Runs the action on the target's component; false when the target is gone.
    bool invoke() const;
};

class Canvas final : public Component {
public:
    bool worldSpace = false;  // pinned above the object's world position
    Vec3 worldOffset{0, 2, 0};
    float maxDistance = 25;   // world-space canvases fade out beyond this
    // Screens: higher is drawn later, over lower ones. A canvas under another
    // canvas is drawn as a layer of its own at its order, laid out in its
    // parent's rect (so a screen kept under the HUD can still lie over all of it).
    // Labels pinned in the world: a higher one hides a lower one it overlaps.
    int sortOrder = 0;
    // A part of the interface the player may hide in the settings (the map):
    // drawn, with everything under it, only while that option is not in
    // UiOptions::hidden. Empty: always drawn. Hiding is the frontend's alone;
    // the game goes on updating it.
    std::string option;
    // An open screen: a tap anywhere on its pictures stops there and reaches
    // nothing drawn below it, button or joystick.
    bool blocking = false;
};

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    [[nodiscard]] bool contains(float px, float py) const {
        return px >= x && py >= y && px < x + w && py < y + h;
    }
};

class RectTransform final : public Component {
public:
    float anchorMinX = 0.5f, anchorMinY = 0.5f, anchorMaxX = 0.5f, anchorMaxY = 0.5f;
    float offsetMinX = -50, offsetMinY = -20, offsetMaxX = 50, offsetMaxY = 20;
};

class Image final : public Component {
public:
    Color color = Color::white();
    float fillAmount = 1;
    bool filled = false; // draws only `fillAmount` of the width
    bool rounded = false;
    bool circle = false;
    // A state shown by colour (a tab the game marks by turning it one colour):
    // while `color` is `selectedWhen` the image is drawn in `selectedLook`, else
    // in `idleLook`. The game keeps its colour; only what the player sees is
    // the look. Unused while `selectedWhen` is fully transparent.
    Color selectedWhen{0, 0, 0, 0};
    Color selectedLook = Color::white();
    Color idleLook = Color::white();
    // A picture of one of the game's own models (a template or a scene object
    // by name), rendered once by the frontend; empty: a plain shape.
    std::string icon;
    /// The colour the player sees.
    [[nodiscard]] Color drawnColor() const {
        if (selectedWhen.a <= 0) return color;
        return color == selectedWhen ? selectedLook : idleLook;
    }
    [[nodiscard]] float drawnFill() const {
        return fillAmount < 0 ? 0 : (fillAmount > 1 ? 1 : fillAmount);
    }
};

class Text final : public Component {
public:
    std::string text;
    Color color = Color::white();
    float fontSize = 24;
    int align = 0; // -1 left, 0 centre, 1 right
    // The colour the label was last drawn in, for the colour and ground it was
    // worked out from (the render list lifts a colour that reads poorly on its
    // ground): how it is drawn, not the game's state, never saved.
    mutable Color drawnFor{-1, -1, -1, -1}, groundFor, drawnInk;
};

class Button final : public Component {
public:
    bool interactable = true;
    ActionBinding onClick;
    ActionBinding onPress;
    ActionBinding onRelease;
    /// The keyboard key that works this button as a finger would ("space"), set
    /// in the scene: the frontend knows keys, the scene knows which button.
    std::string key;
    Color disabledTint{0.55f, 0.55f, 0.55f, 0.6f};
    /// The image the button tints (the Image on the same object).
    [[nodiscard]] Image* image() const { return getComponent<Image>(); }
    /// A click as a player makes it: only while interactable.
    bool click();
    bool press();
    bool release();
    [[nodiscard]] bool pressed() const { return pressed_; }
    /// Presses and clicks made while not interactable: the game answers a
    /// refused tap ("not enough wood") instead of staying silent.
    [[nodiscard]] int refusedTaps() const { return refused_; }

private:
    bool pressed_ = false;
    int refused_ = 0;
};

class Joystick final : public Component {
public:
    float handleRange = 1;
    [[nodiscard]] float Horizontal() const;
    [[nodiscard]] float Vertical() const;
};

/// Notices in one place: the shown children of this object are laid out one
/// under another from its top, each at its own height and its own sides, in
/// creation order. One that would reach past the stack's bottom, or lie over a
/// control already laid out, is not drawn until there is room: a banner never
/// hides a button, nor two notices each other.
class Stack final : public Component {
public:
    float spacing = 6; // reference pixels between two notices
};

class MeshRenderer final : public Component {
public:
    Shape shape = Shape::Box;
    Vec3 size{1, 1, 1};   // scale of the unit mesh, in the object's space
    Vec3 offset;          // local offset of the mesh
    Color color = Color::white();
    bool visible = true;
    /// The material colour (the placement ghost's tint).
    void setColor(Color c) { color = c; }
    /// Unit mesh to world, column-major: T(pose) R S(scale) T(offset) S(size).
    /// Kept between frames until the object's pose, the size or the offset change.
    [[nodiscard]] const float* worldMatrix() const;
    /// How far the mesh is faded for standing between the camera and the
    /// castaway: 0 solid, 1 fully see-through. The render list moves it a
    /// little each frame, so a tree never blinks out. It is how the mesh is
    /// drawn, not the game's state: no field of the scene's, never saved.
    mutable float sightFade = 0;

private:
    mutable PoseWatch pose_;
    mutable Vec3 matrixSize_, matrixOffset_;
    mutable float matrix_[16] = {};
};

/// The reference screen every interface is laid out for.
inline constexpr float kReferenceW = 1280, kReferenceH = 720;
/// The least a control measures either way, in view units (CSS pixels in the
/// browser): 9 mm, a thumb on a phone.
inline constexpr float kThumb = 48;
/// The smallest control any screen lays out, in reference pixels.
inline constexpr float kSmallestControl = 90;
/// The least a label's letters measure, in view units: a small phone's
/// layout would take an 18 px caption under 10 px, too small to read in a hand.
inline constexpr float kSmallestText = 11;

/// The smallest screen, in reference pixels, every layout is made to fit: a
/// larger interface size grows the interface only as far as this still fits.
inline constexpr float kFitW = 1200, kFitH = 675;

/// View units per reference pixel on a w x h view: the reference screen fitted
/// into it, times the player's interface size (`hudScale`), but never so large
/// that less than kFitW x kFitH reference pixels remain (the controls would
/// then lie over each other). Never under
/// kThumb / kSmallestControl: a 360 px tall phone would fit the reference at
/// half size and make every 90 px control a 45 px one, and the interface size
/// would shrink them further. There the interface instead lays out on a
/// slightly smaller reference screen (1200 x 675 on a 640 x 360 phone).
[[nodiscard]] float interfaceScale(float w, float h, float hudScale = 1);
/// The size a label of `fontSize` reference pixels is drawn at on a screen laid
/// out at `scale`: with the layout, but never under kSmallestText (nor over
/// the font's own size for that).
[[nodiscard]] inline float labelSize(float fontSize, float scale) {
    return std::max(fontSize * scale, std::min(fontSize, kSmallestText));
}
/// A control's side of `referencePx` on a screen laid out at `scale`, never
/// under a thumb: for screens drawn by hand rather than from a scene.
[[nodiscard]] inline float thumbSized(float referencePx, float scale) { return std::max(referencePx * scale, kThumb); }

/// Screen rectangle of an interface object for a screen of w x h pixels
/// (anchors resolved up the parents, offsets times interfaceScale(w, h)).
/// What only a frame's list knows is left out: a Stack's placing of its
/// children and a pulsing parent's scale of them (see render_build.h).
[[nodiscard]] Rect layoutRect(const GameObject& obj, float screenW, float screenH);
/// True when the object and its parents are active and it sits under a Canvas.
[[nodiscard]] bool uiVisible(const GameObject& obj);

} // namespace cw
