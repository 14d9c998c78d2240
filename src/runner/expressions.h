// expressions.h — the values a runner script can ask for (print, expect).
//
//   evaluate      EXPR words -> the value as text (numbers in their shortest form,
//                 booleans 0 or 1); throws ScriptError when it cannot be read
//   formatField   a component field's value as text
//   heldObject    the scene object (and component) a reference field holds
//
// EXPR forms: Owner.field | field C.m | store int|float KEY | count C |
// x|y|z|yaw C | distance C | active C | active C.f | text|fill|interactable C.f |
// anim C PARAM | plays C.f | ui Class.Action interactable|visible |
// scene | log | logcount "TEXT" | hash
#pragma once

#include "engine/registry.h"
#include "runner/script_text.h"

#include <string>
#include <vector>

namespace cw {
class GameSession;
}

namespace cw::qa {

[[nodiscard]] std::string evaluate(GameSession& s, const std::vector<Token>& words);
[[nodiscard]] std::string formatField(const FieldValue& v);

struct Held {
    GameObject* object = nullptr;   // nullptr: the reference is empty or its object is gone
    Component* component = nullptr; // set for component references
};
/// The reference held in `C.f` of the nearest object carrying C.
[[nodiscard]] Held heldObject(GameSession& s, const std::string& dotted);

} // namespace cw::qa
