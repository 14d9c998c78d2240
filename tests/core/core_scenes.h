// core_scenes.h — small scenes for the core tests, written as scene data.
//
//   kPlayerScene     a player as the island has it: body, capsule, controller,
//                    animator, hit sound, build point marker, blood template "TestBlood"
//   kBloodTemplate   the blood effect: DestroyBloodFX and nothing else
#pragma once

namespace test::core {

inline constexpr const char* kBloodTemplate =
    R"({"root": {"name": "TestBlood", "components": [{"type": "DestroyBloodFX"}]}})";

inline constexpr const char* kPlayerScene = R"({"objects": [
    {"name": "Player", "tag": "Player", "components": [
        {"type": "RigidBody"},
        {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]},
        {"type": "PlayerController", "player": "Player", "dieAudio": "death",
         "buildPoint": "Player/BuildPoint", "bloodFX": "TestBlood"},
        {"type": "Animator"},
        {"type": "AudioSource", "clip": "hit"}],
     "children": [{"name": "BuildPoint", "active": false}]}
]})";

} // namespace test::core
