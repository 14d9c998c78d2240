// expressions.cpp — reading the game's state for print and expect.
//
//   kQueries     the table: one row per query (its words, its reader)
//   singleWord   the lone words: scene, log, Owner.field
//   evaluate     a lone word, else the query's row: word count, then reader
#include "runner/expressions.h"

#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/world.h"
#include "runner/record.h"
#include "runner/scene_query.h"
#include "runner/session.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace cw::qa {

namespace {

// Answers print and expect by turning an expression's words into text read from the running game.
// evaluate first lets singleWord settle a lone unquoted word, then finds the row in kQueries,
// checks the word count and calls the row's reader. Readers that take a dotted name go through
// splitDotted and readField, which reads the value from the nearest carrier, and the ones that
// need the object behind a reference go on through heldObject. A query that cannot be answered
// ends in fail, so a returned string is a real value.
std::pair<std::string, std::string> splitDotted(const std::string& dotted) {
    // The first dot splits, so "A.b.c" gives "A" and "b.c", while ".b" and "A." are refused.
    size_t dot = dotted.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == dotted.size())
        fail("'" + dotted + "' is not Component.field");
    return {dotted.substr(0, dot), dotted.substr(dot + 1)};
}

// The kind in info tells which alternative value holds. Check it before std::get, which throws on
// a mismatch, as heldObject and playsQuery do.
struct FieldRead {
    const FieldInfo* info;
    FieldValue value;
    GameObject* owner;
};

// Checks the class, then the member, and looks for an object last, so a misspelled name is
// reported as such even when no object carries the component.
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
    // Reached by a value that matches none of the cases above.
    return "?";
}

} // namespace

