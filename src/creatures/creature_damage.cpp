// creature_damage.cpp — the damage table of the bare hand and the four clubs.
#include "creatures/creature_damage.h"

#include <array>
#include <utility>

namespace game {

namespace {
// 32-bit floats on purpose: the number of hits to kill (10, 7, 6, 4, 3) follows
// from subtracting these exact float values from 1.
constexpr std::array<std::pair<std::string_view, float>, 5> kDamage{{
    {"Hand", 0.1f},
    {"Dubina", 0.15f},
    {"Dubina2", 0.2f},
    {"Dubina3", 0.25f},
    {"Dubina4", 0.35f},
}};
} // namespace

std::optional<float> hitDamage(std::string_view tag) {
    for (const auto& [t, damage] : kDamage)
        if (t == tag) return damage;
    return std::nullopt;
}

} // namespace game
