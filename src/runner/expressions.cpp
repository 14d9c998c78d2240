// expressions.cpp — reading the game's state for print and expect.
#include "runner/expressions.h"

#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/world.h"
#include "runner/record.h"
#include "runner/scene_query.h"
#include "runner/session.h"

#include <algorithm>

namespace cw::qa {

namespace {

std::pair<std::string, std::string> splitDotted(const std::string& dotted) {
    size_t dot = dotted.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == dotted.size())
        fail("'" + dotted + "' is not Component.field");
    return {dotted.substr(0, dot), dotted.substr(dot + 1)};
}

struct FieldRead {
    const FieldInfo* info;
    FieldValue value;
    GameObject* owner;
};

FieldRead readField(GameSession& s, const std::string& dotted) {
    auto [cls, member] = splitDotted(dotted);
    const TypeInfo& type = componentType(cls);
    const FieldInfo* f = type.field(member);
    if (!f) fail(type.name + " has no field '" + member + "'");
    Carrier c = nearestCarrier(s, type, false);
    return {f, f->get(*c.component), c.object};
}

const char* shapeName(Shape sh) {
    switch (sh) {
    case Shape::Box: return "box";
    case Shape::Sphere: return "sphere";
    case Shape::Cylinder: return "cylinder";
    case Shape::Cone: return "cone";
    case Shape::Capsule: return "capsule";
    case Shape::Plane: return "plane";
    }
    return "?";
}

void wantWords(const std::vector<Token>& w, size_t n, const char* form) {
    if (w.size() != n) fail(std::string("expected ") + form);
}

} // namespace

std::string formatField(const FieldValue& v) {
    struct Visitor {
        std::string operator()(int32_t i) const { return std::to_string(i); }
        std::string operator()(float f) const { return formatFloat(f); }
        std::string operator()(bool b) const { return b ? "1" : "0"; }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(Vec3 p) const {
            return formatFloat(p.x) + " " + formatFloat(p.y) + " " + formatFloat(p.z);
        }
        std::string operator()(Color c) const {
            return formatFloat(c.r) + " " + formatFloat(c.g) + " " + formatFloat(c.b) + " " +
                   formatFloat(c.a);
        }
        std::string operator()(ObjectId id) const {
            GameObject* o = id.isNull() ? nullptr : resolveObject(id);
            return o ? o->name : "null";
        }
        std::string operator()(const ComponentHandle& h) const {
            GameObject* o = h.owner.isNull() ? nullptr : resolveObject(h.owner);
            return o && h.component ? o->name : "null";
        }
        std::string operator()(const TemplateAsset* t) const { return t ? t->name : "null"; }
        std::string operator()(const ClipRef& c) const { return c ? c.name : "null"; }
        std::string operator()(const ActionBinding& a) const { return a.bound() ? a.text : "null"; }
        std::string operator()(const std::vector<AnimClip>& c) const {
            return std::to_string(c.size());
        }
        std::string operator()(const std::vector<TerrainFeature>& f) const {
            return std::to_string(f.size());
        }
        std::string operator()(Shape sh) const { return shapeName(sh); }
    };
    return std::visit(Visitor{}, v);
}

Held heldObject(GameSession& s, const std::string& dotted) {
    FieldRead r = readField(s, dotted);
    Held h;
    if (r.info->kind == FieldKind::Object) {
        ObjectId id = std::get<ObjectId>(r.value);
        h.object = id.isNull() ? nullptr : resolveObject(id);
    } else if (r.info->kind == FieldKind::Component) {
        const auto& ch = std::get<ComponentHandle>(r.value);
        h.object = ch.owner.isNull() ? nullptr : resolveObject(ch.owner);
        h.component = h.object ? ch.component : nullptr;
    } else {
        fail(dotted + " is not an object or component reference");
    }
    return h;
}

namespace {

template <class T> T* heldComponent(GameSession& s, const std::string& dotted, const char* what) {
    Held h = heldObject(s, dotted);
    if (!h.object) fail(dotted + " holds no object (empty or destroyed)");
    if (auto* t = dynamic_cast<T*>(h.component)) return t;
    if (T* t = h.object->getComponent<T>()) return t;
    fail(dotted + " holds '" + h.object->name + "', which has no " + what);
}

std::string positionPart(GameSession& s, const std::string& which, const std::string& cls) {
    Carrier c = nearestCarrier(s, componentType(cls), false);
    Vec3 p = c.object->position();
    if (which == "x") return formatFloat(p.x);
    if (which == "y") return formatFloat(p.y);
    if (which == "z") return formatFloat(p.z);
    return formatFloat(c.object->eulerAngles().y);
}

} // namespace

