// creature_damage.h — how much one hit of the player's hand or club takes from a
// native or the crocodile.
//
//   hitDamage(tag)   the damage of a touching collider's tag; nothing for any
//                    other tag (axes and pickaxes do not wound creatures)
#pragma once

#include <optional>
#include <string_view>

namespace game {

/// Hit points a hit by a collider with this tag takes away, or nothing when the
/// tag does not wound creatures. Exact, case-sensitive tags.
[[nodiscard]] std::optional<float> hitDamage(std::string_view tag);

} // namespace game
