// component.h — the base of every component, engine and game alike.
//
//   Component::start          once, before the component's first frame hook
//   Component::update         every frame while the object is active
//   Component::onTriggerEnter / onTriggerStay / onTriggerExit
//                             from the physics step, before the frame hooks
//   Component::startRoutine   run a timed routine owned by this component
//
// Hook order within a frame (World::frame): start hooks of new components
// (by execution order, then creation order), physics and trigger hooks, frame
// hooks (creation order), routines, navigation, animation, then the end-of-frame
// flush (destroys, scene load). Inactive objects get no hooks.
#pragma once

#include "engine/routine.h"

#include <cstdint>

namespace cw {

class GameObject;
class World;
class Collider;
struct TypeInfo;

/// The engine classes the frame's physics and drawing look for, told apart
/// once when a component is attached rather than tested for on every frame.
enum class EngineRole : uint8_t {
    None, MeshRenderer, Canvas, RectTransform, Image, Text, Button, Joystick, Terrain, Camera,
    Environment, Collider, RigidBody, Stack,
};

class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    virtual void start() {}
    virtual void update() {}
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerStay(Collider& /*other*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}
    /// Called once right after the scene loader (or a clone) filled the fields,
    /// before any start hook; engine components use it to register themselves.
    virtual void awake() {}

    [[nodiscard]] GameObject& gameObject() const { return *object_; }
    [[nodiscard]] World& world() const;
    [[nodiscard]] const TypeInfo* type() const { return type_; }
    [[nodiscard]] bool started() const { return started_; }
    [[nodiscard]] EngineRole role() const { return role_; }

    /// Runs `r` now up to its first wait; it belongs to this component.
    RoutineId startRoutine(Routine r);
    void stopRoutine(RoutineId id);

    /// A component on the same object.
    template <class T, class O = GameObject> T* getComponent() const {
        // O is a template parameter so GameObject may still be incomplete here.
        return static_cast<O*>(object_)->template getComponent<T>();
    }

    /// Disabled components get no start, frame or trigger hooks (colliders take
    /// part in no contacts, agents stand still).
    bool enabled = true;

private:
    friend class GameObject;
    friend class World;
    GameObject* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool started_ = false;
    bool awoken_ = false;
    EngineRole role_ = EngineRole::None;
    uint64_t creationSeq_ = 0;
};

} // namespace cw

// Components reach their object everywhere; keep GameObject complete for them.
#include "engine/object.h"
