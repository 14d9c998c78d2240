// assets.cpp — parsing, validating and instantiating scenes and templates.
//
//   RawObject        the JSON of one object, kept until references are resolved
//   Parser           turns raw trees into prepared trees (resolves every reference)
//   AssetLibrary     caches, file access, building into a World
#include "engine/assets.h"

#include "engine/animator.h"
#include "engine/nav_build.h"
#include "engine/terrain.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace cw {

using nlohmann::json;

// Thrown by fail and the text checks, and caught in parseTemplate, sceneFromText, loadClipNames
// and validateAll, which turn it into a return value. It does not derive from std::exception, so a
// handler for that type would miss it.
struct LoadError {
    std::string message;
};

namespace {
// Longer names would make file names past what file systems allow (255 bytes).
constexpr size_t kMaxNameLength = 200;

// Scene and template names come from data and scripts; a name is a file name
// in its folder, never a path out of it. Empty when `name` is such a name,
// else why not, for the message.
std::string nameProblem(const std::string& name) {
    // Length is tested first, so an overlong name is reported by its size. With ".json" added, a
    // name of 200 bytes makes a file name of 205.
    if (name.size() > kMaxNameLength)
        return "(a name of " + std::to_string(name.size()) + " characters; at most " +
               std::to_string(kMaxNameLength) + ")";
    // The leading dot covers "." and ".." as well as hidden files. Both slashes are refused on
    // every platform, and a zero byte would cut the path short where it is passed on as a C
    // string.
    if (name.empty() || name[0] == '.' || name.find_first_of("/\\") != std::string::npos ||
        name.find('\0') != std::string::npos)
        return "(a name, not a path)";
    return {};
}
bool plainName(const std::string& name) { return nameProblem(name).empty(); }

// A name as messages show it: a very long one only by its start.
std::string shownName(const std::string& name) {
    constexpr size_t kShown = 60;
    return name.size() <= kShown ? name : name.substr(0, kShown) + "...";
}
} // namespace

// One object as written, with templates already expanded into it. References stay text here,
// because the object they name may come later in the list or from an included file; Parser turns
// them into indices once all objects are known.
struct AssetLibrary::RawObject {
    std::string name, tag = "Untagged";
    bool active = true;
    Vec3 position, euler, scale{1, 1, 1};
    struct Comp {
        const TypeInfo* type;
        json fields; // without "type"
        // Place and file are kept per component, not just per object: when a template instance
        // overrides a component, these two point to the overriding file while the object still
        // names the template's.
        std::string where;
        std::string file;
    };
    std::vector<Comp> comps;
    // Parser nodes hold pointers into these vectors, so the raw tree must stay unchanged and alive
    // while a Parser works on it.
    std::vector<RawObject> children;
    bool scopeRoot = false; // root of a template (instance): references resolve inside first
    std::string parentRef;  // root objects of a scene may hang below an object of another file
    std::string extendRef;  // an "extend" entry: adds to an object defined elsewhere
    // A default json is null, and prepare takes null to mean that the entry has no overrides.
    json sets;              // "extend" / instance overrides: { "Component": { field: value } }
    std::string file, where;
};

namespace {

std::string lineCol(const std::string& text, size_t byte) {
    size_t line = 1, col = 1;
    for (size_t i = 0; i < text.size() && i + 1 < byte; ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return std::to_string(line) + ":" + std::to_string(col);
}

// Builds "file: /objects/3/components/0: message", with "/" standing for the whole document.
// Because it is marked noreturn, functions such as shapeOf and resolve can end in a call to it
// without returning a value.
[[noreturn]] void fail(const std::string& file, const std::string& where, const std::string& msg) {
    throw LoadError{file + ": " + (where.empty() ? "/" : where) + ": " + msg};
}

// Signed, unsigned and floating numbers are separate kinds in the JSON library; they share the
// default branch, so a message simply says "a number".
std::string typeName(const json& j) {
    switch (j.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return "a boolean";
    case json::value_t::string: return "a string";
    case json::value_t::array: return "an array";
    case json::value_t::object: return "an object";
    default: return "a number";
    }
}

float number(const json& j, const std::string& file, const std::string& where, const char* what) {
    if (!j.is_number()) fail(file, where, std::string("expected ") + what + ", got " + typeName(j));
    return j.get<float>();
}

Vec3 vec3(const json& j, const std::string& file, const std::string& where) {
    if (!j.is_array() || j.size() != 3)
        fail(file, where, "expected [x, y, z], got " + typeName(j));
    return {number(j[0], file, where + "/0", "a number"), number(j[1], file, where + "/1", "a number"),
            number(j[2], file, where + "/2", "a number")};
}

// Takes text or an array. "#ff8000" has 7 characters, so hex(1), hex(3) and hex(5) give 255, 128
// and 0, and alpha becomes 255; with 9 characters the last pair is alpha. Array values are taken
// as written, without clamping, and a missing fourth one means alpha 1.
Color color(const json& j, const std::string& file, const std::string& where) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        auto hex = [&](size_t i) {
            return std::stoi(s.substr(i, 2), nullptr, 16);
        };
        // This must pass before hex is called: std::stoi throws a standard exception on text that
        // is no number, and the handlers for LoadError would not catch it. The cast to uint8_t
        // matters because isxdigit is undefined for negative char values.
        bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                  std::all_of(s.begin() + 1, s.end(), [](char c) { return std::isxdigit(uint8_t(c)); });
        if (!ok) fail(file, where, "expected a colour \"#rrggbb\" or \"#rrggbbaa\", got \"" + s + "\"");
        return Color::rgba8(hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 255);
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4))
        fail(file, where, "expected a colour [r, g, b] or [r, g, b, a], got " + typeName(j));
    Color c;
    c.r = number(j[0], file, where + "/0", "a number");
    c.g = number(j[1], file, where + "/1", "a number");
    c.b = number(j[2], file, where + "/2", "a number");
    c.a = j.size() == 4 ? number(j[3], file, where + "/3", "a number") : 1.0f;
    return c;
}

// Names must match exactly, in lower case. An unknown name is quoted in the message, while a value
// that is not a string is reported by its kind.
Shape shapeOf(const json& j, const std::string& file, const std::string& where) {
    static const std::pair<const char*, Shape> names[] = {
        {"box", Shape::Box}, {"sphere", Shape::Sphere}, {"cylinder", Shape::Cylinder},
        {"cone", Shape::Cone}, {"capsule", Shape::Capsule}, {"plane", Shape::Plane}};
    if (j.is_string())
        for (auto& [n, s] : names)
            if (j.get<std::string>() == n) return s;
    fail(file, where, "expected a shape (box, sphere, cylinder, cone, capsule, plane), got " +
                          (j.is_string() ? "\"" + j.get<std::string>() + "\"" : typeName(j)));
}

} // namespace

// --- the parser: raw trees to prepared trees ------------------------------------------

struct AssetLibrary::Parser {
    // A field that names a template calls back into this library, which may parse that template
    // with a second Parser while this one is still at work. The node list is therefore a member of
    // the parser and not of the library.
    AssetLibrary& lib;
    bool sceneLevel; // false: a template on its own (no scene to fall back to)

