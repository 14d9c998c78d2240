// baked_assets_test.cpp — the shipped scenes and templates baked and read back.
//
//   TheBakeReadsBackAsTheJsonDid   every shipped scene and template, object by
//                                  object and field by field, bit for bit
//   OtherAssetsAreCheckedFromTheJson  a changed, added or broken file, or an
//                                  include changed: the bake is not used, the JSON
//                                  is read and fully checked
//   ADamagedBakeIsNamedAndPassedOver  flipped, cut short, not a bake at all
#include "support/game_fixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace cw;
namespace fs = std::filesystem;

// Turns a value into text so that two libraries can be compared with plain string equality, and a
// mismatch prints readably.
std::string describe(const FieldValue& v) {
    std::ostringstream o;
    // Hex floats lose no digits: 0.1f becomes 0x1.99999ap-4, and floats that differ only in the
    // last bit give different text. Decimal output at the default precision would hide that.
    o << std::hexfloat;
    auto vec = [&](Vec3 a) { o << a.x << ',' << a.y << ',' << a.z; };
    // Templates, types and actions are written by name, with "-" for null, because each library
    // may hold them at its own addresses. The last branch streams the value directly, so a new
    // alternative that has neither a branch here nor a stream operator stops the build.
    std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, Vec3>) vec(x);
            else if constexpr (std::is_same_v<T, Color>) o << x.r << ',' << x.g << ',' << x.b << ',' << x.a;
            else if constexpr (std::is_same_v<T, ObjectId>) o << "id " << x.index << '/' << x.generation;
            else if constexpr (std::is_same_v<T, ComponentHandle>) o << "handle " << x.owner.index;
            else if constexpr (std::is_same_v<T, const TemplateAsset*>) o << "template " << (x ? x->name : "-");
            else if constexpr (std::is_same_v<T, ClipRef>) o << "clip " << x.name;
            else if constexpr (std::is_same_v<T, ActionBinding>)
                o << "action " << x.text << ' ' << (x.type ? x.type->name : "-") << ' '
                  << (x.action ? x.action->name : "-");
            else if constexpr (std::is_same_v<T, std::vector<AnimClip>>)
                for (const AnimClip& c : x) {
                    o << int(c.kind) << c.param << '|' << c.resetParam << '|' << c.target << '|';
                    vec(c.axis), vec(c.offset);
                    o << c.angle << ',' << c.period << ',' << c.amount << ',' << c.always << ';';
                }
            else if constexpr (std::is_same_v<T, std::vector<TerrainFeature>>)
                for (const TerrainFeature& t : x) o << t.x << ',' << t.z << ',' << t.radius << ',' << t.height << ';';
            else if constexpr (std::is_same_v<T, Shape>) o << "shape " << int(x);
            else o << x;
        },
        v);
    return o.str();
}

// One line per object and per field: a difference names its place.
std::vector<std::string> describe(const PreparedTree& tree) {
    std::vector<std::string> out;
    // Lines follow the stored order of objects, components and fields, so the same content in
    // another order compares as different. Position, euler and scale convert to FieldValue and go
    // through the overload above.
    for (const PreparedObject& po : tree.objects) {
        std::ostringstream o;
        o << po.name << " [" << po.tag << "] " << po.active << po.skip << " parent " << po.parent << ' '
          << describe(po.position) << ' ' << describe(po.euler) << ' ' << describe(po.scale);
        out.push_back(o.str());
        for (const PreparedComponent& pc : po.components)
            for (const PreparedField& f : pc.fields)
                out.push_back("  " + pc.type->name + "." + f.info->name + " @" +
                              std::to_string(f.objectIndex) + " = " + describe(f.value));
    }
    return out;
}

