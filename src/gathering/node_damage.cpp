// node_damage.cpp — the damage table by node kind and tool tag.
#include "gathering/node_damage.h"

#include <array>

namespace game {

namespace {

struct Row {
    std::string_view tag;
    float tree, stone, iron; // 0: this tool does nothing to that node
};

// Clubs all do the same to everything; axes only bite wood, pickaxes only rock.
constexpr std::array<Row, 9> kDamage{{
    {"Hand", 0.15f, 0.1f, 0.08f},
    {"Axe", 0.25f, 0, 0},
    {"Axe2", 0.35f, 0, 0},
    {"Kirka", 0, 0.21f, 0.12f},
    {"Kirka2", 0, 0.35f, 0.21f},
    {"Dubina", 0.05f, 0.05f, 0.05f},
    {"Dubina2", 0.05f, 0.05f, 0.05f},
    {"Dubina3", 0.05f, 0.05f, 0.05f},
    {"Dubina4", 0.05f, 0.05f, 0.05f},
}};

} // namespace

std::optional<float> hitDamage(NodeKind kind, std::string_view tag) {
    for (const Row& r : kDamage) {
        if (r.tag != tag) continue;
        float d = kind == NodeKind::Tree ? r.tree : kind == NodeKind::Stone ? r.stone : r.iron;
        if (d > 0) return d;
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace game