    // One object in the flat list. Parent and scope are indices, not pointers, because the vector
    // may move its storage while flatten adds to it.
    struct Node {
        const RawObject* raw;
        int parent;
        int scope; // index of the innermost template root above (or itself), -1 for scene
        bool skip = false;            // an "extend" entry: not an object of its own
        std::vector<int> extensions;  // extend entries that add to this object
    };
    // An object's index here is also its index in PreparedTree::objects and in the lists of
    // instantiateTree, so nodes are never removed or reordered. The first root is at index 0,
    // which instantiate relies on.
    std::vector<Node> nodes;

    // Adds an object and then its children, depth first. A template root starts a new scope with
    // its own index and the objects below inherit it. With scene object A, a template instance B
    // below it and B's child C, the indices are 0, 1, 2 and the scopes -1, 1, 1.
    void flatten(const RawObject& o, int parent, int scope) {
        int index = int(nodes.size());
        int myScope = o.scopeRoot ? index : scope;
        nodes.push_back({&o, parent, myScope, false, {}});
        for (const auto& c : o.children) flatten(c, index, myScope);
    }

    // Climbs the parent chain from the node. A node counts as below itself: searches within a
    // template then include its root, and prepare can refuse an object as its own parent with the
    // same test.
    bool isBelow(int node, int ancestor) const {
        for (int n = node; n >= 0; n = nodes[size_t(n)].parent)
            if (n == ancestor) return true;
        return false;
    }