// Picks the text by the type the variant holds. References print the object's name, lists print
// their size, and empty references print null. A new alternative in FieldValue needs its own
// operator here, or it may fail to compile or convert to another overload.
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
            // An id can outlive its object, so an empty id and one that no longer resolves both
            // print null.
            GameObject* o = id.isNull() ? nullptr : resolveObject(id);
            return o ? o->name : "null";
        }
        std::string operator()(const ComponentHandle& h) const {
            GameObject* o = h.owner.isNull() ? nullptr : resolveObject(h.owner);
            // The printed name is the owner's, and the owner is resolved first because the
            // component pointer alone cannot tell whether its object is gone.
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

// An empty or dead reference is a normal result with a null object, which lets activeQuery answer
// 0. Only a field of another kind fails.
Held heldObject(GameSession& s, const std::string& dotted) {
    FieldRead r = readField(s, dotted);
    Held h;
    if (r.info->kind == FieldKind::Object) {
        ObjectId id = std::get<ObjectId>(r.value);
        h.object = id.isNull() ? nullptr : resolveObject(id);
    } else if (r.info->kind == FieldKind::Component) {
        const auto& ch = std::get<ComponentHandle>(r.value);
        h.object = ch.owner.isNull() ? nullptr : resolveObject(ch.owner);
        // The pointer is passed on only when the owner still resolves, so callers get no component
        // of a destroyed object.
        h.component = h.object ? ch.component : nullptr;
    } else {
        fail(dotted + " is not an object or component reference");
    }
    return h;
}

namespace {

// Prefers the referenced component when it is a T, else looks for a T on the same object, so a
// field holding a Button can still yield the Text beside it. An object reference has a null
// component, the cast gives null, and the second lookup decides. Callers may use the result
// directly, since each miss ends in fail.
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
    // Any other word means yaw. The kQueries rows let through only x, y, z and yaw.
    return formatFloat(c.object->eulerAngles().y);
}

using Words = std::vector<Token>;

std::string fieldQuery(GameSession& s, const Words& w) {
    return formatField(readField(s, w[1].text).value);
}

std::string storeQuery(GameSession& s, const Words& w) {
    if (w[1].text == "int") return std::to_string(s.store().getInt(w[2].text));
    if (w[1].text == "float") return formatFloat(s.store().getFloat(w[2].text));
    fail("expected store int KEY or store float KEY");
}

std::string countQuery(GameSession& s, const Words& w) {
    return std::to_string(countCarriers(s, componentType(w[1].text)));
}

std::string positionQuery(GameSession& s, const Words& w) {
    return positionPart(s, w[0].text, w[1].text);
}

std::string distanceQuery(GameSession& s, const Words& w) {
    const GameObject* player = s.player();
    if (!player) fail("no player in the scene (no object tagged Player)");
    Carrier c = nearestCarrier(s, componentType(w[1].text), false);
    // Straight-line distance: an offset of (3, 0, 4) gives 5.
    return formatFloat((c.object->position() - player->position()).length());
}

std::string activeQuery(GameSession& s, const Words& w) {
    // A dot marks a reference field, whose empty or destroyed object answers 0. Without one the
    // word is a component class, and its nearest carrier is asked.
    if (w[1].text.find('.') != std::string::npos) {
        Held h = heldObject(s, w[1].text);
        return h.object && h.object->activeInHierarchy() ? "1" : "0";
    }
    Carrier c = nearestCarrier(s, componentType(w[1].text), false);
    return c.object->activeInHierarchy() ? "1" : "0";
}

std::string textQuery(GameSession& s, const Words& w) {
    return heldComponent<Text>(s, w[1].text, "Text")->text;
}

std::string fillQuery(GameSession& s, const Words& w) {
    return formatFloat(heldComponent<Image>(s, w[1].text, "Image")->fillAmount);
}

std::string interactableQuery(GameSession& s, const Words& w) {
    return heldComponent<Button>(s, w[1].text, "Button")->interactable ? "1" : "0";
}

std::string animQuery(GameSession& s, const Words& w) {
    Carrier c = nearestCarrier(s, componentType(w[1].text), false);
    Animator* a = c.object->getComponentInChildren<Animator>();
    if (!a) fail("'" + c.object->name + "' has no Animator");
    return formatDouble(a->paramValue(w[2].text));
}

// Two kinds of field lead to a clip name: a clip field itself, or a reference to an AudioSource,
// whose current clip is taken. An empty name answers 0 without asking the audio system.
std::string playsQuery(GameSession& s, const Words& w) {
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
    return std::to_string(clip.empty() ? 0 : s.world().audio().plays(clip));
}

std::string uiQuery(GameSession& s, const Words& w) {
    // Checked before the lookup, so a misspelled word fails even when no button would be found.
    if (w[2].text != "interactable" && w[2].text != "visible")
        fail("expected ui Class.Action interactable|visible");
    Button* b = reportedButton(s, w[1].text);
    // A missing button is an answer, not a failure, so a script can expect it to be absent.
    if (!b) return "0";
    if (w[2].text == "visible") return buttonVisible(*b) ? "1" : "0";
    return b->interactable && b->enabled ? "1" : "0";
}

std::string hashQuery(GameSession& s, const Words&) {
    return formatHash(stateHash(s));
}

std::string logcountQuery(GameSession& s, const Words& w) {
    // Unquoted words are joined by single blanks.
    std::string text = w[1].text;
    for (size_t i = 2; i < w.size(); ++i)
        text += " " + w[i].text;
    const auto& lines = s.world().logLines();
    // Whole lines are compared: the text "wood" does not count a line "wood found".
    return std::to_string(std::count(lines.begin(), lines.end(), text));
}

// One row per query: its first word, and the words it takes, printed after
// "expected " when the count is wrong.
struct Query {
    std::string_view name;
    const char* form;
    // Both limits count the query's own word, so "field Component.member" is 2.
    size_t minWords, maxWords;
    std::string (*read)(GameSession&, const Words&);
};

// No word count exceeds this, so logcount takes unquoted text of any length.
constexpr size_t kAny = std::numeric_limits<size_t>::max();

// Readers index w without checking, so minWords must cover the highest index used: animQuery reads
// w[2] and needs 3.
constexpr Query kQueries[] = {
    {"field", "field Component.member", 2, 2, fieldQuery},
    {"store", "store int KEY or store float KEY", 3, 3, storeQuery},
    {"count", "count Component", 2, 2, countQuery},
    {"x", "x|y|z|yaw Component", 2, 2, positionQuery},
    {"y", "x|y|z|yaw Component", 2, 2, positionQuery},
    {"z", "x|y|z|yaw Component", 2, 2, positionQuery},
    {"yaw", "x|y|z|yaw Component", 2, 2, positionQuery},
    {"distance", "distance Component", 2, 2, distanceQuery},
    {"active", "active Component or active Component.field", 2, 2, activeQuery},
    {"text", "text Component.field", 2, 2, textQuery},
    {"fill", "fill Component.field", 2, 2, fillQuery},
    {"interactable", "interactable Component.field", 2, 2, interactableQuery},
    {"anim", "anim Component PARAM", 3, 3, animQuery},
    {"plays", "plays Component.field", 2, 2, playsQuery},
    {"ui", "ui Class.Action interactable|visible", 3, 3, uiQuery},
    {"hash", "hash", 1, 1, hashQuery},
    {"logcount", "logcount \"TEXT\"", 2, kAny, logcountQuery},
};

// A lone unquoted word: the scene's name, the last log line, or a class-wide field.
std::optional<std::string> singleWord(GameSession& s, const std::string& word) {
    World& world = s.world();
    if (word == "scene") return world.sceneName();
    // An empty log gives empty text rather than a failure.
    if (word == "log") return world.logLines().empty() ? std::string() : world.logLines().back();
    // Hands a word without a dot back to evaluate, which still has to find "hash" in the table. A
    // dotted word is settled here, by a value or by failing.
    if (word.find('.') == std::string::npos) return std::nullopt;
    const StaticField* f = Registry::global().findStatic(word);
    if (!f) fail("no class-wide field '" + word + "'");
    return f->format();
}

} // namespace

std::string evaluate(GameSession& s, const std::vector<Token>& w) {
    if (w.empty()) fail("missing expression");
    const std::string& head = w[0].text;
    // Quoting a lone word skips singleWord, so "scene" in quotes ends as an unknown expression.
    if (w.size() == 1 && !w[0].quoted)
        if (auto v = singleWord(s, head)) return *v;
    for (const Query& q : kQueries) {
        if (q.name != head) continue;
        // A known word with the wrong count fails with its own form: "store int" has 2 words where
        // 3 are needed, and the message shows the store form.
        if (w.size() < q.minWords || w.size() > q.maxWords) fail(std::string("expected ") + q.form);
        return q.read(s, w);
    }
    fail("unknown expression '" + head + "'");
}

} // namespace cw::qa
