// scene_query.h — finding things in the running scene the way a player would.
//
//   componentType      a component class by name (ScriptError when unknown)
//   componentOf        the component of that class on an object
//   Carrier / nearestCarrier   the object carrying a class nearest to the player
//                      (first created when there is no player)
//   countCarriers      live objects carrying a class, active or not
//   volumeOf           the collider that stands for an object: its trigger volume
//   findButton         the visible, interactable button bound to an action, or
//                      the reason why there is none a player could use
//
// The runner's own helper objects are invisible to every query.
#pragma once

#include "engine/physics.h"
#include "engine/registry.h"
#include "engine/ui.h"

#include <string>
#include <string_view>

namespace cw {
class GameSession;
}

namespace cw::qa {

[[nodiscard]] const TypeInfo& componentType(std::string_view name);
[[nodiscard]] Component* componentOf(const GameObject& obj, const TypeInfo& type);

struct Carrier {
    GameObject* object = nullptr;
    Component* component = nullptr;
};

/// Nearest object carrying `type`; `activeOnly` skips inactive objects (what a
/// player can walk up to). Throws ScriptError when there is none.
[[nodiscard]] Carrier nearestCarrier(const GameSession& s, const TypeInfo& type, bool activeOnly);
[[nodiscard]] int countCarriers(const GameSession& s, const TypeInfo& type);

/// The collider standing for `obj`: a trigger on the object, else a trigger on
/// its children (first found), else any collider on it or its children. Only
/// enabled colliders of active objects count; nullptr when there is none.
/// `triggerOnly` refuses solid colliders.
[[nodiscard]] Collider* volumeOf(const GameObject& obj, bool triggerOnly);

/// Throws ScriptError unless `action` names a registered Class.Action.
void checkAction(std::string_view action);

enum class ButtonSlot { Click, Press, Release };
/// `Class.Action` bound to that slot of a button.
[[nodiscard]] bool boundTo(const Button& b, ButtonSlot slot, std::string_view action);
/// The first usable button (visible, enabled, interactable) bound to `action`
/// in that slot; throws ScriptError naming why a player could not use one.
[[nodiscard]] Button& usableButton(const GameSession& s, std::string_view action, ButtonSlot slot);
/// The button `ui Class.Action ...` reports on: the first visible one bound to
/// the action in any slot, else the first bound one; nullptr when there is none.
[[nodiscard]] Button* reportedButton(const GameSession& s, std::string_view action);
/// Visible as a player sees it: the object and its parents active, under a canvas.
[[nodiscard]] bool buttonVisible(const Button& b);

} // namespace cw::qa
