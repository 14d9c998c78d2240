// registry.cpp — type and class-wide field tables; the engine's own types.
#include "engine/registry.h"

#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/environment.h"
#include "engine/nav_agent.h"
#include "engine/physics.h"
#include "engine/terrain.h"

#include <cassert>
#include <cmath>

namespace cw {

// Scans in registration order and returns the first exact match. The builder appends without
// looking for duplicates, so a name listed twice is found with its earlier description. The
// pointer leads into the fields vector, so it must not be kept across another registration of this
// type.
const FieldInfo* TypeInfo::field(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const ActionInfo* TypeInfo::action(std::string_view n) const {
    for (auto& a : actions)
        if (a.name == n) return &a;
    return nullptr;
}

// ptr carries no type of its own, so kind decides the cast. The two agree because statics()
// derives kind from the pointer's type through KindOf. A double holds each int32_t and float
// exactly, so nothing is lost on the way out.
double StaticField::read() const {
    switch (kind) {
    case FieldKind::Int: return double(*static_cast<int32_t*>(ptr));
    case FieldKind::Float: return double(*static_cast<float*>(ptr));
    case FieldKind::Bool: return *static_cast<bool*>(ptr) ? 1.0 : 0.0;
    // Not reached through statics(), whose static_assert admits only int32_t, float and bool.
    default: return 0;
    }
}

// Const because it changes the variable behind ptr, not the entry itself; that is what lets the
// const resetStatics() restore values.
void StaticField::write(double v) const {
    switch (kind) {
    // Rounds to nearest, halves away from zero: 2.5 stores 3 and -2.5 stores -3. A bare cast would
    // cut 2.9999 down to 2.
    case FieldKind::Int: *static_cast<int32_t*>(ptr) = int32_t(std::llround(v)); break;
    case FieldKind::Float: *static_cast<float*>(ptr) = float(v); break;
    // Any nonzero value counts as true, so writing 0.25 reads back as 1.
    case FieldKind::Bool: *static_cast<bool*>(ptr) = v != 0; break;
    default: break;
    }
}

std::string StaticField::format() const {
    switch (kind) {
    case FieldKind::Int: return std::to_string(*static_cast<int32_t*>(ptr));
    case FieldKind::Float: return formatFloat(*static_cast<float*>(ptr));
    case FieldKind::Bool: return *static_cast<bool*>(ptr) ? "1" : "0";
    default: return "";
    }
}

// Built on the first call, so code running during static initialization can already register into
// it.
Registry& Registry::global() {
    static Registry r;
    return r;
}

// The returned reference stays good as more types are added: types_ holds unique_ptrs, so growth
// moves the pointers and not the TypeInfo objects.
TypeInfo& Registry::add(const std::string& name, std::type_index t,
                        std::function<std::unique_ptr<cw::Component>()> create) {
    // The existing entry is reused, so TypeInfo pointers obtained earlier from find() remain
    // valid. It keeps its first factory and type key; t and create go unused on this path.
    if (auto it = byName_.find(name); it != byName_.end()) {
        // Registered again (tests register more than once): describe it afresh.
        it->second->fields.clear();
        it->second->actions.clear();
        // The builder can only raise this flag, so it has to be lowered here for a class that no
        // longer calls frameHook().
        it->second->frameHook = false;
        return *it->second;
    }
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = t;
    info->create = std::move(create);
    // Taken before the move below, which leaves info null. types_ owns the object; both maps only
    // point at it.
    TypeInfo* raw = info.get();
    types_.push_back(std::move(info));
    byName_[name] = raw;
    byType_[t] = raw;
    return *raw;
}

void Registry::addStatic(std::string owner, std::string name, FieldKind kind, void* ptr,
                         double initial) {
    // Registering again while the game state has changed must not move the reset point. If a field
    // starts at 100 and has dropped to 40, a second statics() call without an explicit initial
    // passes 40, but the kept entry still resets to 100.
    for (auto& s : statics_)
        if (s.owner == owner && s.name == name) return; // keep the first initial value
    // Growth may relocate the entries, so a pointer from findStatic() should not be held across a
    // new registration.
    statics_.push_back({std::move(owner), std::move(name), kind, ptr, initial});
}

const TypeInfo* Registry::find(std::string_view name) const {
    // The map is keyed by std::string and its default hash takes no string_view, hence the
    // temporary copy.
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

// Matches the exact registered class; asking for a base does not find classes derived from it.
const TypeInfo* Registry::find(std::type_index t) const {
    auto it = byType_.find(t);
    return it == byType_.end() ? nullptr : it->second;
}

const StaticField* Registry::findStatic(std::string_view owner, std::string_view name) const {
    for (auto& s : statics_)
        if (s.owner == owner && s.name == name) return &s;
    return nullptr;
}

const StaticField* Registry::findStatic(std::string_view dotted) const {
    // Splits at the first dot: in "PlayerController.healthCount" it is at index 16, giving the
    // owner before it and the name from 17 on. "A.b.c" looks for owner "A" and name "b.c".
    size_t dot = dotted.find('.');
    if (dot == std::string_view::npos) return nullptr;
    return findStatic(dotted.substr(0, dot), dotted.substr(dot + 1));
}

void Registry::resetStatics() const {
    for (auto& s : statics_) s.reset();
}

// May run repeatedly on one registry, since add() empties the field lists first. No chain here
// calls frameHook(), order() or reach(), so new entries keep the defaults: no frame hook, order 0,
// GotoMode::Inside.
void registerPlatformTypes(Registry& reg) {
    reg.type<BoxCollider>("BoxCollider")
        .field("isTrigger", &BoxCollider::isTrigger)
        .field("center", &BoxCollider::center, &BoxCollider::setCenter)
        .field("size", &BoxCollider::size, &BoxCollider::setSize)
        .field("enabled", &BoxCollider::enabled);
    reg.type<SphereCollider>("SphereCollider")
        .field("isTrigger", &SphereCollider::isTrigger)
        .field("center", &SphereCollider::center, &SphereCollider::setCenter)
        .field("radius", &SphereCollider::radius, &SphereCollider::setRadius)
        .field("enabled", &SphereCollider::enabled);
    // Each entry calls its own setter, so while radius is being written the height still has its
    // previous value, and the reverse.
    reg.type<CapsuleCollider>("CapsuleCollider")
        .field("isTrigger", &CapsuleCollider::isTrigger)
        .field("center", &CapsuleCollider::center, &CapsuleCollider::setCenter)
        .field("radius", &CapsuleCollider::radius, &CapsuleCollider::setRadius)
        .field("height", &CapsuleCollider::height, &CapsuleCollider::setHeight)
        .field("enabled", &CapsuleCollider::enabled);
    reg.type<RigidBody>("RigidBody")
        .field("useGravity", &RigidBody::useGravity)
        .field("isKinematic", &RigidBody::isKinematic);
    // For a plain member the FieldValue must hold exactly the member's type: an int32_t given to a
    // float member makes std::get throw instead of converting.
    reg.type<Terrain>("Terrain")
        .field("size", &Terrain::size)
        .field("radius", &Terrain::radius)
        .field("beachWidth", &Terrain::beachWidth)
        .field("baseHeight", &Terrain::baseHeight)
        .field("seaFloor", &Terrain::seaFloor)
        .field("seaLevel", &Terrain::seaLevel)
        .field("noise", &Terrain::noise)
        .field("hills", &Terrain::hills)
        .field("lakes", &Terrain::lakes);
    reg.type<Animator>("Animator").field("clips", &Animator::clips).field("speed", &Animator::speed);
    reg.type<AudioSource>("AudioSource")
        .field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("playOnAwake", &AudioSource::playOnAwake);
    reg.type<NavMeshAgent>("NavMeshAgent")
        .field("speed", &NavMeshAgent::speed)
        .field("angularSpeed", &NavMeshAgent::angularSpeed)
        .field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .field("enabled", &NavMeshAgent::enabled);
    reg.type<Canvas>("Canvas")
        .field("worldSpace", &Canvas::worldSpace)
        .field("worldOffset", &Canvas::worldOffset)
        .field("maxDistance", &Canvas::maxDistance)
        .field("sortOrder", &Canvas::sortOrder)
        .field("option", &Canvas::option)
        .field("blocking", &Canvas::blocking);
    reg.type<Stack>("Stack").field("spacing", &Stack::spacing);
    // FieldKind has no two-component kind, so each corner coordinate is its own entry and is set
    // separately.
    reg.type<RectTransform>("RectTransform")
        .field("anchorMinX", &RectTransform::anchorMinX)
        .field("anchorMinY", &RectTransform::anchorMinY)
        .field("anchorMaxX", &RectTransform::anchorMaxX)
        .field("anchorMaxY", &RectTransform::anchorMaxY)
        .field("offsetMinX", &RectTransform::offsetMinX)
        .field("offsetMinY", &RectTransform::offsetMinY)
        .field("offsetMaxX", &RectTransform::offsetMaxX)
        .field("offsetMaxY", &RectTransform::offsetMaxY);
    // A member left out of the chain has no FieldInfo, so field() returns nullptr for its name.
    reg.type<Image>("Image")
        .field("color", &Image::color)
        .field("fillAmount", &Image::fillAmount)
        .field("filled", &Image::filled)
        .field("rounded", &Image::rounded)
        .field("circle", &Image::circle)
        .field("selectedWhen", &Image::selectedWhen)
        .field("selectedLook", &Image::selectedLook)
        .field("idleLook", &Image::idleLook)
        .field("icon", &Image::icon)
        .field("enabled", &Image::enabled);
    reg.type<Text>("Text")
        .field("text", &Text::text)
        .field("color", &Text::color)
        .field("fontSize", &Text::fontSize)
        .field("align", &Text::align);
    // These are entries in fields, not in actions, so action("onClick") does not find them.
    reg.type<Button>("Button")
        .field("interactable", &Button::interactable)
        .field("onClick", &Button::onClick)
        .field("onPress", &Button::onPress)
        .field("onRelease", &Button::onRelease)
        .field("key", &Button::key);
    reg.type<Joystick>("Joystick").field("handleRange", &Joystick::handleRange);
    reg.type<MeshRenderer>("MeshRenderer")
        .field("shape", &MeshRenderer::shape)
        .field("size", &MeshRenderer::size)
        .field("offset", &MeshRenderer::offset)
        .field("color", &MeshRenderer::color)
        .field("visible", &MeshRenderer::visible);
    reg.type<Camera>("Camera")
        .field("follow", &Camera::follow)
        .field("offset", &Camera::offset)
        .field("lookAhead", &Camera::lookAhead)
        .field("lookHeight", &Camera::lookHeight)
        .field("smooth", &Camera::smooth)
        .field("fovY", &Camera::fovY)
        .field("focusSide", &Camera::focusSide);
    reg.type<Environment>("Environment")
        .field("skyTop", &Environment::skyTop)
        .field("skyHorizon", &Environment::skyHorizon)
        .field("fogColor", &Environment::fogColor)
        .field("fogStart", &Environment::fogStart)
        .field("fogEnd", &Environment::fogEnd)
        .field("sunDir", &Environment::sunDir)
        .field("ambient", &Environment::ambient)
        .field("rain", &Environment::rain)
        .field("waves", &Environment::waves)
        .field("lightningEvery", &Environment::lightningEvery)
        .field("seaColor", &Environment::seaColor);
}

} // namespace cw