    // Among siblings of the same name the first in the list wins; there is no check for ambiguity
    // in a path.
    int childNamed(int parent, const std::string& name) const {
        for (size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i].parent == parent && nodes[i].raw->name == name) return int(i);
        return -1;
    }

    // Follows a path one child name at a time. Empty parts and "." are skipped, so "./a//b" is the
    // same as "a/b", and an empty path gives the starting node. The result is -1 as soon as one
    // step finds no child.
    int walkPath(int from, const std::string& path) const {
        int cur = from;
        std::stringstream ss(path);
        std::string part;
        while (std::getline(ss, part, '/')) {
            if (part.empty() || part == ".") continue;
            cur = childNamed(cur, part);
            if (cur < 0) return -1;
        }
        return cur;
    }

    // Finds the object a reference names, seen from node `from`.
    int resolve(const std::string& ref, int from, const std::string& file,
                const std::string& where) const {
        // The search begins in the innermost template around the asking object and moves to the
        // whole scene only when nothing is found there. Two instances of one template can thus use
        // the same inner names without seeing each other's parts.
        int scope = nodes[size_t(from)].scope;
        if (scope >= 0) {
            if (ref.empty() || ref == ".") return scope;
            int hit = -1;
            if (ref.find('/') != std::string::npos) {
                hit = walkPath(scope, ref);
            } else if (nodes[size_t(scope)].raw->name == ref) {
                // The root's own name is tried before the search below it, so it wins even when an
                // object further down has the same name.
                hit = scope;
            } else {
                // A bare name may sit at any depth below the template root. All nodes are counted
                // instead of stopping at the first hit, so that a second object of that name
                // becomes an error and not a silent choice by list order.
                int count = 0;
                for (size_t i = 0; i < nodes.size(); ++i)
                    if (nodes[i].raw->name == ref && isBelow(int(i), scope)) {
                        hit = int(i);
                        ++count;
                    }
                if (count > 1)
                    fail(file, where, "reference \"" + ref + "\" is ambiguous: " +
                                          std::to_string(count) +
                                          " objects of this template carry that name; use a path");
            }
            if (hit >= 0) return hit;
            // A template on its own must resolve all its references inside itself. Within a scene
            // the search goes on below, which lets a value set on an instance name a scene object.
            if (!sceneLevel) fail(file, where, "no object \"" + ref + "\" in this template");
        }
        // For "Camp/Fire/Smoke" the start is a top-level object named "Camp" and the rest is
        // "Fire/Smoke". When several top-level objects are called "Camp", they are tried in turn
        // until one holds the whole path. An object that has been hung below another through
        // "parent" is no longer a start.
        if (ref.find('/') != std::string::npos) {
            std::string first = ref.substr(0, ref.find('/'));
            for (size_t i = 0; i < nodes.size(); ++i)
                if (nodes[i].parent < 0 && nodes[i].raw->name == first) {
                    int hit = walkPath(int(i), ref.substr(ref.find('/') + 1));
                    if (hit >= 0) return hit;
                }
            fail(file, where, "no object at path \"" + ref + "\" in the scene");
        }
        // A bare name is searched at every level, also inside template instances. Placing a second
        // instance that contains the same name therefore makes such a reference ambiguous, and it
        // then needs a path.
        int hit = -1, count = 0;
        for (size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i].raw->name == ref) {
                if (hit < 0) hit = int(i);
                ++count;
            }
        if (count == 0) fail(file, where, "no object named \"" + ref + "\" in the scene");
        if (count > 1)
            fail(file, where, "reference \"" + ref + "\" is ambiguous: " + std::to_string(count) +
                                  " objects carry that name; use a path");
        return hit;
    }

    // The components of an object, also those that extend entries add to it.
    bool nodeHas(size_t i, const TypeInfo* type) const {
        // The components of an extend entry are counted on its target. If the entry itself also
        // reported them, findCarrier would see two carriers where the finished scene has one.
        if (nodes[i].skip) return false;
        for (auto& c : nodes[i].raw->comps)
            if (c.type == type) return true;
        for (int e : nodes[i].extensions)
            for (auto& c : nodes[size_t(e)].raw->comps)
                if (c.type == type) return true;
        return false;
    }

    // Finds the target of an action written without one. Inside a template the first carrier in
    // list order is taken, even when there are several; across the scene there must be exactly
    // one, and the message asks for an explicit target otherwise.
    int findCarrier(const TypeInfo* type, int from, const std::string& file,
                    const std::string& where) const {
        auto carries = [&](size_t i) { return nodeHas(i, type); };
        int scope = nodes[size_t(from)].scope;
        if (scope >= 0) {
            for (size_t i = 0; i < nodes.size(); ++i)
                if (isBelow(int(i), scope) && carries(i)) return int(i);
            if (!sceneLevel) fail(file, where, "no object of this template carries " + type->name);
        }
        int hit = -1, count = 0;
        for (size_t i = 0; i < nodes.size(); ++i)
            if (carries(i)) {
                if (hit < 0) hit = int(i);
                ++count;
            }
        if (count == 0) fail(file, where, "no object in the scene carries " + type->name);
        if (count > 1)
            fail(file, where, std::to_string(count) + " objects carry " + type->name +
                                  "; name the target: {\"target\": PATH, \"action\": ...}");
        return hit;
    }

    // Checks one JSON value against the declared kind and stores it in its final type. References
    // to objects become an index into the tree, because the real objects exist only once
    // instantiateTree has run, and differ for each instance. The self argument is the object the
    // value ends up on, which sets the scope that references are searched from.
    PreparedField field(const FieldInfo& info, const json& j, int self, const std::string& file,
                        const std::string& where) {
        PreparedField pf;
        pf.info = &info;
        switch (info.kind) {
        case FieldKind::Int: {
            if (!j.is_number()) fail(file, where, "expected an integer, got " + typeName(j));
            // Read as a double, so 3.0 is accepted and stored as 3, while 3.5 is refused below. A
            // double holds every 32-bit integer exactly, so nothing is lost on the way.
            double d = j.get<double>();
            // Range first: converting an out-of-range value to an integer is undefined.
            if (!(d >= -2147483648.0 && d <= 2147483647.0))
                fail(file, where, "expected an integer from -2147483648 to 2147483647, got " + j.dump());
            if (d != std::floor(d)) fail(file, where, "expected an integer, got " + typeName(j));
            pf.value = int32_t(d);
            break;
        }
        case FieldKind::Float: pf.value = number(j, file, where, "a number"); break;
        case FieldKind::Bool:
            if (!j.is_boolean()) fail(file, where, "expected true or false, got " + typeName(j));
            pf.value = j.get<bool>();
            break;
        case FieldKind::String:
            if (!j.is_string()) fail(file, where, "expected a string, got " + typeName(j));
            pf.value = j.get<std::string>();
            break;
        case FieldKind::Vec3: pf.value = vec3(j, file, where); break;
        case FieldKind::Color: pf.value = color(j, file, where); break;
        case FieldKind::Shape: pf.value = shapeOf(j, file, where); break;
        case FieldKind::Object:
        case FieldKind::Component: {
            // Null means no reference. The value still gets the type that fits the field's kind,
            // and no object index is set, so instantiateTree passes it on as it is.
            if (j.is_null()) {
                if (info.kind == FieldKind::Object) pf.value = ObjectId{};
                else pf.value = ComponentHandle{};
                break;
            }
            if (!j.is_string()) fail(file, where, "expected an object name or path, got " + typeName(j));
            pf.objectIndex = resolve(j.get<std::string>(), self, file, where);
            if (info.kind == FieldKind::Component) {
                const TypeInfo* want = lib.registry_.find(info.refType);
                // The component is checked only if the registry knows the wanted type. Components
                // added by extend entries count too, since prepare links those entries before it
                // reads fields.
                if (want) {
                    bool has = nodeHas(size_t(pf.objectIndex), want);
                    if (!has)
                        fail(file, where, "object \"" + j.get<std::string>() + "\" has no " +
                                              want->name + " component");
                }
            }
            break;
        }
        case FieldKind::Template: {
            if (j.is_null()) {
                // The cast picks the template alternative of the value, so the field receives a
                // typed null pointer.
                pf.value = static_cast<const TemplateAsset*>(nullptr);
                break;
            }
            if (!j.is_string()) fail(file, where, "expected a template name, got " + typeName(j));
            std::string err;
            // This may load and parse the other template right now. A template that names itself,
            // directly or through another, gets its own entry whose tree is still empty; only the
            // pointer is stored, and the tree is filled in when that parse ends.
            const TemplateAsset* t = lib.templ(j.get<std::string>(), &err);
            if (!t) fail(file, where, "template \"" + j.get<std::string>() + "\": " + err);
            pf.value = t;
            break;
        }
        case FieldKind::Clip: {
            if (j.is_null()) {
                pf.value = ClipRef{};
                break;
            }
            if (!j.is_string()) fail(file, where, "expected an audio clip name, got " + typeName(j));
            std::string name = j.get<std::string>();
            // An empty clip list switches the check off. That is the case when audio.json is
            // absent, unreadable or lists no clips.
            if (!lib.clips_.empty() && !lib.clips_.count(name))
                fail(file, where, "no audio clip \"" + name + "\" in audio.json");
            pf.value = ClipRef{name};
            break;
        }
        case FieldKind::Action: {
            std::string text, target;
            bool hasTarget = false;
            if (j.is_null()) {
                pf.value = ActionBinding{};
                break;
            }
            if (j.is_string()) {
                text = j.get<std::string>();
            } else if (j.is_object() && j.contains("action") && j["action"].is_string()) {
                text = j["action"].get<std::string>();
                if (j.contains("target")) {
                    if (!j["target"].is_string())
                        fail(file, where + "/target", "expected an object name or path");
                    target = j["target"].get<std::string>();
                    hasTarget = true;
                }
            } else {
                fail(file, where, "expected \"Class.Action\" or {\"target\": ..., \"action\": ...}");
            }
            // The text is split at the first dot: "Door.Open" has it at index 4, giving class
            // "Door" and action "Open". Both must be registered, so a misspelt action is reported
            // at load and not when it is fired.
            size_t dot = text.find('.');
            if (dot == std::string::npos) fail(file, where, "action \"" + text + "\" is not Class.Action");
            const TypeInfo* type = lib.registry_.find(text.substr(0, dot));
            if (!type) fail(file, where, "action \"" + text + "\": no component class " + text.substr(0, dot));
            const ActionInfo* act = type->action(text.substr(dot + 1));
            if (!act)
                fail(file, where, "action \"" + text + "\": " + type->name + " has no action " +
                                      text.substr(dot + 1));
            int idx = hasTarget ? resolve(target, self, file, where + "/target")
                                : findCarrier(type, self, file, where);
            if (hasTarget) {
                bool has = nodeHas(size_t(idx), type);
                if (!has) fail(file, where, "target \"" + target + "\" has no " + type->name);
            }
            // The binding is complete except for its target. instantiateTree fills that in from
            // objectIndex, so every instance acts on its own object.
            ActionBinding b;
            b.text = text;
            b.type = type;
            b.action = act;
            pf.value = b;
            pf.objectIndex = idx;
            break;
        }
        case FieldKind::Clips: {
            if (!j.is_array()) fail(file, where, "expected an array of clips");
            std::vector<AnimClip> clips;
            for (size_t i = 0; i < j.size(); ++i) {
                const json& c = j[i];
                std::string w = where + "/" + std::to_string(i);
                if (!c.is_object()) fail(file, w, "expected a clip object");
                // Keys that are left out keep the defaults of AnimClip, for example a swing with a
                // period of 0.5 seconds.
                AnimClip clip;
                for (auto it = c.begin(); it != c.end(); ++it) {
                    const std::string& k = it.key();
                    std::string wk = w + "/" + k;
                    if (k == "kind") {
                        std::string v = it->is_string() ? it->get<std::string>() : "";
                        if (v == "swing") clip.kind = AnimClip::Kind::Swing;
                        else if (v == "pose") clip.kind = AnimClip::Kind::Pose;
                        else if (v == "pulse") clip.kind = AnimClip::Kind::Pulse;
                        else if (v == "bob") clip.kind = AnimClip::Kind::Bob;
                        else fail(file, wk, "expected swing, pose, pulse or bob");
                    } else if (k == "param" || k == "resetParam" || k == "target") {
                        if (!it->is_string()) fail(file, wk, "expected a string");
                        (k == "param" ? clip.param : k == "resetParam" ? clip.resetParam : clip.target) =
                            it->get<std::string>();
                    } else if (k == "axis") clip.axis = vec3(*it, file, wk);
                    else if (k == "offset") clip.offset = vec3(*it, file, wk);
                    else if (k == "angle") clip.angle = number(*it, file, wk, "a number");
                    else if (k == "period") clip.period = number(*it, file, wk, "a number");
                    else if (k == "amount") clip.amount = number(*it, file, wk, "a number");
                    else if (k == "always") {
                        if (!it->is_boolean()) fail(file, wk, "expected true or false");
                        clip.always = it->get<bool>();
                    }
                    else fail(file, wk, "unknown clip field \"" + k + "\"");
                }
                if (clip.param.empty() && !clip.always)
                    fail(file, w, "a clip needs a \"param\" (or \"always\": true)");
                // Animator::bind looks the target up at run time and simply leaves a clip without
                // a target idle. Testing the path here turns a misspelt child name into an error
                // at load. Children moved below this object by extend entries are found as well,
                // as prepare has moved them by now.
                if (!clip.target.empty() && walkPath(self, clip.target) < 0)
                    fail(file, w + "/target", "no child \"" + clip.target + "\" below this object");
                clips.push_back(std::move(clip));
            }
            pf.value = std::move(clips);
            break;
        }
        // Each feature may leave out keys, which then keep the defaults of TerrainFeature. The
        // value is read before the key is compared, so an unknown key with a value that is not a
        // number is reported for its value first.
        case FieldKind::Features: {
            if (!j.is_array()) fail(file, where, "expected an array of {x, z, radius, height}");
            std::vector<TerrainFeature> fs;
            for (size_t i = 0; i < j.size(); ++i) {
                const json& f = j[i];
                std::string w = where + "/" + std::to_string(i);
                if (!f.is_object()) fail(file, w, "expected {x, z, radius, height}");
                TerrainFeature t;
                for (auto it = f.begin(); it != f.end(); ++it) {
                    std::string wk = w + "/" + it.key();
                    float v = number(*it, file, wk, "a number");
                    if (it.key() == "x") t.x = v;
                    else if (it.key() == "z") t.z = v;
                    else if (it.key() == "radius") t.radius = v;
                    else if (it.key() == "height") t.height = v;
                    else fail(file, wk, "unknown feature field \"" + it.key() + "\"");
                }
                fs.push_back(t);
            }
            pf.value = std::move(fs);
            break;
        }
        }
        return pf;
    }

    PreparedTree prepare(const RawObject& root) { return prepare(std::vector<const RawObject*>{&root}); }

    // Works in stages whose order matters: flatten everything, hang objects below named parents,
    // link the extend entries, and only then read the fields. References in fields are searched by
    // path, scope and component, so they need the final parents and extensions.
    PreparedTree prepare(const std::vector<const RawObject*>& roots) {
        nodes.clear();
        for (const RawObject* r : roots) flatten(*r, -1, -1);
        // Root objects that name a parent in another file hang below it.
        for (size_t i = 0; i < nodes.size(); ++i) {
            const RawObject& r = *nodes[i].raw;
            if (r.parentRef.empty()) continue;
            if (nodes[i].parent >= 0)
                fail(r.file, r.where + "/parent", "only top-level objects can name a parent");
            if (!sceneLevel) fail(r.file, r.where + "/parent", "only scene objects can name a parent");
            // A template instance searches its own parts first, like for any other reference. If
            // one of them has the wanted parent's name, it is found instead of the scene object
            // and refused by the next test.
            int p = resolve(r.parentRef, int(i), r.file, r.where + "/parent");
            // The link is tested before it is made. A loop of parents would keep isBelow climbing
            // forever, in this and all later searches.
            if (isBelow(p, int(i))) fail(r.file, r.where + "/parent", "an object cannot hang below itself");
            nodes[i].parent = p;
        }
        // "extend" entries: their children move below the target, their
        // components and overrides are applied to it, and they vanish.
        for (size_t i = 0; i < nodes.size(); ++i) {
            const RawObject& r = *nodes[i].raw;
            if (r.extendRef.empty()) continue;
            if (!sceneLevel || nodes[i].parent >= 0)
                fail(r.file, r.where + "/extend", "only top-level scene entries can extend an object");
            // Entries are handled in list order, and the children of earlier ones have already
            // moved below their targets. A later entry can therefore reach such a child by a path
            // through the target.
            int t = resolve(r.extendRef, int(i), r.file, r.where + "/extend");
            if (nodes[size_t(t)].skip) fail(r.file, r.where + "/extend", "cannot extend an extend entry");
            nodes[i].skip = true;
            nodes[size_t(t)].extensions.push_back(int(i));
            // If an entry extends "Island" and holds a child "Hut", Hut's parent changes from the
            // entry to Island. Its scope does not change, so references inside Hut still search
            // the scene even when the target is part of a template instance.
            for (auto& n : nodes)
                if (n.parent == int(i)) n.parent = t;
            if (!r.sets.is_null())
                for (auto ct = r.sets.begin(); ct != r.sets.end(); ++ct) {
                    bool found = false;
                    // Only components written on the target itself count; one that comes from
                    // another extend entry cannot be named under "set".
                    for (auto& c : nodes[size_t(t)].raw->comps) found = found || c.type->name == ct.key();
                    if (!found)
                        fail(r.file, r.where + "/set/" + ct.key(),
                             "object \"" + r.extendRef + "\" has no " + ct.key());
                    if (!ct->is_object()) fail(r.file, r.where + "/set/" + ct.key(), "expected field values");
                }
        }
        PreparedTree tree;
        // Skipped entries keep their slot, so that the indices handed out by resolve and
        // findCarrier fit the prepared tree without translation.
        tree.objects.resize(nodes.size());
        for (size_t i = 0; i < nodes.size(); ++i) {
            const RawObject& r = *nodes[i].raw;
            PreparedObject& po = tree.objects[i];
            po.name = r.name;
            po.tag = r.tag;
            po.active = r.active;
            po.position = r.position;
            po.euler = r.euler;
            po.scale = r.scale;
            po.parent = nodes[i].parent;
            po.skip = nodes[i].skip;
            if (po.skip) continue;
            // Collects a component's own fields first and the overrides after them, without
            // removing duplicates. With HP 100 on the object and HP 50 in a "set", both are in the
            // list; instantiateTree applies them in this order, so 50 remains. Each value keeps
            // the file and place it came from for its messages.
            auto addComponent = [&](const RawObject::Comp& c) {
                PreparedComponent pc;
                pc.type = c.type;
                // The JSON library sorts the keys of an object, so fields are stored, and later
                // set, in alphabetical order and not in the order they are written.
                for (auto it = c.fields.begin(); it != c.fields.end(); ++it) {
                    std::string w = c.where + "/" + it.key();
                    const FieldInfo* fi = c.type->field(it.key());
                    if (!fi) fail(c.file, w, c.type->name + " has no field \"" + it.key() + "\"");
                    pc.fields.push_back(field(*fi, *it, int(i), c.file, w));
                }
                // Overrides from extend entries, in file order.
                for (int e : nodes[i].extensions) {
                    const RawObject& ex = *nodes[size_t(e)].raw;
                    if (ex.sets.is_null() || !ex.sets.contains(c.type->name)) continue;
                    const json& fields = ex.sets[c.type->name];
                    for (auto it = fields.begin(); it != fields.end(); ++it) {
                        std::string w = ex.where + "/set/" + c.type->name + "/" + it.key();
                        const FieldInfo* fi = c.type->field(it.key());
                        if (!fi) fail(ex.file, w, c.type->name + " has no field \"" + it.key() + "\"");
                        pc.fields.push_back(field(*fi, *it, int(i), ex.file, w));
                    }
                }
                po.components.push_back(std::move(pc));
            };
            for (const auto& c : r.comps) addComponent(c);
            // Added components follow the object's own, entry by entry, and pass through the same
            // function. Their messages name the file of the extend entry.
            for (int e : nodes[i].extensions)
                for (const auto& c : nodes[size_t(e)].raw->comps) addComponent(c);
        }
        return tree;
    }
};

