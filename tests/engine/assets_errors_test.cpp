// assets_errors_test.cpp — broken scene, template and audio files, each with the
// one message it must give: the file, the place in the document, what is wrong.
#include "engine/assets.h"
#include "engine/registry.h"
#include "engine/ui.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace cw;

// A component with one field for each kind of reference a scene file can hold: a component on
// another object, an object, and a template. It gives the reference cases a field to fill wrongly,
// and the button cases a class with a known action.
struct ErrProbe : Component {
    Ref<Image> bar;
    ObjRef thing;
    TemplateRef popup;
    // Empty because no case gets as far as pressing a button; the loader only has to find or miss
    // the name. "ErrProbe.Go" resolves to it, "ErrProbe.Stop" must not.
    void Go() {}
};

// One file to put on disk before loading. Both members are bare pointers, so whatever they point
// to has to live until load() has written the file.
struct File {
    const char* path; // below the assets root
    // Written to disk exactly as it stands, so line and column numbers in the expected messages
    // count from its first character.
    const char* text;
};

// One row of the table: the files to write, what to ask the library for, and the single message
// that must come back.
struct Case {
    const char* what;
    // An empty list is a case too: nothing is written but the default audio.json, and the message
    // is then about the file that cannot be found.
    std::vector<File> files; // scenes/T.json unless named
    // The word before the space picks the library call and the rest is the name passed to it.
    const char* load;        // "scene T", "template T" or "all"
    const char* message;     // '@' stands for the assets root; a trailing '*' matches any rest
};

// Keeps a throwaway assets folder on disk, since the library is given a folder and reads real
// files. load() rebuilds that folder for each case and returns the error text; expected() turns a
// table message into the text for this run's folder.
class AssetErrorsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The library is built from a folder path alone and is handed no registry, so the types go
        // into the global one, which outlives the test.
        Registry& reg = Registry::global();
        // The cases use Image, Canvas, Button and other platform types. Were they not registered,
        // those scenes would stop at "unknown component type" before reaching the fault they are
        // meant to show.
        registerPlatformTypes(reg);
        // The strings given here are the names the JSON must use, and the ones that error paths
        // and messages quote, such as "/objects/0/components/0/popup" or "ErrProbe has no action
        // Stop". Renaming one means changing the table as well.
        reg.type<ErrProbe>("ErrProbe")
            .field("bar", &ErrProbe::bar)
            .field("thing", &ErrProbe::thing)
            .field("popup", &ErrProbe::popup)
            .action("Go", &ErrProbe::Go);
        // The process id keeps two test processes running at the same time from deleting each
        // other's files. It also makes the path differ from run to run, which is why the table
        // writes '@' for it.
        root = fs::temp_directory_path() / ("castaway_asset_errors_" + std::to_string(::getpid()));
    }
    // remove_all does not mind a folder that is not there, so this holds even if no case ever
    // created one.
    void TearDown() override { fs::remove_all(root); }

    // Builds the folder for one case, runs the load it names and returns the message. It also
    // records a failure if the load succeeds, so a broken file that is accepted is reported even
    // before its message is compared.
    std::string load(const Case& c) {
        // Files left by the case before would change the result: an old templates/Box.json would
        // still be found, and validating everything would trip over another case's broken scene.
        fs::remove_all(root);
        // Both folders exist even when the case has no files, so "missing scene" is about one
        // absent file and not an absent folder.
        fs::create_directories(root / "scenes");
        fs::create_directories(root / "templates");
        // A valid default with one clip, "hit". The "audio clip" case then fails because "nope" is
        // not among the clips, not because the list is missing. It is written before the case's
        // own files so that "audio syntax" can replace it.
        std::ofstream(root / "audio.json") << R"({"clips": {"hit": {}}})";
        for (const File& f : c.files) {
            // Needed for files in deeper folders, such as scenes/t/inc.json, because an ofstream
            // does not create directories and would silently write nothing.
            fs::create_directories((root / f.path).parent_path());
            // The stream is a temporary that closes at the end of the statement, so the text is on
            // disk before the library opens the file.
            std::ofstream(root / f.path) << f.text;
        }
        // A new library for each case, so that a scene or template loaded for an earlier one,
        // often under the same name "T", cannot answer for this one.
        AssetLibrary lib(root.string());
        std::string err, what = c.load;
        bool ok;
        // rfind with position 0 matches only at the start, so it is a prefix test. The substr
        // lengths are those of the prefixes with their space, 6 and 9: "scene Nope" asks for
        // "Nope". Any other text, in the table just "all", validates the whole folder.
        if (what.rfind("scene ", 0) == 0) ok = lib.scene(what.substr(6), &err) != nullptr;
        else if (what.rfind("template ", 0) == 0) ok = lib.templ(what.substr(9), &err) != nullptr;
        else ok = lib.validateAll(&err);
        // An EXPECT, since the ASSERT forms return without a value and do not compile in a
        // function that returns a string. The message is still handed back and compared.
        EXPECT_FALSE(ok) << c.what;
        return err;
    }
    // Puts this run's folder in place of every '@', so "@/scenes/T.json" becomes the full path of
    // the file load() wrote. No expected message can therefore contain an '@' of its own. A
    // trailing '*' is left in place for the test body to handle.
    std::string expected(const char* message) const {
        std::string m = message, out;
        for (char ch : m) out += ch == '@' ? root.string() : std::string(1, ch);
        return out;
    }

    // Set in SetUp. Both load() and expected() use it, so the files written and the paths expected
    // in messages always agree.
    fs::path root;
};

