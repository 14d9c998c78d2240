// ui.cpp — anchored layout, button clicks and action bindings, the joystick.
#include "engine/ui.h"

#include "engine/object.h"
#include "engine/registry.h"
#include "engine/world.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace cw {

namespace {

// Each of the first three columns is a rotated axis stretched by scale times size. The offset is
// scaled and rotated but not multiplied by size: with scale 2, size 3 and offset 1 on x, the mesh
// is 6 wide and shifted by 2.
void meshMatrix(const GameObject::Pose& pose, Vec3 offset, Vec3 size, float* m) {
    const Vec3 ax = pose.rotation.rotate({1, 0, 0}), ay = pose.rotation.rotate({0, 1, 0}),
               az = pose.rotation.rotate({0, 0, 1});
    const Vec3 cx = ax * (pose.scale.x * size.x), cy = ay * (pose.scale.y * size.y),
               cz = az * (pose.scale.z * size.z);
    const Vec3 t = pose.position + ax * (pose.scale.x * offset.x) + ay * (pose.scale.y * offset.y) +
                   az * (pose.scale.z * offset.z);
    const float v[16] = {cx.x, cx.y, cx.z, 0, cy.x, cy.y, cy.z, 0, cz.x, cz.y, cz.z, 0, t.x, t.y, t.z, 1};
    std::copy(std::begin(v), std::end(v), m);
}

} // namespace

const float* MeshRenderer::worldMatrix() const {
    // Bitwise, so a kept matrix is exactly the one worked out afresh.
    const bool sameSizes = sameBits(matrixSize_, size) && sameBits(matrixOffset_, offset);
    // The pose test stands first so that it runs on every call; behind the size test,
    // short-circuiting would skip it whenever a size differs.
    if (pose_.changed(gameObject()) || !sameSizes) {
        matrixSize_ = size;
        matrixOffset_ = offset;
        meshMatrix(gameObject().worldPose(), offset, size, matrix_);
    }
    // Points into this component, so a later rebuild overwrites the values in place.
    return matrix_;
}

bool ActionBinding::invoke() const {
    if (!action || !type) return false;
    GameObject* o = target.get();
    if (!o) return false;
    // Only the first component of the type gets the action, and the loop is left straight after it
    // runs.
    for (auto& c : o->components())
        if (c->type() == type) {
            action->invoke(*c);
            return true;
        }
    return false;
}

bool Button::click() {
    if (!interactable) {
        ++refused_;
        world().haptics().pulse(Haptic::Refused);
        return false;
    }
    if (!onClick.bound()) return false;
    return onClick.invoke();
}

bool Button::press() {
    if (!interactable) {
        ++refused_;
        world().haptics().pulse(Haptic::Refused);
        return false;
    }
    // Set before the action runs, so code called from it already sees pressed() as true.
    pressed_ = true;
    if (onPress.bound()) onPress.invoke();
    return true;
}

// Does not look at interactable, so a button disabled while held still gets its release.
bool Button::release() {
    if (!pressed_) return false;
    pressed_ = false;
    if (onRelease.bound()) onRelease.invoke();
    return true;
}

float Joystick::Horizontal() const { return std::clamp(world().input().joystickH, -1.0f, 1.0f); }
float Joystick::Vertical() const { return std::clamp(world().input().joystickV, -1.0f, 1.0f); }

float interfaceScale(float w, float h, float hudScale) {
    const float wanted = std::min(w / kReferenceW, h / kReferenceH) * hudScale;
    // The lower bound is applied last and wins over the fit limit: 1280x720 with hudScale 1.5 is
    // held to about 1.07, while 480x270 is raised from 0.375 to about 0.53.
    return std::max(std::min(wanted, std::min(w / kFitW, h / kFitH)), kThumb / kSmallestControl);
}

Rect layoutRect(const GameObject& obj, float screenW, float screenH) {
    const float scale = interfaceScale(screenW, screenH);
    Rect parent{0, 0, screenW, screenH};
    // A direct parent without a RectTransform ends the climb, and the whole screen becomes the
    // parent rect.
    if (const GameObject* p = obj.parent())
        if (p->getComponent<RectTransform>()) parent = layoutRect(*p, screenW, screenH);
    const RectTransform* rt = obj.getComponent<RectTransform>();
    if (!rt) return parent;
    // With the default anchors and offsets on a 1280x720 screen, x runs from 640 - 50 = 590 to
    // 690.
    float x0 = parent.x + parent.w * rt->anchorMinX + rt->offsetMinX * scale;
    float y0 = parent.y + parent.h * rt->anchorMinY + rt->offsetMinY * scale;
    float x1 = parent.x + parent.w * rt->anchorMaxX + rt->offsetMaxX * scale;
    float y1 = parent.y + parent.h * rt->anchorMaxY + rt->offsetMaxY * scale;
    // Crossed edges give a zero size, never a negative one.
    Rect r{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    // The object's scale grows or shrinks its rect about the centre (pulses).
    Vec3 s = obj.localScale();
    if (s.x != 1 || s.y != 1) {
        float cx = r.x + r.w * 0.5f, cy = r.y + r.h * 0.5f;
        r.w *= std::abs(s.x);
        r.h *= std::abs(s.y);
        r.x = cx - r.w * 0.5f;
        r.y = cy - r.h * 0.5f;
    }
    return r;
}

bool uiVisible(const GameObject& obj) {
    if (!obj.activeInHierarchy()) return false;
    for (const GameObject* o = &obj; o; o = o->parent())
        if (o->getComponent<Canvas>()) return true;
    return false;
}

} // namespace cw