// --- raw parsing ------------------------------------------------------------------------

namespace {

// Deeper than any asset needs (objects stop at 32 levels, a few JSON levels
// each), and shallow enough that copying and walking a document, which
// recurses once per level, stays far from the end of the stack.
constexpr int kMaxJsonNesting = 200;

// Far above the biggest scene (the island), far below what exhausts a phone's memory.
constexpr size_t kMaxObjectsPerAsset = 50000;

// Finds the first bracket that nests too deep, before the document is parsed.
void checkNesting(const std::string& text, const std::string& file) {
    // A scan of the raw text is enough, since only brackets and strings matter here. Surplus
    // closing brackets can take the depth below zero; the parser reports such text afterwards.
    int depth = 0;
    bool inString = false, escaped = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // A backslash covers exactly one following character. In \\" the second backslash is
            // the covered one, so the quote does end the string; in \" the quote is covered and
            // the string goes on. Brackets inside strings do not count.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // The 201st open bracket is the first one refused. The index goes to lineCol plus one
            // because that function counts from 1.
            if (++depth > kMaxJsonNesting)
                throw LoadError{file + ":" + lineCol(text, i + 1) +
                                ": arrays and objects nest deeper than " +
                                std::to_string(kMaxJsonNesting) + " levels"};
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
}

// Turns the parser's exceptions into LoadError, so callers have one type to catch. The handler for
// syntax errors must stand before the general one, because parse_error derives from
// json::exception and only it carries a byte position.
json parseText(const std::string& text, const std::string& file) {
    checkNesting(text, file);
    try {
        return json::parse(text);
    } catch (const json::parse_error& e) {
        std::string what = e.what();
        // Drop the library's own prefix, keep the reason.
        if (auto p = what.find("syntax error"); p != std::string::npos) what = what.substr(p);
        throw LoadError{file + ":" + lineCol(text, e.byte) + ": " + what};
    } catch (const json::exception& e) {
        // Not a syntax error but still unreadable, e.g. a number too big for a
        // double ("1e400"): the library says which, without a place.
        std::string what = e.what();
        // The library's messages start with a bracketed identifier; the text after "] " is the
        // reason itself.
        if (auto p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
        throw LoadError{file + ": " + what};
    }
}

} // namespace

AssetLibrary::AssetLibrary(std::string root, Registry& registry)
    : AssetLibrary(std::make_unique<FolderSource>(std::move(root)), registry) {}

// The parameter has been moved from by the time root_ is set, so the root is asked of the member
// source_. Members are initialised in the order the class declares them, which means source_ must
// be declared before root_.
AssetLibrary::AssetLibrary(std::unique_ptr<AssetSource> source, Registry& registry)
    : source_(std::move(source)), root_(source_->root()), registry_(registry) {
    loadClipNames();
}

void AssetLibrary::loadClipNames() {
    std::string text, err;
    const std::string path = source_->name("audio.json");
    // A read error is dropped here too, for the same reason as a parse error below: this runs in
    // the constructor, which has no way to report it.
    if (source_->exists("audio.json") && readFile("audio.json", text, &err)) {
        try {
            json j = parseText(text, path);
            if (j.contains("clips") && j["clips"].is_object())
                for (auto it = j["clips"].begin(); it != j["clips"].end(); ++it) clips_.insert(it.key());
        } catch (const LoadError&) {
            // A broken audio.json is reported by validateAll; here no clip list means
            // no clip checks.
        }
    }
}

AssetLibrary::~AssetLibrary() = default;

bool AssetLibrary::readFile(const std::string& rel, std::string& out, std::string* error) const {
    // The name is logged before the read, so files that could not be read are in the log as well.
    if (readLog_) readLog_->insert(rel);
    if (source_->read(rel, out)) return true;
    if (error) *error = source_->name(rel) + ": cannot be read";
    return false;
}

// The object reader is a small recursive function object so that template
// instances can pull in their template's raw tree.
struct ObjectReader {
    // Reads one entry and everything below it into a RawObject. It checks structure, keys and
    // component types; field names and field values wait for Parser, which knows all the objects
    // they may refer to.
    AssetLibrary& lib;
    Registry& reg;
    // Gives the raw JSON of a template, or null when there is none of that name. A template that
    // exists but is broken throws a LoadError with its own message instead.
    std::function<const json*(const std::string& name, std::string* fileOut)> templateJson;
    // One reader serves a whole scene with its includes, so the limit applies to their sum and not
    // to each file.
    size_t objects = 0; // read so far into this scene or template, templates expanded