// Gives each test its own copy of the assets and a bake made from that copy, so a test may change,
// break or delete files without touching the source tree.
class BakedAssetsTest : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        dir = fs::temp_directory_path() /
              ("castaway-baked-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that ended before TearDown can leave this directory behind, and the copy below
        // fails on files that already exist.
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy(CASTAWAY_ASSETS_DIR, dir / "assets", fs::copy_options::recursive);
        AssetLibrary json((dir / "assets").string());
        std::vector<uint8_t> bytes;
        std::string err;
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // bake.
        ASSERT_TRUE(json.bake(bytes, &err)) << err;
        bakeFile = bakedAssetsFile(dir.string());
        // The temporary stream closes at the end of the statement, so the bytes are written out
        // before a test opens the file. Binary mode keeps newline translation from altering them.
        std::ofstream(bakeFile, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                         std::streamsize(bytes.size()));
    }
    void TearDown() override {
        fs::remove_all(dir);
        GameFixture::TearDown();
    }
    // Replaces the whole file, or creates it; the folder must already exist. The path is relative
    // to the copied assets.
    void writeAsset(const std::string& rel, const std::string& text) {
        std::ofstream(dir / "assets" / rel, std::ios::binary) << text;
    }
    // Adds to the end and keeps what is there. Trailing white space changes a JSON file's bytes
    // but not its meaning.
    void append(const std::string& rel, const std::string& text) {
        std::ofstream(dir / "assets" / rel, std::ios::binary | std::ios::app) << text;
    }

    fs::path dir;
    std::string bakeFile;
};

TEST_F(BakedAssetsTest, TheBakeReadsBackAsTheJsonDid) {
    AssetLibrary json((dir / "assets").string());
    AssetLibrary baked((dir / "assets").string());
    std::string why;
    // Fatal on purpose: if the bake were not used, the loops below would compare JSON with JSON
    // and pass without testing anything.
    ASSERT_EQ(baked.useBaked(bakeFile, &why), AssetLibrary::Baked::Used) << why;
    std::string err;
    ASSERT_TRUE(json.validateAll(&err)) << err;
    // The loop over scenes would pass on an empty list, so a minimum count is required first.
    ASSERT_GE(json.sceneNames().size(), 3u);
    for (const auto& name : json.sceneNames()) {
        SCOPED_TRACE("scene " + name);
        const SceneAsset* b = baked.scene(name, &err);
        ASSERT_NE(b, nullptr) << err;
        EXPECT_EQ(describe(b->tree), describe(json.scene(name, &err)->tree));
        EXPECT_EQ(b->file, json.scene(name, &err)->file);
    }
    for (const auto& name : json.templateNames()) {
        SCOPED_TRACE("template " + name);
        const TemplateAsset* b = baked.templ(name, &err);
        ASSERT_NE(b, nullptr) << err;
        EXPECT_EQ(describe(b->tree), describe(json.templ(name, &err)->tree));
    }
    // A template the scenes name is the one the library hands out by name.
    const TemplateAsset* tree = baked.templ("Tree", &err);
    EXPECT_EQ(baked.templ("Tree", &err), tree);
}

