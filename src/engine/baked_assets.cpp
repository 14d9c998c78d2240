// baked_assets.cpp — the shipped scenes and templates in the compact form the build bakes.
//
//   Out, In              the little writer and reader of the baked bytes
//   hashBytes            the key's and the checksum's hash, eight bytes a step
//   classesKey           what the baked trees take for granted of the program's classes
//   assetsKey            the bytes of the files a bake read, the scene and template names
//   AssetLibrary::bake       every asset validated from the JSON, then written
//   AssetLibrary::useBaked   the file taken when it was made from these very assets
//   bakedScene, bakedTemplate  one tree read back on first use (templates lazily)
//
// The file: magic, format, key, the files the bake read (paths under the root),
// the scene and template names, each with where its tree starts, the trees, and
// a checksum of everything before it. Classes, fields and actions are kept as
// their places in the registry: the key holds every name in order, so a program
// whose classes differ never reads them.
#include "engine/assets.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>

namespace cw {

namespace {

// Serializes validated scene and template trees into one checksummed block of bytes and decodes
// single trees from it on demand. bake validates from the JSON, collects the paths read through
// readLog_, and writes header, offsets, trees and checksum. useBaked tests the checksum, the class
// key and the asset key before it sets baked_; bakedScene and bakedTemplate need that pointer and
// fill the same caches that bake writes from. Writer and reader mirror each other value by value,
// so a change to one needs the same change in the other and a new kFormat.
constexpr char kMagic[8] = {'C', 'W', 'S', 'C', 'E', 'N', 'E', 'S'};
// Stands in the header and is also hashed into classesKey; a file with another number counts as
// OtherAssets, not as Damaged.
constexpr uint32_t kFormat = 1;
constexpr const char* kFileName = "castaway-scenes.bin";

uint64_t mixIn(uint64_t h, uint64_t v) {
    h ^= v * 0x9E3779B97F4A7C15ull;
    h = (h << 27 | h >> 37) * 0xC2B2AE3D27D4EB4Full;
    return h ^ (h >> 31);
}

// h is the running hash, so calls chain by passing one result into the next. For 11 bytes there is
// one full step of eight, then a tail step with the last three bytes and the count 3.
uint64_t hashBytes(uint64_t h, const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (; n >= 8; p += 8, n -= 8) {
        uint64_t v;
        // Copied because p need not be aligned for a uint64_t.
        std::memcpy(&v, p, 8);
        h = mixIn(h, v);
    }
    // n is at most 7 here, so the count fits the top byte and keeps a tail of one byte apart from
    // the same byte followed by a zero.
    uint64_t tail = uint64_t(n) << 56;
    std::memcpy(&tail, p, n); // the low bytes; the count stays in the top one
    return mixIn(h, tail);
}

uint64_t hashText(uint64_t h, const std::string& s) { return hashBytes(h, s.data(), s.size()); }

// Thrown by the reader at the first value that cannot be right; useBaked puts the reason in its
// message, the tree readers answer with nullptr.
struct Damaged {
    std::string why;
};

struct Out {
    std::vector<uint8_t> bytes;
    // Copies the value as it lies in memory, in the machine's byte order. Sizes and bools are cast
    // to fixed-width types by the callers, and the reader must ask for the same width.
    template <class T> void put(const T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        const auto* p = reinterpret_cast<const uint8_t*>(&v);
        bytes.insert(bytes.end(), p, p + sizeof v);
    }
    // Length first, no terminator: "Box" takes 4 + 3 = 7 bytes, an empty string 4.
    void text(const std::string& s) {
        put(uint32_t(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
    void vec(Vec3 v) { put(v.x), put(v.y), put(v.z); }
};

// A cursor over bytes it does not own, so the buffer must outlive it. What remains is checked
// before each read, and at never passes end.
struct In {
    const uint8_t* at;
    const uint8_t* end;
    template <class T> T get() {
        T v;
        if (size_t(end - at) < sizeof v) throw Damaged{"damaged (cut short)"};
        std::memcpy(&v, at, sizeof v);
        at += sizeof v;
        return v;
    }
    std::string text() {
        const auto n = get<uint32_t>();
        // Compares n with what is left; forming at + n first could point beyond the buffer, which
        // is undefined.
        if (size_t(end - at) < n) throw Damaged{"damaged (cut short)"};
        std::string s(reinterpret_cast<const char*>(at), n);
        at += n;
        return s;
    }
    Vec3 vec() {
        // Declarators are initialised left to right, which keeps the order Out::vec wrote.
        const float x = get<float>(), y = get<float>(), z = get<float>();
        return {x, y, z};
    }
    std::vector<std::string> texts() {
        std::vector<std::string> out(get<uint32_t>());
        for (auto& s : out) s = text();
        return out;
    }
};

void putTexts(Out& o, const std::vector<std::string>& v) {
    o.put(uint32_t(v.size()));
    for (const auto& s : v) o.text(s);
}

// Every name the trees stand for by its place: classes, fields with their
// kinds and referenced classes, actions.
uint64_t classesKey(const Registry& reg) {
    uint64_t h = hashBytes(0, &kFormat, sizeof kFormat);
    for (const auto& t : reg.types()) {
        h = hashText(h, t->name);
        for (const FieldInfo& f : t->fields) {
            h = hashText(h, f.name);
            // The kind decides which bytes writeField lays down, so a field that keeps its name
            // but changes kind must change the key.
            h = hashBytes(h, &f.kind, sizeof f.kind);
            h = hashText(h, f.refType.name());
        }
        for (const ActionInfo& a : t->actions) h = hashText(h, a.name);
        // Fields fill the high 32 bits and actions the low ones: 3 fields and 2 actions mix in 3 *
        // 2^32 + 2.
        h = mixIn(h, uint64_t(t->fields.size()) << 32 | t->actions.size());
    }
    return h;
}

// False when a file the bake read is gone or unreadable now.
bool assetsKey(const AssetSource& source, const std::vector<std::string>& files,
               const std::vector<std::string>& scenes, const std::vector<std::string>& templates,
               uint64_t& key) {
    // The result depends on the order of files: bake passes them sorted out of a std::set, and
    // useBaked passes the list stored from that bake.
    uint64_t h = 0;
    std::string text;
    for (const auto& rel : files) {
        if (!source.read(rel, text)) return false;
        // The path is hashed with its content, so two files that swap contents give another key.
        h = hashText(hashText(h, rel), text);
        h = mixIn(h, text.size());
    }
    for (const auto& n : scenes) h = hashText(h, n);
    // The count closes the scene list, so a name moved from the end of the scenes to the start of
    // the templates changes the key.
    h = mixIn(h, scenes.size());
    for (const auto& n : templates) h = hashText(h, n);
    key = mixIn(h, templates.size());
    return true;
}

// Searches by address, not by name. An unregistered type gives -1, which typeAt refuses on
// reading.
int32_t typeIndex(const Registry& reg, const TypeInfo* t) {
    const auto& all = reg.types();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].get() == t) return int32_t(i);
    return -1;
}

// p must point to an element of v itself, or the subtraction means nothing; a pointer to the
// fourth element gives 3.
template <class T> uint16_t placeIn(const std::vector<T>& v, const T* p) { return uint16_t(p - v.data()); }

void writeField(Out& o, const Registry& reg, const PreparedField& f) {
    // Written for every kind, so the reader can take it before it looks at the kind; -1 means no
    // object.
    o.put(f.objectIndex);
    // std::get throws when the value holds another alternative than the kind asks for.
    switch (f.info->kind) {
    case FieldKind::Int: o.put(std::get<int32_t>(f.value)); break;
    case FieldKind::Float: o.put(std::get<float>(f.value)); break;
    case FieldKind::Bool: o.put(uint8_t(std::get<bool>(f.value))); break;
    case FieldKind::String: o.text(std::get<std::string>(f.value)); break;
    case FieldKind::Vec3: o.vec(std::get<Vec3>(f.value)); break;
    case FieldKind::Color: {
        const Color c = std::get<Color>(f.value);
        o.put(c.r), o.put(c.g), o.put(c.b), o.put(c.a);
        break;
    }
    case FieldKind::Shape: o.put(std::get<Shape>(f.value)); break;
    case FieldKind::Object:
    case FieldKind::Component: break; // the object's place says it all
    case FieldKind::Template: {
        const TemplateAsset* t = std::get<const TemplateAsset*>(f.value);
        // A pointer means nothing in another run, so the name goes out; an empty one stands for no
        // template.
        o.text(t ? t->name : std::string());
        break;
    }
    case FieldKind::Clip: o.text(std::get<ClipRef>(f.value).name); break;
    case FieldKind::Action: {
        const auto& b = std::get<ActionBinding>(f.value);
        o.text(b.text);
        // An unbound action ends after its empty text, and readTree leaves out class and place by
        // the same test.
        if (b.text.empty()) break;
        o.put(typeIndex(reg, b.type));
        o.put(placeIn(b.type->actions, b.action));
        break;
    }
    case FieldKind::Clips: {
        const auto& clips = std::get<std::vector<AnimClip>>(f.value);
        o.put(uint32_t(clips.size()));
        for (const AnimClip& c : clips) {
            o.put(c.kind);
            o.text(c.param), o.text(c.resetParam), o.text(c.target);
            o.vec(c.axis), o.put(c.angle), o.vec(c.offset);
            o.put(c.period), o.put(c.amount), o.put(uint8_t(c.always));
        }
        break;
    }
    case FieldKind::Features: {
        const auto& fs = std::get<std::vector<TerrainFeature>>(f.value);
        o.put(uint32_t(fs.size()));
        for (const TerrainFeature& t : fs) o.put(t.x), o.put(t.z), o.put(t.radius), o.put(t.height);
        break;
    }
    }
}

// Objects keep their order because parent and objectIndex are places in this list. Skipped entries
// are written too, or every later place would shift.
void writeTree(Out& o, const Registry& reg, const PreparedTree& tree) {
    o.put(uint32_t(tree.objects.size()));
    for (const PreparedObject& po : tree.objects) {
        o.text(po.name), o.text(po.tag);
        o.put(uint8_t(po.active)), o.put(uint8_t(po.skip));
        o.vec(po.position), o.vec(po.euler), o.vec(po.scale);
        o.put(int32_t(po.parent));
        o.put(uint32_t(po.components.size()));
        for (const PreparedComponent& pc : po.components) {
            o.put(typeIndex(reg, pc.type));
            o.put(uint32_t(pc.fields.size()));
            for (const PreparedField& f : pc.fields) {
                o.put(placeIn(pc.type->fields, f.info));
                writeField(o, reg, f);
            }
        }
    }
}

const TypeInfo& typeAt(const Registry& reg, int32_t i) {
    if (i < 0 || size_t(i) >= reg.types().size()) throw Damaged{"damaged (class)"};
    return *reg.types()[size_t(i)];
}

// Returns a reference into v, not a copy: readTree keeps its address in the tree, so the
// registry's lists must outlive the tree and not move.
template <class T> const T& at(const std::vector<T>& v, uint16_t i) {
    if (i >= v.size()) throw Damaged{"damaged (field)"};
    return v[i];
}

} // namespace

std::string bakedAssetsFile(const std::string& shippedFolder) {
    // An empty folder gives an empty path instead of one at the root of the file system.
    return shippedFolder.empty() ? std::string() : shippedFolder + "/" + kFileName;
}

bool AssetLibrary::bake(std::vector<uint8_t>& out, std::string* error) {
    std::set<std::string> read;
    // Points at a local set, so it is cleared again before the early return below.
    readLog_ = &read;
    // With a baked file in use, trees could come from that file instead of the JSON, so bake
    // returns false without validating.
    const bool valid = !baked_ && validateAll(error);
    readLog_ = nullptr;
    if (!valid) return false;
    const std::vector<std::string> files(read.begin(), read.end());
    const std::vector<std::string> sceneList = sceneNames(), templateList = templateNames();
    uint64_t key = 0;
    if (!assetsKey(*source_, files, sceneList, templateList, key)) {
        if (error) *error = "the assets changed while they were baked";
        return false;
    }
    // The trees get a buffer of their own because the header in front of them holds their offsets,
    // known only once they are written.
    Out trees;
    std::vector<uint64_t> sceneAt, templateAt;
    for (const auto& n : sceneList) {
        // Offsets count from the first tree: if that one takes 120 bytes, the second starts at
        // 120.
        sceneAt.push_back(trees.bytes.size());
        // Relies on validateAll having put every listed scene in the cache; at throws otherwise.
        writeTree(trees, registry_, scenes_.at(n)->tree);
    }
    for (const auto& n : templateList) {
        templateAt.push_back(trees.bytes.size());
        writeTree(trees, registry_, templates_.at(n)->tree);
    }
    Out o;
    o.bytes.insert(o.bytes.end(), kMagic, kMagic + sizeof kMagic);
    o.put(kFormat);
    o.put(classesKey(registry_)), o.put(key);
    putTexts(o, files), putTexts(o, sceneList), putTexts(o, templateList);
    // Scenes first, then templates, in list order; useBaked matches offsets to names by position
    // alone.
    for (uint64_t a : sceneAt) o.put(a);
    for (uint64_t a : templateAt) o.put(a);
    o.bytes.insert(o.bytes.end(), trees.bytes.begin(), trees.bytes.end());
    // The hash is computed before put appends it, so it covers everything but itself.
    o.put(hashBytes(0, o.bytes.data(), o.bytes.size()));
    out = std::move(o.bytes);
    return true;
}

AssetLibrary::Baked AssetLibrary::useBaked(const std::string& file, std::string* message) {
    // Opened at the end so that tellg gives the size.
    std::ifstream f(file, std::ios::binary | std::ios::ate);
    if (!f) return Baked::Missing;
    auto index = std::make_unique<BakedIndex>();
    // In one read: byte by byte through the stream costs more than the trees.
    index->bytes.resize(size_t(std::max<std::streamoff>(f.tellg(), 0)));
    f.seekg(0);
    f.read(reinterpret_cast<char*>(index->bytes.data()), std::streamsize(index->bytes.size()));
    // A failed read leaves an empty buffer, which the size test below reports as damaged.
    if (!f) index->bytes.clear();
    std::vector<uint8_t>& b = index->bytes;
    auto damaged = [&](const std::string& why) {
        if (message) *message = file + ": " + why + ", the scenes are read from their JSON";
        return Baked::Damaged;
    };
    // Asks for at least 8 + 8 = 16 bytes, which also keeps the subtraction for body from wrapping
    // around.
    if (b.size() < sizeof kMagic + sizeof(uint64_t) || std::memcmp(b.data(), kMagic, sizeof kMagic) != 0)
        return damaged("not baked scenes");
    const size_t body = b.size() - sizeof(uint64_t);
    uint64_t sum;
    std::memcpy(&sum, b.data() + body, sizeof sum);
    // Comes before any parsing, so a changed byte is normally caught before a length or offset is
    // used.
    if (hashBytes(0, b.data(), body) != sum) return damaged("damaged (checksum)");
    try {
        In in{b.data() + sizeof kMagic, b.data() + body};
        // The left side runs first, so the format is consumed before the key; a differing format
        // ends it there.
        if (in.get<uint32_t>() != kFormat || in.get<uint64_t>() != classesKey(registry_))
            return Baked::OtherAssets; // another program's bake
        const auto key = in.get<uint64_t>();
        const auto files = in.texts(), sceneList = in.texts(), templateList = in.texts();
        uint64_t now = 0;
        // Comparing the names catches a scene or template added since the bake, whose file the
        // stored list cannot hold. It also comes first because it is cheaper than reading and
        // hashing every file.
        if (sceneList != sceneNames() || templateList != templateNames() ||
            !assetsKey(*source_, files, sceneList, templateList, now) || now != key)
            return Baked::OtherAssets;
        std::vector<uint64_t> starts(sceneList.size() + templateList.size());
        for (auto& s : starts) s = in.get<uint64_t>();
        // The cursor now stands just behind the offsets, where the first tree begins.
        const size_t treesAt = size_t(in.at - b.data());
        for (size_t i = 0; i < starts.size(); ++i) {
            // With body 1000 and treesAt 200, an offset of 799 passes and 800 is refused.
            if (starts[i] >= body - treesAt) return damaged("damaged (index)");
            auto& into = i < sceneList.size() ? index->scenes : index->templates;
            // With 2 scenes, i = 3 means templateList[1].
            const auto& name = i < sceneList.size() ? sceneList[i] : templateList[i - sceneList.size()];
            into[name] = treesAt + starts[i];
        }
    } catch (const Damaged& d) {
        return damaged(d.why);
    }
    // Set only after every check has passed, so a refused file never replaces what the library
    // uses.
    baked_ = std::move(index);
    return Baked::Used;
}

namespace {

// One tree back from the bytes; templates it names come from `templ`.
template <class Templ>
PreparedTree readTree(In& in, const Registry& reg, Templ&& templ) {
    // Takes the bytes in exactly the order of writeTree and writeField; the comma operators keep
    // that order within a statement.
    PreparedTree tree;
    tree.objects.resize(in.get<uint32_t>());
    for (PreparedObject& po : tree.objects) {
        po.name = in.text(), po.tag = in.text();
        po.active = in.get<uint8_t>() != 0, po.skip = in.get<uint8_t>() != 0;
        po.position = in.vec(), po.euler = in.vec(), po.scale = in.vec();
        po.parent = in.get<int32_t>();
        // A root has -1 and passes; in a tree of 5 objects the highest place allowed is 4.
        if (po.parent >= int(tree.objects.size())) throw Damaged{"damaged (parent)"};
        po.components.resize(in.get<uint32_t>());
        for (PreparedComponent& pc : po.components) {
            pc.type = &typeAt(reg, in.get<int32_t>());
            pc.fields.resize(in.get<uint32_t>());
            for (PreparedField& f : pc.fields) {
                // Has to be known first, since its kind decides how the value's bytes are read.
                f.info = &at(pc.type->fields, in.get<uint16_t>());
                f.objectIndex = in.get<int32_t>();
                if (f.objectIndex >= int(tree.objects.size())) throw Damaged{"damaged (reference)"};
                switch (f.info->kind) {
                case FieldKind::Int: f.value = in.get<int32_t>(); break;
                case FieldKind::Float: f.value = in.get<float>(); break;
                case FieldKind::Bool: f.value = in.get<uint8_t>() != 0; break;
                case FieldKind::String: f.value = in.text(); break;
                case FieldKind::Vec3: f.value = in.vec(); break;
                case FieldKind::Color: {
                    Color c;
                    c.r = in.get<float>(), c.g = in.get<float>(), c.b = in.get<float>(), c.a = in.get<float>();
                    f.value = c;
                    break;
                }
                case FieldKind::Shape: f.value = in.get<Shape>(); break;
                case FieldKind::Object:
                    // With a place given, objectIndex alone carries the reference; without one, an
                    // empty id is stored.
                    if (f.objectIndex < 0) f.value = ObjectId{};
                    break;
                case FieldKind::Component:
                    if (f.objectIndex < 0) f.value = ComponentHandle{};
                    break;
                case FieldKind::Template: {
                    const std::string name = in.text();
                    // Both callers pass a lookup that throws rather than returning null, so null
                    // here means that the field named no template.
                    f.value = name.empty() ? nullptr : templ(name);
                    break;
                }
                case FieldKind::Clip: f.value = ClipRef{in.text()}; break;
                case FieldKind::Action: {
                    ActionBinding a;
                    a.text = in.text();
                    if (!a.text.empty()) {
                        a.type = &typeAt(reg, in.get<int32_t>());
                        a.action = &at(a.type->actions, in.get<uint16_t>());
                        // A bound action must have a target object in this tree, unlike plain
                        // references, which may be empty.
                        if (f.objectIndex < 0) throw Damaged{"damaged (action)"};
                    }
                    f.value = std::move(a);
                    break;
                }
                case FieldKind::Clips: {
                    std::vector<AnimClip> clips(in.get<uint32_t>());
                    for (AnimClip& c : clips) {
                        c.kind = in.get<AnimClip::Kind>();
                        c.param = in.text(), c.resetParam = in.text(), c.target = in.text();
                        c.axis = in.vec(), c.angle = in.get<float>(), c.offset = in.vec();
                        c.period = in.get<float>(), c.amount = in.get<float>();
                        c.always = in.get<uint8_t>() != 0;
                    }
                    f.value = std::move(clips);
                    break;
                }
                case FieldKind::Features: {
                    std::vector<TerrainFeature> fs(in.get<uint32_t>());
                    for (TerrainFeature& t : fs)
                        t.x = in.get<float>(), t.z = in.get<float>(), t.radius = in.get<float>(),
                        t.height = in.get<float>();
                    f.value = std::move(fs);
                    break;
                }
                }
            }
        }
    }
    return tree;
}

} // namespace

const TemplateAsset* AssetLibrary::bakedTemplate(const std::string& name) {
    const auto it = baked_->templates.find(name);
    if (it == baked_->templates.end()) return nullptr;
    // Registered before its tree is read: templates may name each other or themselves.
    auto asset = std::make_unique<TemplateAsset>();
    asset->name = name;
    asset->file = source_->name("templates/" + name + ".json");
    // Moving the unique_ptr into the map does not move the asset, so raw stays valid.
    TemplateAsset* raw = asset.get();
    templates_[name] = std::move(asset);
    // The end leaves out the 8 checksum bytes. No mark shows where this tree stops; its own counts
    // do.
    In in{baked_->bytes.data() + it->second, baked_->bytes.data() + baked_->bytes.size() - sizeof(uint64_t)};
    try {
        raw->tree = readTree(in, registry_, [this](const std::string& n) {
            // If A names B and B names A, A is already in templates_ when B is read, so B takes
            // its address and the recursion ends, although A's tree is still being filled.
            const TemplateAsset* t = templates_.count(n) ? templates_.at(n).get() : bakedTemplate(n);
            if (!t) throw Damaged{"damaged (template " + n + ")"};
            return t;
        });
    } catch (const Damaged&) {
        templates_.erase(name);
        return nullptr;
    }
    return raw;
}

const SceneAsset* AssetLibrary::bakedScene(const std::string& name) {
    const auto it = baked_->scenes.find(name);
    if (it == baked_->scenes.end()) return nullptr;
    In in{baked_->bytes.data() + it->second, baked_->bytes.data() + baked_->bytes.size() - sizeof(uint64_t)};
    auto asset = std::make_unique<SceneAsset>();
    asset->name = name;
    asset->file = source_->name("scenes/" + name + ".json");
    try {
        asset->tree = readTree(in, registry_, [this](const std::string& n) {
            std::string err;
            const TemplateAsset* t = templ(n, &err);
            // One template that cannot be had fails the whole scene, so no tree with a gap is
            // returned.
            if (!t) throw Damaged{"damaged (template " + n + ")"};
            return t;
        });
    } catch (const Damaged&) {
        // The asset is still local here, so scenes_ holds nothing to undo.
        return nullptr;
    }
    SceneAsset* raw = asset.get();
    // Cached only once complete, unlike a template: no field in a tree names a scene, so reading
    // one cannot come back to it.
    scenes_[name] = std::move(asset);
    return raw;
}

} // namespace cw