    void read(const json& j, const std::string& file, const std::string& where,
              AssetLibrary::RawObject& out, int depth);
};

void ObjectReader::read(const json& j, const std::string& file, const std::string& where,
                        AssetLibrary::RawObject& out, int depth) {
    // Children, a template's root and an extend entry's content each add one level. A template
    // that contains itself is expanded again and again until it reaches level 33, which is what
    // ends that recursion.
    if (depth > 32) fail(file, where, "objects nest too deep (or templates contain each other)");
    if (!j.is_object()) fail(file, where, "expected an object entry, got " + typeName(j));
    out.file = file;
    out.where = where;
    if (j.contains("extend")) {
        // { "extend": PATH, "set": {...}, "components": [...], "children": [...] }
        if (!j["extend"].is_string()) fail(file, where + "/extend", "expected an object name or path");
        out.extendRef = j["extend"].get<std::string>();
        // The marker in front of the name tells the later steps that this is an extend entry. It
        // may hold a path with slashes, which the check for object names at the end would
        // otherwise refuse.
        out.name = "(extend " + out.extendRef + ")";
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& k = it.key();
            if (k == "extend" || k == "comment") continue;
            if (k == "set") {
                if (!it->is_object()) fail(file, where + "/set", "expected { \"Component\": { \"field\": value } }");
                out.sets = *it;
                continue;
            }
            if (k != "components" && k != "children")
                fail(file, where + "/" + k, "an extend entry holds only set, components and children");
        }
        // The components and children go into a copy without the "extend" key, so the second read
        // takes the ordinary branch and needs no code of its own. The place stays the same, so
        // messages from inside still point into the original entry.
        json rest = json::object();
        if (j.contains("components")) rest["components"] = j["components"];
        if (j.contains("children")) rest["children"] = j["children"];
        rest["name"] = out.name;
        std::string ext = out.extendRef;
        json sets = out.sets;
        read(rest, file, where, out, depth + 1);
        out.extendRef = ext;
        out.sets = std::move(sets);
        return;
    }
    if (j.contains("template")) {
        if (!j["template"].is_string()) fail(file, where + "/template", "expected a template name");
        std::string tname = j["template"].get<std::string>();
        std::string tfile;
        const json* tj = templateJson(tname, &tfile);
        if (!tj) {
            // A null has two causes: the name is not a plain name, or no such file exists. Only
            // the first one has an explanation to add to the message.
            const std::string why = nameProblem(tname);
            fail(file, where + "/template",
                 "no template \"" + shownName(tname) + "\"" + (why.empty() ? "" : " " + why));
        }
        if (!tj->contains("root")) fail(tfile, "/root", "a template file needs a \"root\" object");
        // The template's root is read first, into the same object, and the instance's keys are
        // laid over it below. Errors inside the template name the template's file, not the scene
        // that uses it.
        read((*tj)["root"], tfile, "/root", out, depth + 1);
        // Set after the read, on the finished object. If the template's root is itself an instance
        // of another template, both share this one object and form a single scope.
        out.scopeRoot = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& k = it.key();
            std::string w = where + "/" + k;
            if (k == "template" || k == "comment") continue;
            if (k == "parent") {
                if (!it->is_string()) fail(file, w, "expected an object name or path");
                out.parentRef = it->get<std::string>();
                continue;
            }
            if (k == "name") {
                if (!it->is_string()) fail(file, w, "expected a string");
                out.name = it->get<std::string>();
            } else if (k == "tag") {
                if (!it->is_string()) fail(file, w, "expected a string");
                out.tag = it->get<std::string>();
            } else if (k == "active") {
                if (!it->is_boolean()) fail(file, w, "expected true or false");
                out.active = it->get<bool>();
            } else if (k == "position") out.position = vec3(*it, file, w);
            else if (k == "rotation") out.euler = vec3(*it, file, w);
            else if (k == "scale") out.scale = vec3(*it, file, w);
            else if (k == "set") {
                if (!it->is_object()) fail(file, w, "expected { \"Component\": { \"field\": value } }");
                for (auto ct = it->begin(); ct != it->end(); ++ct) {
                    bool found = false;
                    for (auto& c : out.comps)
                        if (c.type->name == ct.key()) {
                            if (!ct->is_object()) fail(file, w + "/" + ct.key(), "expected field values");
                            // Merges by key into this instance's own copy of the fields: with HP
                            // 100 in the template and HP 50 here, HP becomes 50 and the other
                            // fields stay. Only components on the template's root can be reached
                            // this way.
                            for (auto ft = ct->begin(); ft != ct->end(); ++ft) c.fields[ft.key()] = *ft;
                            // Messages about the overridden component name the scene file.
                            c.where = w + "/" + ct.key();
                            c.file = file;
                            found = true;
                        }
                    if (!found)
                        fail(file, w + "/" + ct.key(),
                             "template \"" + tname + "\" has no " + ct.key() + " on its root");
                }
            } else {
                // Components and children are among the refused keys. In a scene, an extend entry
                // is the way to add them to an instance.
                fail(file, w, "unknown key \"" + k + "\" on a template instance");
            }
        }
        // Returns before the object count below, because the nested read has already counted the
        // template's root.
        return;
    }
    // Templates that each hold a few of the next multiply: a handful of small
    // files could ask for billions of objects.
    if (++objects > kMaxObjectsPerAsset)
        fail(file, where,
             "more than " + std::to_string(kMaxObjectsPerAsset) +
                 " objects in one scene or template"
                 " (do templates hold many copies of each other?)");
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        std::string w = where + "/" + k;
        if (k == "comment") continue;
        if (k == "parent") {
            if (!it->is_string()) fail(file, w, "expected an object name or path");
            out.parentRef = it->get<std::string>();
            continue;
        }
        // The extend branch set the name before this read, and it must keep its marker.
        if (k == "name" && out.name.rfind("(extend ", 0) == 0) continue;
        if (k == "name" || k == "tag") {
            if (!it->is_string()) fail(file, w, "expected a string, got " + typeName(*it));
            (k == "name" ? out.name : out.tag) = it->get<std::string>();
        } else if (k == "active") {
            if (!it->is_boolean()) fail(file, w, "expected true or false, got " + typeName(*it));
            out.active = it->get<bool>();
        } else if (k == "position") out.position = vec3(*it, file, w);
        else if (k == "rotation") out.euler = vec3(*it, file, w);
        else if (k == "scale") out.scale = vec3(*it, file, w);
        else if (k == "components") {
            if (!it->is_array()) fail(file, w, "expected an array of components");
            for (size_t i = 0; i < it->size(); ++i) {
                const json& c = (*it)[i];
                std::string wc = w + "/" + std::to_string(i);
                if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                    fail(file, wc, "a component needs a \"type\"");
                std::string tn = c["type"].get<std::string>();
                const TypeInfo* type = reg.find(tn);
                if (!type) fail(file, wc + "/type", "unknown component type \"" + tn + "\"");
                // A copy, because the JSON of a template is shared by all its instances. Whatever
                // remains after the two erasures counts as a field, and prepare refuses any that
                // the type does not know.
                json fields = c;
                fields.erase("type");
                fields.erase("comment");
                out.comps.push_back({type, std::move(fields), wc, file});
            }
        } else if (k == "children") {
            if (!it->is_array()) fail(file, w, "expected an array of objects");
            for (size_t i = 0; i < it->size(); ++i) {
                // The child is created in place and then filled. The reference stays good during
                // the read, as the deeper levels add only to the child's own vector and not to
                // this one.
                out.children.emplace_back();
                read((*it)[i], file, w + "/" + std::to_string(i), out.children.back(), depth + 1);
            }
        } else {
            fail(file, w, "unknown key \"" + k + "\"");
        }
    }
    // Tested after the loop, since the name is only known once all keys have been seen.
    if (out.name.empty()) fail(file, where, "an object needs a \"name\"");
    if (out.name.rfind("(extend ", 0) == 0) return;
    // References use '/' to separate the steps of a path, so walkPath could not find an object
    // with a slash in its name.
    if (out.name.find('/') != std::string::npos)
        fail(file, where + "/name", "object names cannot contain '/'");
}