// The usual case of a single file, scenes/T.json. It stores the pointer and copies nothing: a
// literal can be passed directly, but a string built on the spot must be kept alive by the caller.
std::vector<File> scene(const char* text) { return {{"scenes/T.json", text}}; }

// One object with one component, for the field cases.
std::string comp(const std::string& component) {
    // The component is the first one of the first object, which is why so many expected paths
    // begin with /objects/0/components/0. The text comes back as a temporary string, so the table
    // passes it through c() before giving it to scene().
    return R"({"objects": [{"name": "A", "components": [)" + component + "]}]}";
}

// Runs the whole table in one test. Each row goes through load() for the actual message and
// expected() for the wanted one, and the two must be equal, or share their beginning where the row
// ends in '*'.
TEST_F(AssetErrorsTest, EveryBrokenFileGivesItsMessage) {
    // Five hex digits, where a colour takes six or eight. As a named string it lives to the end of
    // the test, so its c_str() can go into the table without c().
    const std::string kImage = comp(R"({"type": "Image", "color": "#12345"})");
    std::vector<std::string> keep; // texts built here must outlive the table
    // Stores the string in keep and returns a pointer to the stored copy. Passing
    // comp(...).c_str() directly would leave the table pointing at a temporary destroyed once the
    // table is built.
    auto c = [&](std::string s) { return keep.emplace_back(std::move(s)).c_str(); };
    // Growing the vector would move the strings and leave earlier pointers dangling, short strings
    // above all, because their characters sit inside the string object. The table makes fewer than
    // 64 calls to c(); raise this number before it makes more.
    keep.reserve(64);
    // Syntax errors and the nesting limit are placed by line and column, other faults by a path
    // whose indexes start at 0. For nesting, the text before the brackets is 12 characters long
    // and its object is level 1. The 200th '[' is thus level 201 at column 212, and is refused.
    // With 199 brackets the depth is exactly 200, so the text is read and fails later, because the
    // entry is an array.
    const Case cases[] = {
        // --- the document ------------------------------------------------------------
        {"syntax", scene("{\"objects\": [\n  {\"name\": \"A\",}\n]}"), "scene T",
         "@/scenes/T.json:2:16: syntax error while parsing object key - unexpected '}'; expected string literal"},
        {"not an object", scene("[]"), "scene T", "@/scenes/T.json: /: a scene file is an object with \"objects\""},
        {"unknown top key", scene(R"({"objects": [], "colour": 1})"), "scene T",
         "@/scenes/T.json: /colour: unknown key \"colour\" in a scene file"},
        {"objects not a list", scene(R"({"objects": {}})"), "scene T",
         "@/scenes/T.json: /objects: expected an array of objects"},
        {"missing scene", {}, "scene Nope", "no scene file @/scenes/Nope.json"},
        // --- objects -------------------------------------------------------------------
        {"entry not an object", scene(R"({"objects": [3]})"), "scene T",
         "@/scenes/T.json: /objects/0: expected an object entry, got a number"},
        {"no name", scene(R"({"objects": [{"tag": "X"}]})"), "scene T",
         "@/scenes/T.json: /objects/0: an object needs a \"name\""},
        {"slash in name", scene(R"({"objects": [{"name": "a/b"}]})"), "scene T",
         "@/scenes/T.json: /objects/0/name: object names cannot contain '/'"},
        {"name not text", scene(R"({"objects": [{"name": 5}]})"), "scene T",
         "@/scenes/T.json: /objects/0/name: expected a string, got a number"},
        {"unknown object key", scene(R"({"objects": [{"name": "A", "colour": 1}]})"), "scene T",
         "@/scenes/T.json: /objects/0/colour: unknown key \"colour\""},
        {"position not a vector", scene(R"({"objects": [{"name": "A", "position": "x"}]})"), "scene T",
         "@/scenes/T.json: /objects/0/position: expected [x, y, z], got a string"},
        {"position element", scene(R"({"objects": [{"name": "A", "position": [1, "a", 3]}]})"), "scene T",
         "@/scenes/T.json: /objects/0/position/1: expected a number, got a string"},
        {"active not a bool", scene(R"({"objects": [{"name": "A", "active": 1}]})"), "scene T",
         "@/scenes/T.json: /objects/0/active: expected true or false, got a number"},
        {"children not a list", scene(R"({"objects": [{"name": "A", "children": {}}]})"), "scene T",
         "@/scenes/T.json: /objects/0/children: expected an array of objects"},
        {"child error path", scene(R"({"objects": [{"name": "A", "children": [{"name": "B", "scale": 2}]}]})"),
         "scene T", "@/scenes/T.json: /objects/0/children/0/scale: expected [x, y, z], got a number"},
        {"parent missing", scene(R"({"objects": [{"name": "A", "parent": "Missing"}]})"), "scene T",
         "@/scenes/T.json: /objects/0/parent: no object named \"Missing\" in the scene"},
        {"parent on a child", scene(R"({"objects": [{"name": "A", "children": [{"name": "B", "parent": "C"}]}, {"name": "C"}]})"),
         "scene T", "@/scenes/T.json: /objects/0/children/0/parent: only top-level objects can name a parent"},
        {"parent cycle", scene(R"({"objects": [{"name": "A", "parent": "B"}, {"name": "B", "parent": "A"}]})"),
         "scene T", "@/scenes/T.json: /objects/1/parent: an object cannot hang below itself"},
        // --- components and their fields ------------------------------------------------
        {"components not a list", scene(R"({"objects": [{"name": "A", "components": {}}]})"), "scene T",
         "@/scenes/T.json: /objects/0/components: expected an array of components"},
        {"component without type", scene(c(comp("{}"))), "scene T",
         "@/scenes/T.json: /objects/0/components/0: a component needs a \"type\""},
        {"unknown type", scene(c(comp(R"({"type": "Nope"})"))), "scene T",
         "@/scenes/T.json: /objects/0/components/0/type: unknown component type \"Nope\""},
        {"unknown field", scene(c(comp(R"({"type": "Image", "bogus": 1})"))), "scene T",
         "@/scenes/T.json: /objects/0/components/0/bogus: Image has no field \"bogus\""},
        {"integer", scene(c(comp(R"({"type": "Canvas", "sortOrder": 1.5})"))), "scene T",
         "@/scenes/T.json: /objects/0/components/0/sortOrder: expected an integer, got a number"},
        {"integer out of range", scene(c(comp(R"({"type": "Canvas", "sortOrder": 3000000000})"))), "scene T",
         "@/scenes/T.json: /objects/0/components/0/sortOrder: expected an integer from -2147483648 to 2147483647, got 3000000000"},
        {"integer far out of range", scene(c(comp(R"({"type": "Canvas", "sortOrder": 1e300})"))), "scene T",
         "@/scenes/T.json: /objects/0/components/0/sortOrder: expected an integer from -2147483648 to 2147483647, got 1e+300"},
        {"number", scene(c(comp(R"({"type": "Image", "fillAmount": "x"})"))), "scene T",
         "@/scenes/T.json: /objects/0/components/0/fillAmount: expected a number, got a string"},
        {"boolean", scene(c(comp(R"({"type": "BoxCollider", "isTrigger": "yes"})"))), "scene T",
         "@/scenes/T.json: /objects/0/components/0/isTrigger: expected true or false, got a string"},
        {"string", scene(c(comp(R"({"type": "Text", "text": 5})"))), "scene T",
         "@/scenes/T.json: /objects/0/components/0/text: expected a string, got a number"},
        {"colour text", scene(kImage.c_str()), "scene T",
         "@/scenes/T.json: /objects/0/components/0/color: expected a colour \"#rrggbb\" or \"#rrggbbaa\", got \"#12345\""},
        {"colour hex digit", scene(c(comp(R"({"type": "Image", "color": "#12345g"})"))), "scene T",
         "@/scenes/T.json: /objects/0/components/0/color: expected a colour \"#rrggbb\" or \"#rrggbbaa\", got \"#12345g\""},
        {"colour list", scene(c(comp(R"({"type": "Image", "color": [1, 1]})"))), "scene T",
         "@/scenes/T.json: /objects/0/components/0/color: expected a colour [r, g, b] or [r, g, b, a], got an array"},
        {"shape", scene(c(comp(R"({"type": "MeshRenderer", "shape": "hexagon"})"))), "scene T",
         "@/scenes/T.json: /objects/0/components/0/shape: expected a shape (box, sphere, cylinder, cone, capsule, plane), got \"hexagon\""},
        {"audio clip", scene(c(comp(R"({"type": "AudioSource", "clip": "nope"})"))), "scene T",
         "@/scenes/T.json: /objects/0/components/0/clip: no audio clip \"nope\" in audio.json"},
        {"template field", scene(c(comp(R"({"type": "ErrProbe", "popup": "Nope"})"))), "scene T",
         "@/scenes/T.json: /objects/0/components/0/popup: template \"Nope\": no template file @/templates/Nope.json"},
        // --- references ---------------------------------------------------------------------
        {"object missing", scene(c(comp(R"({"type": "ErrProbe", "thing": "Ghost"})"))), "scene T",
         "@/scenes/T.json: /objects/0/components/0/thing: no object named \"Ghost\" in the scene"},
        {"object ambiguous",
         scene(R"({"objects": [{"name": "A", "components": [{"type": "ErrProbe", "thing": "B"}]}, {"name": "B"}, {"name": "B"}]})"),
         "scene T", "@/scenes/T.json: /objects/0/components/0/thing: reference \"B\" is ambiguous: 2 objects carry that name; use a path"},
        {"path missing", scene(c(comp(R"({"type": "ErrProbe", "thing": "A/Z"})"))), "scene T",
         "@/scenes/T.json: /objects/0/components/0/thing: no object at path \"A/Z\" in the scene"},
        {"component missing on target", scene(c(comp(R"({"type": "ErrProbe", "bar": "A"})"))), "scene T",
         "@/scenes/T.json: /objects/0/components/0/bar: object \"A\" has no Image component"},
        // --- button actions -------------------------------------------------------------------
        {"action without dot", scene(c(comp(R"({"type": "Button", "onClick": "NoDot"})"))), "scene T",
         "@/scenes/T.json: /objects/0/components/0/onClick: action \"NoDot\" is not Class.Action"},
        {"action class", scene(c(comp(R"({"type": "Button", "onClick": "Nope.Run"})"))), "scene T",
         "@/scenes/T.json: /objects/0/components/0/onClick: action \"Nope.Run\": no component class Nope"},
        {"action name", scene(c(comp(R"({"type": "Button", "onClick": "ErrProbe.Stop"})"))), "scene T",
         "@/scenes/T.json: /objects/0/components/0/onClick: action \"ErrProbe.Stop\": ErrProbe has no action Stop"},
        {"action without carrier", scene(c(comp(R"({"type": "Button", "onClick": "ErrProbe.Go"})"))), "scene T",
         "@/scenes/T.json: /objects/0/components/0/onClick: no object in the scene carries ErrProbe"},
        {"action with two carriers",
         scene(R"({"objects": [{"name": "A", "components": [{"type": "Button", "onClick": "ErrProbe.Go"}]},
                   {"name": "B", "components": [{"type": "ErrProbe"}]}, {"name": "C", "components": [{"type": "ErrProbe"}]}]})"),
         "scene T", "@/scenes/T.json: /objects/0/components/0/onClick: 2 objects carry ErrProbe; name the target: {\"target\": PATH, \"action\": ...}"},
        {"action target without class",
         scene(R"({"objects": [{"name": "A", "components": [{"type": "Button", "onClick": {"target": "B", "action": "ErrProbe.Go"}}]}, {"name": "B"}]})"),
         "scene T", "@/scenes/T.json: /objects/0/components/0/onClick: target \"B\" has no ErrProbe"},
        {"action shape", scene(c(comp(R"({"type": "Button", "onClick": 3})"))), "scene T",
         "@/scenes/T.json: /objects/0/components/0/onClick: expected \"Class.Action\" or {\"target\": ..., \"action\": ...}"},
        // --- animation clips and terrain features -------------------------------------------------
        {"clip kind", scene(c(comp(R"({"type": "Animator", "clips": [{"kind": "spin", "param": "p"}]})"))), "scene T",
         "@/scenes/T.json: /objects/0/components/0/clips/0/kind: expected swing, pose, pulse or bob"},
        {"clip param", scene(c(comp(R"({"type": "Animator", "clips": [{"kind": "swing"}]})"))), "scene T",
         "@/scenes/T.json: /objects/0/components/0/clips/0: a clip needs a \"param\"*"},
        {"clip target", scene(c(comp(R"({"type": "Animator", "clips": [{"param": "p", "target": "Arm"}]})"))), "scene T",
         "@/scenes/T.json: /objects/0/components/0/clips/0/target: no child \"Arm\" below this object"},
        {"clip field", scene(c(comp(R"({"type": "Animator", "clips": [{"param": "p", "speed": 2}]})"))), "scene T",
         "@/scenes/T.json: /objects/0/components/0/clips/0/speed: unknown clip field \"speed\""},
        {"terrain feature", scene(c(comp(R"({"type": "Terrain", "hills": [{"x": 1, "w": 2}]})"))), "scene T",
         "@/scenes/T.json: /objects/0/components/0/hills/0/w: unknown feature field \"w\""},
        // --- includes --------------------------------------------------------------------------------
        {"include not a list", scene(R"({"include": "a.json"})"), "scene T",
         "@/scenes/T.json: /include: expected an array of file names"},
        {"include missing", scene(R"({"include": ["missing.json"]})"), "scene T",
         "@/scenes/T.json: /include/0: cannot read @/scenes/missing.json"},
        {"include outside", scene(R"({"include": ["../secret.json"]})"), "scene T",
         "@/scenes/T.json: /include/0: includes stay inside assets/scenes"},
        {"include key", {{"scenes/T.json", R"({"include": ["t/inc.json"]})"}, {"scenes/t/inc.json", R"({"name": "X"})"}},
         "scene T", "@/scenes/t/inc.json: /name: unknown key \"name\" in an included file"},
        {"include syntax", {{"scenes/T.json", R"({"include": ["t/inc.json"]})"}, {"scenes/t/inc.json", "{\"objects\": [}"}},
         "scene T", "@/scenes/t/inc.json:1:14: syntax error while parsing value - unexpected '}'; expected '[', '{', or a literal"},
        // --- extend entries ------------------------------------------------------------------------------
        {"extend missing", scene(R"({"objects": [{"extend": "Ghost"}]})"), "scene T",
         "@/scenes/T.json: /objects/0/extend: no object named \"Ghost\" in the scene"},
        {"extend key", scene(R"({"objects": [{"extend": "A", "name": "B"}, {"name": "A"}]})"), "scene T",
         "@/scenes/T.json: /objects/0/name: an extend entry holds only set, components and children"},
        {"extend set", scene(R"({"objects": [{"extend": "A", "set": {"Text": {"text": "x"}}}, {"name": "A"}]})"),
         "scene T", "@/scenes/T.json: /objects/0/set/Text: object \"A\" has no Text"},
        {"extend nested", scene(R"({"objects": [{"name": "A", "children": [{"extend": "A"}]}]})"), "scene T",
         "@/scenes/T.json: /objects/0/children/0/extend: only top-level scene entries can extend an object"},
        // --- template instances and template files ---------------------------------------------------------
        {"instance of nothing", scene(R"({"objects": [{"template": "Nope"}]})"), "scene T",
         "@/scenes/T.json: /objects/0/template: no template \"Nope\""},
        {"instance key", {{"scenes/T.json", R"({"objects": [{"template": "Box", "colour": 1}]})"},
                          {"templates/Box.json", R"({"root": {"name": "Box"}})"}},
         "scene T", "@/scenes/T.json: /objects/0/colour: unknown key \"colour\" on a template instance"},
        {"instance set", {{"scenes/T.json", R"({"objects": [{"template": "Box", "set": {"Text": {"text": "x"}}}]})"},
                          {"templates/Box.json", R"({"root": {"name": "Box"}})"}},
         "scene T", "@/scenes/T.json: /objects/0/set/Text: template \"Box\" has no Text on its root"},
        {"instance of a broken template", {{"scenes/T.json", R"({"objects": [{"template": "Box"}]})"},
                                           {"templates/Box.json", R"({"root": {"name": "Box", "active": "no"}})"}},
         "scene T", "@/templates/Box.json: /root/active: expected true or false, got a string"},
        {"template without root", {{"templates/T.json", R"({"name": "T"})"}}, "template T",
         "@/templates/T.json: /: a template file needs a \"root\" object"},
        {"template key", {{"templates/T.json", R"({"root": {"name": "T"}, "extra": 1})"}}, "template T",
         "@/templates/T.json: /extra: unknown key \"extra\" in a template file"},
        {"template reference", {{"templates/T.json", R"({"root": {"name": "T", "components": [{"type": "ErrProbe", "thing": "Ghost"}]}})"}},
         "template T", "@/templates/T.json: /root/components/0/thing: no object \"Ghost\" in this template"},
        {"template parent", {{"templates/T.json", R"({"root": {"name": "T", "parent": "X"}})"}}, "template T",
         "@/templates/T.json: /root/parent: only scene objects can name a parent"},
        {"template in itself", {{"templates/T.json", R"({"root": {"name": "T", "children": [{"template": "T"}]}})"}},
         "template T", "@/templates/T.json: /root/children/0: objects nest too deep (or templates contain each other)"},
        {"template missing", {}, "template Nope", "no template file @/templates/Nope.json"},
        // --- limits ----------------------------------------------------------------------------------------
        {"nesting past 200 levels",
         scene(c("{\"objects\": " + std::string(200, '[') + std::string(200, ']') + "}")), "scene T",
         "@/scenes/T.json:1:212: arrays and objects nest deeper than 200 levels"},
        {"nesting of 200 levels is read",
         scene(c("{\"objects\": " + std::string(199, '[') + std::string(199, ']') + "}")), "scene T",
         "@/scenes/T.json: /objects/0: expected an object entry, got an array"},
        {"brackets in text do not nest",
         scene(c(R"({"objects": [{"name": "\")" + std::string(300, '[') + R"(", "tag": 5}]})")), "scene T",
         "@/scenes/T.json: /objects/0/tag: expected a string, got a number"},
        {"a scene name too long", {}, c("scene " + std::string(201, 's')),
         "no scene named \"ssssssssssssssssssssssssssssssssssssssssssssssssssssssssssss...\" "
         "(a name of 201 characters; at most 200)"},
        {"a template field naming 250 characters",
         scene(c(comp(R"({"type": "ErrProbe", "popup": ")" + std::string(250, 't') + "\"}"))), "scene T",
         "@/scenes/T.json: /objects/0/components/0/popup: template \"tttt*"},
        {"a template that multiplies",
         {{"scenes/T.json", R"({"objects": [{"template": "Ten"}]})"},
          {"templates/Ten.json",
           R"({"root": {"name": "Ten", "children": [{"template": "Ten2"}, {"template": "Ten2"}, {"template": "Ten2"},
              {"template": "Ten2"}, {"template": "Ten2"}, {"template": "Ten2"}, {"template": "Ten2"}]}})"},
          {"templates/Ten2.json", R"({"root": {"name": "T2", "children": [{"template": "Ten3"}, {"template": "Ten3"},
              {"template": "Ten3"}, {"template": "Ten3"}, {"template": "Ten3"}, {"template": "Ten3"}, {"template": "Ten3"},
              {"template": "Ten3"}, {"template": "Ten3"}, {"template": "Ten3"}]}})"},
          {"templates/Ten3.json", c(R"({"root": {"name": "T3", "children": [)" + [] {
               // Builds the 8000 children of Ten3. Ten holds Ten2 7 times and Ten2 holds Ten3 10
               // times, so one instance would make 7 * 10 * 8000 = 560,000 of these objects from
               // three small files. The nesting stays shallow, so only a limit on the total can
               // stop it. The expected message leaves open at which child that happens.
               std::string kids;
               // The comma goes before every child but the first, since JSON allows none after the
               // last. A stray one would turn this into a syntax error and the limit would never
               // be reached.
               for (int i = 0; i < 8000; ++i) kids += std::string(i ? "," : "") + R"({"name": "k"})";
               return kids;
           }() + "]}}")}},
         "scene T", "@/templates/Ten3.json: /root/children/*"},
        // --- validating everything ---------------------------------------------------------------------------
        {"audio syntax", {{"audio.json", "{\"clips\": {\"hit\": }}"}}, "all",
         "@/audio.json:1:19: syntax error while parsing value - unexpected '}'; expected '[', '{', or a literal"},
        {"one broken scene among good ones", {{"scenes/A.json", R"({"objects": []})"}, {"scenes/B.json", "{"}},
         "all", "@/scenes/B.json:1:2: syntax error while parsing object key - unexpected end of input; expected string literal"},
    };
    // The checks in the loop are EXPECTs, so one wrong message does not hide the rows after it.
    // Each check prints the row's name, without which a failure could not be traced to its row.
    for (const Case& k : cases) {
        std::string err = load(k);
        std::string want = expected(k.message);
        // back() on an empty string is undefined, hence the check for empty first. The star is
        // only special as the last character.
        if (!want.empty() && want.back() == '*') {
            want.pop_back();
            // If err is shorter than the wanted beginning, substr returns all of it, so the
            // comparison fails and shows both texts instead of throwing.
            EXPECT_EQ(err.substr(0, want.size()), want) << k.what;
        } else {
            // The whole text must match, so rewording a loader message, even by a quote or a
            // space, means changing its row here.
            EXPECT_EQ(err, want) << k.what;
        }
        // Checked for the '*' rows too, where the rest of the message is not compared and a line
        // break in it would otherwise go unnoticed.
        EXPECT_EQ(err.find('\n'), std::string::npos) << "one line: " << k.what;
    }
}

} // namespace
