// asset_source_test.cpp — every read of the assets goes through the source: a
// library over a source that is no folder (as an Android package's assets are)
// validates, builds, includes and names its files in errors the same way.
#include "platform/asset_source.h"
#include "engine/assets.h"
#include "support/game_fixture.h"

#include <map>

namespace {

using namespace cw;

// Files held in memory, under names of its own.
class PackedSource final : public AssetSource {
public:
    // Keyed by the path inside the package, folder and ending included, such as
    // "templates/Crate.json". The map is sorted, so listings come out in name order.
    std::map<std::string, std::string> files;
    mutable std::vector<std::string> reads;
    bool exists(const std::string& rel) const override { return files.count(rel) != 0; }
    // On a missing file it returns false and leaves the output text as it was.
    bool read(const std::string& rel, std::string& out) const override {
        reads.push_back(rel);
        auto it = files.find(rel);
        if (it == files.end()) return false;
        out = it->second;
        return true;
    }
    // Lists only files directly in the folder, without folder and ending: for "templates" and
    // ".json", "templates/Crate.json" gives "Crate". "scenes/beach/more.json" is left out of
    // "scenes" because of its second slash. The size check comes first so that the subtraction
    // after it cannot wrap around.
    std::vector<std::string> list(const std::string& folder, const std::string& ext) const override {
        std::vector<std::string> out;
        for (const auto& [name, text] : files)
            if (name.rfind(folder + "/", 0) == 0 && name.size() > ext.size() &&
                name.compare(name.size() - ext.size(), ext.size(), ext) == 0 &&
                name.find('/', folder.size() + 1) == std::string::npos)
                out.push_back(name.substr(folder.size() + 1, name.size() - folder.size() - 1 - ext.size()));
        return out;
    }
    // The prefix appears in no path handed in, so an error text that carries it must have asked
    // the source for the name.
    std::string name(const std::string& rel) const override { return "package:" + rel; }
    const std::string& root() const override { return root_; }

private:
    std::string root_ = "package:";
};

class AssetSourceTest : public test::GameFixture {};

TEST_F(AssetSourceTest, ALibraryOverAPackageValidatesBuildsAndIncludes) {
    auto source = std::make_unique<PackedSource>();
    // Taken before the pointer is moved into the library, so the files can be filled in through
    // the concrete type.
    PackedSource& packed = *source;
    packed.files["audio.json"] = R"({"clips": {"splash": {}}})";
    packed.files["templates/Crate.json"] = R"({"root": {"name": "Crate"}})";
    packed.files["scenes/Beach.json"] =
        R"({"include": ["beach/more.json"], "objects": [{"template": "Crate", "name": "Crate 1"}]})";
    // The include "beach/more.json" is resolved from the scenes folder, so it is kept under this
    // full path.
    packed.files["scenes/beach/more.json"] = R"({"objects": [{"name": "Palm"}]})";
    AssetLibrary lib(std::move(source));
    EXPECT_EQ(lib.sceneNames(), std::vector<std::string>{"Beach"}) << "an included file is no scene";
    EXPECT_EQ(lib.templateNames(), std::vector<std::string>{"Crate"});
    EXPECT_EQ(lib.clipNames().count("splash"), 1u);
    std::string err;
    ASSERT_TRUE(lib.validateAll(&err)) << err;
    world->setSceneProvider(&lib);
    ASSERT_TRUE(world->loadSceneNow("Beach", &err)) << err;
    EXPECT_NE(object("Crate 1"), nullptr);
    EXPECT_NE(object("Palm"), nullptr);
    // The library is local to the test, so the world gets the fixture's own provider back before
    // it goes.
    world->setSceneProvider(assets.get());
}

TEST_F(AssetSourceTest, MissingFilesAreNamedAsTheSourceNamesThem) {
    auto source = std::make_unique<PackedSource>();
    // Two different failures: "Cove" has no file at all, while "Beach" is found and fails on its
    // include.
    source->files["scenes/Beach.json"] = R"({"include": ["gone.json"], "objects": []})";
    AssetLibrary lib(std::move(source));
    std::string err;
    EXPECT_EQ(lib.scene("Cove", &err), nullptr);
    EXPECT_EQ(err, "no scene file package:scenes/Cove.json");
    err.clear();
    EXPECT_EQ(lib.scene("Beach", &err), nullptr);
    EXPECT_NE(err.find("cannot read package:scenes/gone.json"), std::string::npos) << err;
}

} // namespace