// --- templates and scenes -----------------------------------------------------------

const TemplateAsset* AssetLibrary::templ(const std::string& name, std::string* error) {
    // An entry whose parse is still running is returned too, which is how templates can name each
    // other. Failures are not remembered: the next call tries the file again.
    if (auto it = templates_.find(name); it != templates_.end()) return it->second.get();
    if (baked_)
        if (const TemplateAsset* t = bakedTemplate(name)) return t;
    if (const std::string why = nameProblem(name); !why.empty()) {
        if (error) *error = "no template named \"" + shownName(name) + "\" " + why;
        return nullptr;
    }
    const std::string rel = "templates/" + name + ".json";
    const std::string file = source_->name(rel);
    std::string text;
    if (!source_->exists(rel)) {
        if (error) *error = "no template file " + file;
        return nullptr;
    }
    if (!readFile(rel, text, error)) return nullptr;
    auto asset = parseTemplate(name, text, file, error);
    // The returned object only tells success from failure; the asset to hand out is the one in the
    // map.
    return asset ? templates_.at(name).get() : nullptr;
}

const TemplateAsset* AssetLibrary::templateFromText(const std::string& name, const std::string& text,
                                                    const std::string& file, std::string* error) {
    // Erasing destroys the previous asset of this name, so a pointer from an earlier templ call
    // ends here. The raw JSON goes with it, or instances would still be expanded from the old
    // text.
    templates_.erase(name);
    templateJson_.erase(name);
    auto asset = parseTemplate(name, text, file, error);
    return asset ? templates_.at(name).get() : nullptr;
}