std::string evaluate(GameSession& s, const std::vector<Token>& w) {
    if (w.empty()) fail("missing expression");
    const std::string& head = w[0].text;
    World& world = s.world();
    if (w.size() == 1 && !w[0].quoted) {
        if (head == "scene") return world.sceneName();
        if (head == "log") return world.logLines().empty() ? std::string() : world.logLines().back();
        if (head.find('.') != std::string::npos) {
            const StaticField* f = Registry::global().findStatic(head);
            if (!f) fail("no class-wide field '" + head + "'");
            return f->format();
        }
    }
    if (head == "field") {
        wantWords(w, 2, "field Component.member");
        return formatField(readField(s, w[1].text).value);
    }
    if (head == "store") {
        wantWords(w, 3, "store int KEY or store float KEY");
        if (w[1].text == "int") return std::to_string(s.store().getInt(w[2].text));
        if (w[1].text == "float") return formatFloat(s.store().getFloat(w[2].text));
        fail("expected store int KEY or store float KEY");
    }
    if (head == "count") {
        wantWords(w, 2, "count Component");
        return std::to_string(countCarriers(s, componentType(w[1].text)));
    }
    if (head == "x" || head == "y" || head == "z" || head == "yaw") {
        wantWords(w, 2, "x|y|z|yaw Component");
        return positionPart(s, head, w[1].text);
    }
    if (head == "distance") {
        wantWords(w, 2, "distance Component");
        const GameObject* player = s.player();
        if (!player) fail("no player in the scene (no object tagged Player)");
        Carrier c = nearestCarrier(s, componentType(w[1].text), false);
        return formatFloat((c.object->position() - player->position()).length());
    }
    if (head == "active") {
        wantWords(w, 2, "active Component or active Component.field");
        if (w[1].text.find('.') != std::string::npos) {
            Held h = heldObject(s, w[1].text);
            return h.object && h.object->activeInHierarchy() ? "1" : "0";
        }
        Carrier c = nearestCarrier(s, componentType(w[1].text), false);
        return c.object->activeInHierarchy() ? "1" : "0";
    }
    if (head == "text") {
        wantWords(w, 2, "text Component.field");
        return heldComponent<Text>(s, w[1].text, "Text")->text;
    }
    if (head == "fill") {
        wantWords(w, 2, "fill Component.field");
        return formatFloat(heldComponent<Image>(s, w[1].text, "Image")->fillAmount);
    }
    if (head == "interactable") {
        wantWords(w, 2, "interactable Component.field");
        Button* b = heldComponent<Button>(s, w[1].text, "Button");
        return b->interactable ? "1" : "0";
    }
    if (head == "anim") {
        wantWords(w, 3, "anim Component PARAM");
        Carrier c = nearestCarrier(s, componentType(w[1].text), false);
        Animator* a = c.object->getComponentInChildren<Animator>();
        if (!a) fail("'" + c.object->name + "' has no Animator");
        return formatDouble(a->paramValue(w[2].text));
    }
    if (head == "plays") {
        wantWords(w, 2, "plays Component.field");
        FieldRead r = readField(s, w[1].text);
        std::string clip;
        if (r.info->kind == FieldKind::Clip) {
            clip = std::get<ClipRef>(r.value).name;
        } else if (r.info->kind == FieldKind::Component) {
            auto* src = dynamic_cast<AudioSource*>(std::get<ComponentHandle>(r.value).component);
            if (!src) fail(w[1].text + " holds no AudioSource");
            clip = src->clip.name;
        } else {
            fail(w[1].text + " holds no audio clip");
        }
        return std::to_string(clip.empty() ? 0 : world.audio().plays(clip));
    }
    if (head == "ui") {
        wantWords(w, 3, "ui Class.Action interactable|visible");
        if (w[2].text != "interactable" && w[2].text != "visible")
            fail("expected ui Class.Action interactable|visible");
        Button* b = reportedButton(s, w[1].text);
        if (!b) return "0";
        if (w[2].text == "visible") return buttonVisible(*b) ? "1" : "0";
        return b->interactable && b->enabled ? "1" : "0";
    }
    if (head == "hash") {
        wantWords(w, 1, "hash");
        return formatHash(stateHash(s));
    }
    if (head == "logcount") {
        if (w.size() < 2) fail("expected logcount \"TEXT\"");
        // Unquoted words are joined by single blanks.
        std::string text = w[1].text;
        for (size_t i = 2; i < w.size(); ++i) text += " " + w[i].text;
        const auto& lines = world.logLines();
        return std::to_string(std::count(lines.begin(), lines.end(), text));
    }
    fail("unknown expression '" + head + "'");
}

} // namespace cw::qa
