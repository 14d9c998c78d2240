// handle.h — generation-checked references to things that can die.
//
//   ObjectId      slot + generation of a scene object; stale once the object is gone
//   ObjRef        a reference to a scene object, as set in a scene file
//   Ref<T>        a reference to a component of type T on some scene object
//   TemplateRef   a template (an object tree in assets/templates) to clone
//   ClipRef       an audio clip, by name
//
// Game components keep ObjRef / Ref<T> instead of raw pointers: an object that
// was destroyed makes get() return nullptr rather than leaving a dangling pointer.
#pragma once

#include <cstdint>
#include <string>

namespace cw {

class GameObject;
class World;
struct TemplateAsset;

struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0; // 0 is never a live generation: a default ObjectId is null
    constexpr bool operator==(const ObjectId&) const = default;
    [[nodiscard]] constexpr bool isNull() const { return generation == 0; }
};

/// Looks up a live object in the current world (nullptr when it is gone).
GameObject* resolveObject(ObjectId id);

class ObjRef {
public:
    ObjRef() = default;
    ObjRef(ObjectId id) : id_(id) {} // NOLINT: implicit by design
    ObjRef(const GameObject* obj);   // NOLINT
    [[nodiscard]] GameObject* get() const { return id_.isNull() ? nullptr : resolveObject(id_); }
    GameObject* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    [[nodiscard]] ObjectId id() const { return id_; }

private:
    ObjectId id_;
};

/// A component of type T living on a scene object; dies with its object.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(ObjectId owner, T* component) : owner_(owner), ptr_(component) {}
    [[nodiscard]] T* get() const {
        return (ptr_ && resolveObject(owner_) != nullptr) ? ptr_ : nullptr;
    }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    [[nodiscard]] ObjectId owner() const { return owner_; }

private:
    ObjectId owner_;
    T* ptr_ = nullptr;
};

class TemplateRef {
public:
    TemplateRef() = default;
    explicit TemplateRef(const TemplateAsset* asset) : asset_(asset) {}
    [[nodiscard]] const TemplateAsset* get() const { return asset_; }
    explicit operator bool() const { return asset_ != nullptr; }

private:
    const TemplateAsset* asset_ = nullptr; // owned by the asset library, lives for the run
};

struct ClipRef {
    std::string name; // empty: no clip
    explicit operator bool() const { return !name.empty(); }
    bool operator==(const ClipRef&) const = default;
};

} // namespace cw
