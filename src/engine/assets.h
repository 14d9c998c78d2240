// assets.h — scenes and templates as data files, and the library that loads them.
//
//   AssetLibrary            reads assets/scenes/<Name>.json and assets/templates/<Name>.json,
//                           validates them whole, and builds them into a World
//   AssetLibrary::scene     a parsed, validated scene (cached)
//   AssetLibrary::templ     a parsed, validated template (cached)
//   AssetLibrary::validateAll  every scene and template, with every reference
//   AssetLibrary::bake / useBaked  the shipped assets in the compact form the build
//                           bakes (baked_assets.cpp): a start that finds it made
//                           from these very files reads its trees instead of the JSON
//
// A scene file:
//   { "name": "Light", "include": ["light/ui.json"], "objects": [ OBJECT, ... ] }
// an included file holds { "objects": [...] } and adds its objects to the scene.
// OBJECT:
//   { "name": "Player", "tag": "Player", "active": true,
//     "position": [x,y,z], "rotation": [ex,ey,ez] (Euler degrees), "scale": [x,y,z],
//     "components": [ { "type": "PlayerController", "bloodFX": "BloodFX", ... } ],
//     "children": [ OBJECT, ... ] }
// or an addition to an object that another file defines:
//   { "extend": "Hud/BuildPanel/OK", "set": { "Button": { "onClick": "Buildings.BuildOK" } },
//     "components": [ ... ], "children": [ ... ] }
// or a template instance:
//   { "template": "TreeRes", "name": "Tree 1", "position": [...], "rotation": [...],
//     "set": { "TreeRes": { "HP": 0.5 } } }
// A template file holds one OBJECT ("root"). Field values by kind: numbers,
// booleans, strings; [x,y,z]; colours [r,g,b,a] (0..1) or "#rrggbb[aa]";
// object references as a name or a path ("Canvas/Bars/Health"), looked up in
// the enclosing template instance first, then in the scene; component
// references the same (the component is found on that object); templates by
// name; audio clips by name (assets/audio.json lists them); button actions as
// "Class.Action" or { "target": PATH, "action": "Class.Action" }.
//
// Every error names the file and the place in the document (line and column
// for syntax, the JSON path otherwise) and the field; a scene with an error is
// not loaded at all, so nothing is ever half-built.
#pragma once

#include "platform/asset_source.h"
#include "engine/registry.h"
#include "engine/world.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace cw {

struct PreparedField {
    const FieldInfo* info = nullptr;
    FieldValue value;
    int objectIndex = -1; // object and component references, action targets
};

struct PreparedComponent {
    const TypeInfo* type = nullptr;
    std::vector<PreparedField> fields;
};

struct PreparedObject {
    std::string name, tag = "Untagged";
    bool active = true;
    Vec3 position, euler, scale{1, 1, 1};
    int parent = -1; // index in the flat list
    bool skip = false; // an "extend" entry folded into its target
    std::vector<PreparedComponent> components;
};

/// A tree of objects, flattened parents-first, ready to instantiate.
struct PreparedTree {
    std::vector<PreparedObject> objects;
};

struct TemplateAsset {
    std::string name, file;
    PreparedTree tree;
};

struct SceneAsset {
    std::string name, file;
    PreparedTree tree;
};

class AssetLibrary final : public SceneProvider {
public:
    /// `root` is the assets folder (holding scenes/, templates/, audio.json).
    explicit AssetLibrary(std::string root, Registry& registry = Registry::global());
    /// The assets from a source of the platform's own (e.g. an Android package).
    explicit AssetLibrary(std::unique_ptr<AssetSource> source, Registry& registry = Registry::global());
    ~AssetLibrary() override;

    [[nodiscard]] const SceneAsset* scene(const std::string& name, std::string* error);
    [[nodiscard]] const TemplateAsset* templ(const std::string& name, std::string* error);
    /// Loads every scene and template under the root; the first error stops it.
    [[nodiscard]] bool validateAll(std::string* error);
    [[nodiscard]] std::vector<std::string> sceneNames() const;
    [[nodiscard]] std::vector<std::string> templateNames() const;
    [[nodiscard]] const std::set<std::string>& clipNames() const { return clips_; }
    [[nodiscard]] const std::string& root() const { return root_; }

    /// Parses a scene from text (tests); `file` names it in messages.
    [[nodiscard]] const SceneAsset* sceneFromText(const std::string& name, const std::string& text,
                                                  const std::string& file, std::string* error);
    /// Registers a template from text (tests).
    [[nodiscard]] const TemplateAsset* templateFromText(const std::string& name,
                                                        const std::string& text,
                                                        const std::string& file,
                                                        std::string* error);

    /// Validates every scene and template from the JSON and writes them in the
    /// baked form, keyed by the bytes of every file read and by the program's classes.
    [[nodiscard]] bool bake(std::vector<uint8_t>& out, std::string* error);
    enum class Baked : uint8_t { Used, Missing, OtherAssets, Damaged };
    /// Reads scenes and templates from `file` when it was baked from these very
    /// assets by this program; otherwise (and when damaged, said in *message)
    /// everything goes on coming from the JSON, fully checked.
    [[nodiscard]] Baked useBaked(const std::string& file, std::string* message);
    [[nodiscard]] bool usingBaked() const { return baked_ != nullptr; }

    // SceneProvider
    bool loadScene(World& world, const std::string& name, std::string* error) override;
    GameObject* instantiate(World& world, const TemplateAsset& asset, Vec3 position,
                            Quat rotation, GameObject* parent) override;
    /// Builds a prepared scene into the world (replacing what it holds).
    void build(World& world, const SceneAsset& scene);
    /// Runs after a scene was built (the navigation mesh is made here).
    std::function<void(World&)> onSceneBuilt;

private:
public:
    struct RawObject;
    struct Parser;
    struct BakedIndex {
        std::vector<uint8_t> bytes;
        std::map<std::string, size_t, std::less<>> scenes, templates; // where each tree starts
    };

private:
    const SceneAsset* bakedScene(const std::string& name);
    const TemplateAsset* bakedTemplate(const std::string& name);
    std::unique_ptr<TemplateAsset> parseTemplate(const std::string& name, const std::string& text,
                                                 const std::string& file, std::string* error);
    std::vector<ObjectId> instantiateTree(World& world, const PreparedTree& tree,
                                          GameObject* parent);
    const nlohmann::json* templateRaw(const std::string& name, std::string* fileOut);
    // `rel` is under the root; an error names the file as the source names it.
    bool readFile(const std::string& rel, std::string& out, std::string* error) const;
    void loadClipNames();

    std::unique_ptr<AssetSource> source_;
    std::string root_;
    Registry& registry_;
    std::set<std::string> clips_;
    std::map<std::string, std::unique_ptr<SceneAsset>> scenes_;
    std::map<std::string, std::unique_ptr<TemplateAsset>> templates_;
    std::set<std::string> loadingTemplates_; // cycle guard while validating
    std::map<std::string, std::shared_ptr<nlohmann::json>> templateJson_;
    std::unique_ptr<BakedIndex> baked_;
    std::set<std::string>* readLog_ = nullptr; // while baking: every file read
};

/// The name of the baked scenes and templates in the folder the build ships.
[[nodiscard]] std::string bakedAssetsFile(const std::string& shippedFolder);

} // namespace cw