std::unique_ptr<TemplateAsset> AssetLibrary::parseTemplate(const std::string& name,
                                                           const std::string& text,
                                                           const std::string& file,
                                                           std::string* error) {
    // The asset is registered before its references are resolved, so templates
    // may name each other (or themselves); on error it is taken out again.
    auto asset = std::make_unique<TemplateAsset>();
    asset->name = name;
    asset->file = file;
    TemplateAsset* raw = asset.get();
    templates_[name] = std::move(asset);
    try {
        auto j = std::make_shared<json>(parseText(text, file));
        // Stored before the objects are read, because a nested instance of this template asks
        // templateRaw for it during that read. Instances need this raw text; fields that name a
        // template need just the asset.
        templateJson_[name] = j;
        if (!j->is_object() || !j->contains("root"))
            fail(file, "/", "a template file needs a \"root\" object");
        for (auto it = j->begin(); it != j->end(); ++it)
            if (it.key() != "root" && it.key() != "comment")
                fail(file, "/" + it.key(), "unknown key \"" + it.key() + "\" in a template file");
        ObjectReader reader{
            *this, registry_,
            [this](const std::string& n, std::string* f) { return templateRaw(n, f); }, 0};
        RawObject root;
        reader.read((*j)["root"], file, "/root", root, 0);
        // Makes the root, at index 0, the scope of the whole tree. Together with a false
        // sceneLevel this keeps every reference inside the template.
        root.scopeRoot = true;
        Parser parser{*this, false, {}};
        // The parse may load more templates and so add to the map, but raw stays valid: the map
        // holds owning pointers, and the asset itself does not move.
        raw->tree = parser.prepare(root);
    } catch (const LoadError& e) {
        // Both maps are cleaned, so a later call starts afresh and does not find a half-built
        // asset or its text.
        templates_.erase(name);
        templateJson_.erase(name);
        if (error) *error = e.message;
        return nullptr;
    }
    return std::make_unique<TemplateAsset>(); // a token: the real one lives in templates_
}

const json* AssetLibrary::templateRaw(const std::string& name, std::string* fileOut) {
    // A name that is no plain file name is still accepted if templateFromText has registered it,
    // as no file is opened for it then.
    if (!plainName(name) && !templateJson_.count(name)) return nullptr;
    const std::string rel = "templates/" + name + ".json";
    if (fileOut) *fileOut = source_->name(rel);
    if (auto it = templateJson_.find(name); it != templateJson_.end()) {
        // The text may have been registered under another file name than the one derived from the
        // template's name, so the asset's own file is used for messages.
        if (auto t = templates_.find(name); t != templates_.end() && fileOut) *fileOut = t->second->file;
        return it->second.get();
    }
    std::string err;
    if (!templ(name, &err)) {
        // Null tells the reader that the template does not exist, and it writes that message for
        // the referring entry. If the file is there, the failure lies inside it, and its own
        // message is passed on instead.
        if (!source_->exists(rel)) return nullptr;
        throw LoadError{err};
    }
    auto it = templateJson_.find(name);
    // templ can succeed without the raw JSON, since a baked template is returned before any text
    // is read; the result is null then.
    return it == templateJson_.end() ? nullptr : it->second.get();
}

const SceneAsset* AssetLibrary::scene(const std::string& name, std::string* error) {
    if (auto it = scenes_.find(name); it != scenes_.end()) return it->second.get();
    if (baked_)
        if (const SceneAsset* s = bakedScene(name)) return s;
    if (const std::string why = nameProblem(name); !why.empty()) {
        if (error) *error = "no scene named \"" + shownName(name) + "\" " + why;
        return nullptr;
    }
    const std::string rel = "scenes/" + name + ".json";
    const std::string file = source_->name(rel);
    std::string text;
    if (!source_->exists(rel)) {
        if (error) *error = "no scene file " + file;
        return nullptr;
    }
    if (!readFile(rel, text, error)) return nullptr;
    return sceneFromText(name, text, file, error);
}

const SceneAsset* AssetLibrary::sceneFromText(const std::string& name, const std::string& text,
                                              const std::string& file, std::string* error) {
    try {
        json j = parseText(text, file);
        if (!j.is_object()) fail(file, "/", "a scene file is an object with \"objects\"");
        ObjectReader reader{
            *this, registry_,
            [this](const std::string& n, std::string* f) { return templateRaw(n, f); }, 0};
        // Objects of the scene file come first, then those of the includes in the order they are
        // named. Anything that goes by list order, such as extend entries and their overrides,
        // follows this order.
        std::vector<std::unique_ptr<RawObject>> roots;
        // The file name is passed along, so an error in an included file names that file. A
        // document without "objects" adds nothing and is no error.
        auto readObjects = [&](const json& doc, const std::string& f) {
            if (!doc.contains("objects")) return;
            const json& objs = doc["objects"];
            if (!objs.is_array()) fail(f, "/objects", "expected an array of objects");
            for (size_t i = 0; i < objs.size(); ++i) {
                roots.push_back(std::make_unique<RawObject>());
                reader.read(objs[i], f, "/objects/" + std::to_string(i), *roots.back(), 0);
            }
        };
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& k = it.key();
            if (k != "name" && k != "include" && k != "objects" && k != "comment")
                fail(file, "/" + k, "unknown key \"" + k + "\" in a scene file");
        }
        readObjects(j, file);
        // Includes go one level deep: "include" is among the keys refused in an included file.
        if (j.contains("include")) {
            const json& inc = j["include"];
            if (!inc.is_array()) fail(file, "/include", "expected an array of file names");
            for (size_t i = 0; i < inc.size(); ++i) {
                if (!inc[i].is_string()) fail(file, "/include/" + std::to_string(i), "expected a file name");
                std::string rel = inc[i].get<std::string>();
                // A plain text search, so a name such as "a..b.json" is refused too. Subfolders
                // are allowed. Unlike a scene name, the entry is used as written and must carry
                // its extension.
                if (rel.find("..") != std::string::npos || (!rel.empty() && rel[0] == '/'))
                    fail(file, "/include/" + std::to_string(i), "includes stay inside assets/scenes");
                if (rel.size() > kMaxNameLength)
                    fail(file, "/include/" + std::to_string(i),
                         "an include of " + std::to_string(rel.size()) + " characters (at most " +
                             std::to_string(kMaxNameLength) + ")");
                const std::string incRel = "scenes/" + rel;
                const std::string path = source_->name(incRel);
                std::string itext, err;
                if (!source_->exists(incRel) || !readFile(incRel, itext, &err))
                    fail(file, "/include/" + std::to_string(i), "cannot read " + path);
                json ij = parseText(itext, path);
                if (!ij.is_object()) fail(path, "/", "an included file is an object with \"objects\"");
                for (auto it = ij.begin(); it != ij.end(); ++it)
                    if (it.key() != "objects" && it.key() != "comment")
                        fail(path, "/" + it.key(), "unknown key \"" + it.key() + "\" in an included file");
                readObjects(ij, path);
            }
        }
        std::vector<const RawObject*> rootPtrs;
        for (auto& r : roots) rootPtrs.push_back(r.get());
        Parser parser{*this, true, {}};
        auto asset = std::make_unique<SceneAsset>();
        asset->name = name;
        asset->file = file;
        // All files go through one call, so an object can refer to one from another file no matter
        // which of the two is listed first.
        asset->tree = parser.prepare(rootPtrs);
        SceneAsset* raw = asset.get();
        // The cache changes only after everything has succeeded. A text with an error leaves an
        // earlier scene of the same name in place; a success replaces and destroys it.
        scenes_[name] = std::move(asset);
        return raw;
    } catch (const LoadError& e) {
        if (error) *error = e.message;
        return nullptr;
    }
}

