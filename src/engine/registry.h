// registry.h — what the scene loader, the runner and the tests know about types.
//
//   TypeInfo        a component class: name, factory, execution order, the fields
//                   the scene sets on it, its public actions, how `goto` reaches it
//   FieldInfo       one editor-set field: name, kind, set from a FieldValue, read back
//   ActionInfo      one public action without arguments ("ButtonFish")
//   StaticField     one class-wide field of the shared game state ("PlayerController.healthCount")
//   Registry        the table of all of them; registerType<T>() describes a class once
//
// A component class is described in one place, next to its code:
//
//   reg.type<TreeRes>("TreeRes").frameHook().reach()
//      .field("HP", &TreeRes::HP).field("hpImage", &TreeRes::hpImage);
//
// A field the class must hear of when written is given as a getter and a setter:
//
//   .field("size", &BoxCollider::size, &BoxCollider::setSize)
//
// frameHook() marks a class with an update(): only those are visited by the
// frame loop, and a class with update() registered without it is caught when
// one of its components is attached (builds with asserts).
//   reg.statics("PlayerController", "healthCount", &PlayerController::healthCount);
#pragma once

#include "engine/animator.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/object.h"
#include "engine/terrain.h"
#include "engine/math.h"
#include "engine/ui.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

namespace cw {

enum class FieldKind : uint8_t {
    Int, Float, Bool, String, Vec3, Color,
    Object,     // ObjRef
    Component,  // Ref<T>: an object path, the component looked up on it
    Template,   // TemplateRef
    Clip,       // ClipRef
    Action,     // ActionBinding
    Clips,      // std::vector<AnimClip>
    Features,   // std::vector<TerrainFeature>
    Shape,      // cw::Shape
};

/// A component reference as the loader resolved it.
struct ComponentHandle {
    ObjectId owner;
    cw::Component* component = nullptr;
};

using FieldValue = std::variant<int32_t, float, bool, std::string, Vec3, Color, ObjectId,
                                ComponentHandle, const TemplateAsset*, ClipRef, ActionBinding,
                                std::vector<AnimClip>, std::vector<TerrainFeature>, cw::Shape>;

struct FieldInfo {
    std::string name;
    FieldKind kind;
    std::type_index refType = typeid(void); // Component kind: the referenced class
    std::function<cw::Component*(const GameObject&)> findOn; // Component kind: T on an object
    std::function<void(cw::Component&, FieldValue&&)> set;
    std::function<FieldValue(const cw::Component&)> get;
};

struct ActionInfo {
    std::string name;
    std::function<void(cw::Component&)> invoke;
};

enum class GotoMode : uint8_t {
    Inside, // stand inside its trigger volume (zones, workbench, sleeping places)
    Reach,  // stand at swing reach, facing it (resource nodes, creatures)
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<cw::Component>()> create;
    int order = 0; // start hooks: lower first, then creation order
    // Only classes with a frame hook are visited by the frame loop: most
    // components (colliders, interface parts, inactive screens) have none.
    bool frameHook = false;
    // Whether the class declares update(), known to the compiler: only used to
    // catch a registration that forgot frameHook() (its update would never run).
    bool declaresUpdate = false;
    GotoMode gotoMode = GotoMode::Inside;
    std::vector<FieldInfo> fields;
    std::vector<ActionInfo> actions;
    [[nodiscard]] const FieldInfo* field(std::string_view n) const;
    [[nodiscard]] const ActionInfo* action(std::string_view n) const;
};

struct StaticField {
    std::string owner, name; // "PlayerController", "healthCount"
    FieldKind kind;          // Int, Float or Bool
    void* ptr;
    double initial;
    [[nodiscard]] double read() const;
    void write(double v) const;
    void reset() const { write(initial); }
    [[nodiscard]] std::string format() const;
};

namespace detail {
template <class M> struct KindOf;
template <> struct KindOf<int32_t> { static constexpr FieldKind value = FieldKind::Int; };
template <> struct KindOf<float> { static constexpr FieldKind value = FieldKind::Float; };
template <> struct KindOf<bool> { static constexpr FieldKind value = FieldKind::Bool; };
template <> struct KindOf<std::string> { static constexpr FieldKind value = FieldKind::String; };
template <> struct KindOf<Vec3> { static constexpr FieldKind value = FieldKind::Vec3; };
template <> struct KindOf<Color> { static constexpr FieldKind value = FieldKind::Color; };
template <> struct KindOf<ObjRef> { static constexpr FieldKind value = FieldKind::Object; };
template <> struct KindOf<TemplateRef> { static constexpr FieldKind value = FieldKind::Template; };
template <> struct KindOf<ClipRef> { static constexpr FieldKind value = FieldKind::Clip; };
template <> struct KindOf<ActionBinding> { static constexpr FieldKind value = FieldKind::Action; };
template <> struct KindOf<std::vector<AnimClip>> { static constexpr FieldKind value = FieldKind::Clips; };
template <> struct KindOf<std::vector<TerrainFeature>> { static constexpr FieldKind value = FieldKind::Features; };
template <> struct KindOf<cw::Shape> { static constexpr FieldKind value = FieldKind::Shape; };
template <class T> struct KindOf<Ref<T>> { static constexpr FieldKind value = FieldKind::Component; };
template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type { using type = T; };
} // namespace detail

class Registry;

template <class C> class TypeBuilder {
public:
    TypeBuilder(Registry& reg, TypeInfo& info) : reg_(reg), info_(info) {}
    /// The class has a frame hook (update()): the frame loop calls it.
    TypeBuilder& frameHook() { info_.frameHook = true; return *this; }
    /// Start hooks of this class run before those of higher orders.
    TypeBuilder& order(int o) { info_.order = o; return *this; }
    /// `goto` stands at swing reach, facing it.
    TypeBuilder& reach() { info_.gotoMode = GotoMode::Reach; return *this; }

    template <class M, class B> TypeBuilder& field(std::string name, M B::*member) {
        static_assert(std::is_base_of_v<B, C>, "the field belongs to the class or a base");
        FieldInfo f;
        f.name = std::move(name);
        f.kind = detail::KindOf<M>::value;
        if constexpr (detail::IsRef<M>::value) {
            using T = typename detail::IsRef<M>::type;
            f.refType = typeid(T);
            f.findOn = [](const GameObject& o) -> cw::Component* { return o.getComponent<T>(); };
            f.set = [member](cw::Component& c, FieldValue&& v) {
                auto& h = std::get<ComponentHandle>(v);
                static_cast<C&>(c).*member = Ref<T>(h.owner, dynamic_cast<T*>(h.component));
            };
            f.get = [member](const cw::Component& c) -> FieldValue {
                const Ref<T>& r = static_cast<const C&>(c).*member;
                return ComponentHandle{r.owner(), r.get()};
            };
        } else if constexpr (std::is_same_v<M, ObjRef>) {
            f.set = [member](cw::Component& c, FieldValue&& v) {
                static_cast<C&>(c).*member = ObjRef(std::get<ObjectId>(v));
            };
            f.get = [member](const cw::Component& c) -> FieldValue {
                return (static_cast<const C&>(c).*member).id();
            };
        } else if constexpr (std::is_same_v<M, TemplateRef>) {
            f.set = [member](cw::Component& c, FieldValue&& v) {
                static_cast<C&>(c).*member = TemplateRef(std::get<const TemplateAsset*>(v));
            };
            f.get = [member](const cw::Component& c) -> FieldValue {
                return (static_cast<const C&>(c).*member).get();
            };
        } else {
            f.set = [member](cw::Component& c, FieldValue&& v) {
                static_cast<C&>(c).*member = std::get<M>(std::move(v));
            };
            f.get = [member](const cw::Component& c) -> FieldValue {
                return static_cast<const C&>(c).*member;
            };
        }
        info_.fields.push_back(std::move(f));
        return *this;
    }

    /// A field kept behind a getter and a setter, so the class hears of every
    /// write (colliders' sizes).
    template <class G, class M, class B>
    TypeBuilder& field(std::string name, G (B::*getter)() const, void (B::*setter)(M)) {
        static_assert(std::is_base_of_v<B, C>, "the field belongs to the class or a base");
        FieldInfo f;
        f.name = std::move(name);
        f.kind = detail::KindOf<M>::value;
        f.set = [setter](cw::Component& c, FieldValue&& v) {
            (static_cast<C&>(c).*setter)(std::get<M>(std::move(v)));
        };
        f.get = [getter](const cw::Component& c) -> FieldValue {
            return (static_cast<const C&>(c).*getter)();
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    TypeBuilder& action(std::string name, void (C::*fn)()) {
        info_.actions.push_back(
            {std::move(name), [fn](cw::Component& c) { (static_cast<C&>(c).*fn)(); }});
        return *this;
    }

private:
    Registry& reg_;
    TypeInfo& info_;
};

class Registry {
public:
    /// The registry of the running program (engine and game types).
    static Registry& global();

    template <class C> TypeBuilder<C> type(std::string name) {
        TypeInfo& info = add(name, typeid(C), [] { return std::make_unique<C>(); });
        info.declaresUpdate = !std::is_same_v<decltype(&C::update), void (cw::Component::*)()>;
        return TypeBuilder<C>(*this, info);
    }
    template <class M> void statics(std::string owner, std::string name, M* ptr) {
        statics(std::move(owner), std::move(name), ptr, *ptr);
    }
    /// The same with the value the field starts from given apart from what it holds.
    template <class M> void statics(std::string owner, std::string name, M* ptr, M initial) {
        static_assert(std::is_same_v<M, int32_t> || std::is_same_v<M, float> ||
                          std::is_same_v<M, bool>,
                      "class-wide fields are integers, floats or booleans");
        addStatic(std::move(owner), std::move(name), detail::KindOf<M>::value, ptr,
                  double(initial));
    }

    [[nodiscard]] const TypeInfo* find(std::string_view name) const;
    [[nodiscard]] const TypeInfo* find(std::type_index t) const;
    [[nodiscard]] const StaticField* findStatic(std::string_view owner,
                                                std::string_view name) const;
    /// "Owner.name"
    [[nodiscard]] const StaticField* findStatic(std::string_view dotted) const;
    [[nodiscard]] const std::vector<std::unique_ptr<TypeInfo>>& types() const { return types_; }
    [[nodiscard]] const std::vector<StaticField>& staticFields() const { return statics_; }
    /// Puts every class-wide field back to its value at program start (tests).
    void resetStatics() const;

private:
    TypeInfo& add(const std::string& name, std::type_index t,
                  std::function<std::unique_ptr<cw::Component>()> create);
    void addStatic(std::string owner, std::string name, FieldKind kind, void* ptr,
                   double initial);
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, TypeInfo*> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
    std::vector<StaticField> statics_;
};

/// Registers the engine's own components (colliders, animator, interface ...).
void registerPlatformTypes(Registry& reg);

} // namespace cw
