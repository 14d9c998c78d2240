// node_damage.h — what one swing of each tool does to each kind of resource node.
//
//   NodeKind     the three damage rows: trees (both tree classes), stone, iron ore
//   hitDamage    the hit points one touch of a collider with `tag` takes off a node,
//                or nothing when that tool does not work on that node
//
// Hit counts (7 / 4 / 3 hand, axe, better axe on a tree; 20 for any club ...)
// are not stored anywhere: they fall out of subtracting these amounts from 1.
#pragma once

#include <optional>
#include <string_view>

namespace game {

enum class NodeKind { Tree, Stone, Iron };

/// Damage of one touch by a collider tagged `tag`; empty when the tag does nothing here.
[[nodiscard]] std::optional<float> hitDamage(NodeKind kind, std::string_view tag);

} // namespace game