// Checks by loading: everything that passes is in the caches afterwards. It stops at the first
// error, with the message of the file concerned.
bool AssetLibrary::validateAll(std::string* error) {
    // The bake checked these very files whole with this very program.
    if (baked_) return true;
    const std::string audio = source_->name("audio.json");
    std::string text;
    if (source_->exists("audio.json")) {
        if (!readFile("audio.json", text, error)) return false;
        try {
            parseText(text, audio);
        } catch (const LoadError& e) {
            if (error) *error = e.message;
            return false;
        }
    }
    // Templates come before scenes, so a broken one is reported by itself and not through the
    // first scene that places it.
    for (const auto& n : templateNames())
        if (!templ(n, error)) return false;
    for (const auto& n : sceneNames())
        if (!scene(n, error)) return false;
    return true;
}

std::vector<std::string> AssetLibrary::sceneNames() const { return source_->list("scenes", ".json"); }

std::vector<std::string> AssetLibrary::templateNames() const { return source_->list("templates", ".json"); }

// --- building into a world ------------------------------------------------------------

std::vector<ObjectId> AssetLibrary::instantiateTree(World& world, const PreparedTree& tree,
                                                    GameObject* parent) {
    // Both lists run parallel to the tree's objects, with empty slots for extend entries. The work
    // is split into four passes because parents and references may point forwards in the list.
    // Nothing is woken here; callers do that once all fields are set.
    std::vector<ObjectId> ids(tree.objects.size());
    std::vector<GameObject*> objs(tree.objects.size());
    for (size_t i = 0; i < tree.objects.size(); ++i) {
        const PreparedObject& po = tree.objects[i];
        if (po.skip) continue;
        GameObject* o = world.create(po.name, nullptr);
        o->tag = po.tag;
        o->setActive(po.active);
        o->setLocalPosition(po.position);
        o->setLocalRotation(Quat::euler(po.euler));
        o->setLocalScale(po.scale);
        objs[i] = o;
        ids[i] = o->id();
    }
    // Parents after creation: an object may name a parent listed after it.
    // Transforms stay as written, relative to the parent.
    for (size_t i = 0; i < tree.objects.size(); ++i) {
        const PreparedObject& po = tree.objects[i];
        if (po.skip) continue;
        // Objects without a parent in the tree hang below the one passed in, which is null for a
        // scene.
        GameObject* p = po.parent >= 0 ? objs[size_t(po.parent)] : parent;
        if (p) objs[i]->setParent(p, false);
    }
    // Components first, references after: a reference may name a component
    // on an object further down the list.
    std::vector<std::vector<Component*>> made(tree.objects.size());
    // Skipped entries have no components in the prepared tree, so their null slot in objs is not
    // touched by this pass or the next.
    for (size_t i = 0; i < tree.objects.size(); ++i)
        for (const auto& pc : tree.objects[i].components) {
            auto c = pc.type->create();
            Component* raw = objs[i]->attach(std::move(c));
            made[i].push_back(raw);
        }
    for (size_t i = 0; i < tree.objects.size(); ++i)
        for (size_t k = 0; k < tree.objects[i].components.size(); ++k) {
            const PreparedComponent& pc = tree.objects[i].components[k];
            Component* c = made[i][k];
            for (const auto& pf : pc.fields) {
                // A copy, because the prepared tree is shared by all later instances. The object,
                // component or action target filled in below belongs to this instance alone.
                FieldValue v = pf.value;
                if (pf.objectIndex >= 0) {
                    GameObject* target = objs[size_t(pf.objectIndex)];
                    if (pf.info->kind == FieldKind::Object) v = target->id();
                    else if (pf.info->kind == FieldKind::Component)
                        v = ComponentHandle{target->id(), pf.info->findOn(*target)};
                    else if (pf.info->kind == FieldKind::Action)
                        std::get<ActionBinding>(v).target = ObjRef(target->id());
                }
                // Fields are set in list order, so an override, which stands after the original
                // value, has the last word.
                pf.info->set(*c, std::move(v));
            }
        }
    return ids;
}

GameObject* AssetLibrary::instantiate(World& world, const TemplateAsset& asset, Vec3 position,
                                      Quat rotation, GameObject* parent) {
    if (asset.tree.objects.empty()) return nullptr;
    auto ids = instantiateTree(world, asset.tree, parent);
    // Index 0 is the template's root, as flatten adds it first. Its slot cannot be empty, since
    // prepare refuses extend entries in a template.
    GameObject* root = world.get(ids[0]);
    // The given position and rotation replace the ones written in the template, while its scale
    // stays. They are set after the parent is linked and before waking, so that the components
    // wake up in their final place.
    root->setPosition(position);
    root->setRotation(rotation);
    world.awakeTree(*root);
    return root;
}

void AssetLibrary::build(World& world, const SceneAsset& scene) {
    world.clearScene();
    world.setSceneName(scene.name);
    auto ids = instantiateTree(world, scene.tree, nullptr);
    // Only objects without a parent are woken directly; the rest are reached through their tree.
    // Each one is looked up by its id again, because waking an earlier object may have destroyed
    // it or given it a parent.
    for (size_t i = 0; i < scene.tree.objects.size(); ++i)
        if (GameObject* o = ids[i].isNull() ? nullptr : world.get(ids[i]); o && !o->parent())
            world.awakeTree(*o);
    // Agents walk on a mesh made of this scene's ground and solid obstacles.
    buildSceneNavMesh(world);
    if (onSceneBuilt) onSceneBuilt(world);
}

bool AssetLibrary::loadScene(World& world, const std::string& name, std::string* error) {
    // The scene is loaded and checked before build clears the world, so a failed load leaves the
    // current scene running.
    const SceneAsset* s = scene(name, error);
    if (!s) return false;
    build(world, *s);
    return true;
}

} // namespace cw