TEST_F(BakedAssetsTest, OtherAssetsAreCheckedFromTheJson) {
    std::string firstInclude;
    // Directory order is unspecified, so the smallest file name is picked to change the same file
    // on each run.
    for (const auto& e : fs::directory_iterator(dir / "assets/scenes/light"))
        if (firstInclude.empty() || e.path().filename().string() < firstInclude)
            firstInclude = e.path().filename().string();
    struct Case {
        const char* what;
        std::function<void()> change;
        // Whether the JSON still passes its full check after the change. The bake must be turned
        // down either way.
        bool valid;
    };
    // One added newline or space is enough to make the bake count as made from other assets, even
    // though the JSON means the same.
    const Case cases[] = {
        {"a template's bytes", [&] { append("templates/Rock.json", "\n"); }, true},
        {"an included file", [&] { append("scenes/light/" + firstInclude, " "); }, true},
        {"the clip list", [&] { append("audio.json", "\n"); }, true},
        {"a template added", [&] { writeAsset("templates/Extra.json", R"({"root": {"name": "Extra"}})"); }, true},
        {"a broken template added", [&] { writeAsset("templates/Broken.json", R"({"root": {"name": )"); }, false},
        {"a scene's object renamed", [&] {
             std::ifstream in(dir / "assets/scenes/StartScene.json");
             std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
             // Searching from "objects" skips a name the scene itself may have before it. The
             // quoted key is 6 characters long, so at + 7 is past the colon, and the next quote
             // opens the value: "name": "Sun" would become "name": "RenamedSun".
             const size_t at = text.find("\"name\"", text.find("\"objects\""));
             // This leaves only the lambda, not the test; the file is then left unchanged.
             ASSERT_NE(at, std::string::npos);
             text.insert(text.find('"', at + 7) + 1, "Renamed");
             writeAsset("scenes/StartScene.json", text);
         }, true},
    };
    const std::string pristine = (dir / "pristine").string();
    fs::copy(dir / "assets", pristine, fs::copy_options::recursive);
    // Each case starts from the pristine copy, so changes do not add up. Nothing is restored after
    // the loop, and the checks below it rely on that: the rename must stay the last case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied first because copying over existing files fails, and an added template would
        // otherwise stay for the next case.
        fs::remove_all(dir / "assets");
        fs::copy(pristine, dir / "assets", fs::copy_options::recursive);
        c.change();
        AssetLibrary lib((dir / "assets").string());
        std::string why, err;
        EXPECT_EQ(lib.useBaked(bakeFile, &why), AssetLibrary::Baked::OtherAssets) << why;
        EXPECT_FALSE(lib.usingBaked());
        EXPECT_EQ(lib.validateAll(&err), c.valid) << err;
        if (!c.valid) {
            EXPECT_NE(err.find("Broken.json"), std::string::npos) << err;
        }
    }
    // The renamed object is the JSON's, not the bake's.
    AssetLibrary lib((dir / "assets").string());
    std::string why, err;
    ASSERT_EQ(lib.useBaked(bakeFile, &why), AssetLibrary::Baked::OtherAssets);
    const SceneAsset* start = lib.scene("StartScene", &err);
    ASSERT_NE(start, nullptr) << err;
    bool renamed = false;
    for (const auto& o : start->tree.objects) renamed = renamed || o.name.starts_with("Renamed");
    EXPECT_TRUE(renamed);
}

TEST_F(BakedAssetsTest, ADamagedBakeIsNamedAndPassedOver) {
    std::ifstream in(bakeFile, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string flipped = good;
    // Flips a single bit in the middle byte. The size stays the same, so the length alone cannot
    // give the damage away.
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x20);
    const std::pair<const char*, std::string> cases[] = {
        {"a byte flipped", flipped},
        {"cut short", good.substr(0, good.size() / 3)},
        {"not a bake", "hello"},
        {"empty", ""},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        std::ofstream(bakeFile, std::ios::binary | std::ios::trunc) << bytes;
        AssetLibrary lib((dir / "assets").string());
        std::string why, err;
        EXPECT_EQ(lib.useBaked(bakeFile, &why), AssetLibrary::Baked::Damaged);
        // The message has to name the bake file, and the library must still load and check
        // everything from the JSON.
        EXPECT_NE(why.find(bakeFile), std::string::npos) << why;
        EXPECT_TRUE(lib.validateAll(&err)) << err;
        EXPECT_NE(lib.scene("Light", &err), nullptr) << err;
    }
    AssetLibrary lib((dir / "assets").string());
    std::string why;
    // A bake that is not there is a separate result from a damaged one, and it leaves no message.
    EXPECT_EQ(lib.useBaked((dir / "none.bin").string(), &why), AssetLibrary::Baked::Missing);
    EXPECT_TRUE(why.empty());
}

} // namespace
