// assets_test.cpp — scenes and templates from data: building, references, errors.
#include "engine/animator.h"
#include "support/game_fixture.h"

namespace {

using namespace cw;

// Holds one field of each kind a scene fills from a string: an object, a component on another
// object, and a template. Its method gives a button's onClick something to call, and the count
// shows that the call arrived.
struct Clicker : Component {
    int clicks = 0;
    ObjRef popupHolder;
    Ref<Image> bar;
    TemplateRef popup;
    void Click() { ++clicks; }
};

class AssetsTest : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Runs before each test of this fixture, so scene text can use the type. Scenes see the
        // strings given here, not the C++ names: the type is "TestClicker", its action
        // "TestClicker.Click". The clicks member is not registered as a field.
        Registry::global()
            .type<Clicker>("TestClicker")
            .field("bar", &Clicker::bar)
            .field("popup", &Clicker::popup)
            .field("popupHolder", &Clicker::popupHolder)
            .action("Click", &Clicker::Click);
    }
};

TEST_F(AssetsTest, BuildsObjectsComponentsAndReferences) {
    addTemplate("Popup", R"({"root": {"name": "Popup", "components": [
        {"type": "Text", "text": "+1"}]}})");
    // Several references point forward: the button in Hud names an action of Logic, and Logic
    // names Orphan, which comes last. They can only resolve once all the objects are known. Orphan
    // is listed at the top level but asks for Hud as its parent.
    loadSceneText(R"({"name": "T", "objects": [
        {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
            {"name": "Bar", "components": [{"type": "RectTransform"}, {"type": "Image", "fillAmount": 0.5}]},
            {"name": "Go", "components": [{"type": "Image"},
                {"type": "Button", "onClick": "TestClicker.Click"}]}]},
        {"name": "Logic", "components": [{"type": "TestClicker", "bar": "Hud/Bar",
            "popup": "Popup", "popupHolder": "Orphan"}]},
        {"name": "Box", "tag": "StaticModel", "position": [1, 2, 3], "rotation": [0, 90, 0],
         "components": [{"type": "BoxCollider", "size": [2, 2, 2]},
                        {"type": "MeshRenderer", "shape": "box", "color": "#ff000080"}]},
        {"name": "Orphan", "parent": "Hud"}
    ]})");
    auto* logic = find<Clicker>();
    ASSERT_NE(logic, nullptr);
    ASSERT_TRUE(logic->bar);
    EXPECT_FLOAT_EQ(logic->bar->fillAmount, 0.5f);
    EXPECT_EQ(logic->popupHolder->parent(), object("Hud"));
    auto* button = object("Hud/Go")->getComponent<Button>();
    // The click must reach the Clicker on Logic, an object outside the button's own branch, and
    // reach it exactly once.
    EXPECT_TRUE(button->click());
    EXPECT_EQ(logic->clicks, 1);
    GameObject* box = object("Box");
    EXPECT_EQ(box->tag, "StaticModel");
    // The angle is read back through a computation, so it gets a small tolerance instead of an
    // exact match.
    EXPECT_NEAR(box->eulerAngles().y, 90, 1e-3);
    // The last two of the eight hex digits are alpha: 0x80 is 128, so 128 / 255, about 0.502.
    EXPECT_FLOAT_EQ(box->getComponent<MeshRenderer>()->color.a, 128 / 255.0f);
    GameObject* clone = world->clone(logic->popup, {5, 0, 5}, Quat::identity());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->getComponent<Text>()->text, "+1");
    EXPECT_EQ(clone->position(), (Vec3{5, 0, 5}));
}

TEST_F(AssetsTest, ErrorsNameFileAndPlace) {
    struct Case {
        const char* text;
        const char* expect;
    } cases[] = {
        {R"({"objects": [ {"name": "A",} ]})", "T.json:1:"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         "T.json: /objects/0/components/0/type: unknown component type \"Nope\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Image", "fillAmount": "x"}]}]})",
         "T.json: /objects/0/components/0/fillAmount: expected a number, got a string"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Image", "bogus": 1}]}]})",
         "T.json: /objects/0/components/0/bogus: Image has no field \"bogus\""},
        {R"({"objects": [{"name": "A", "colour": 1}]})", "T.json: /objects/0/colour: unknown key"},
        {R"({"objects": [{"name": "A", "parent": "Missing"}]})",
         "T.json: /objects/0/parent: no object named \"Missing\" in the scene"},
    };
    for (auto& c : cases) {
        std::string err;
        // "T.json" is only a label for messages; the text comes from memory. The stray comma in
        // the first case is a syntax error and is placed by a number after the file name. The
        // other cases parse, so they are placed by a path with indices from 0.
        EXPECT_EQ(assets->sceneFromText("T", c.text, "T.json", &err), nullptr) << c.text;
        EXPECT_NE(err.find(c.expect), std::string::npos) << "got: " << err;
    }
}

} // namespace

namespace {

class AssetsExtendTest : public test::GameFixture {};

TEST_F(AssetsExtendTest, ExtendAddsComponentsChildrenAndOverridesFromAnotherEntry) {
    // The extend entry stands before the Panel entry that declares Ok, so it cannot depend on its
    // target having been read already. Its "set" replaces the "?" text, while the Image and the
    // Badge child are added.
    loadSceneText(R"({"objects": [
        {"extend": "Panel/Ok", "set": {"Text": {"text": "OK"}},
         "components": [{"type": "Image", "fillAmount": 0.25}],
         "children": [{"name": "Badge"}]},
        {"name": "Panel", "children": [{"name": "Ok", "components": [{"type": "Text", "text": "?"}]}]}
    ]})");
    cw::GameObject* ok = object("Panel/Ok");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->getComponent<cw::Text>()->text, "OK");
    ASSERT_NE(ok->getComponent<cw::Image>(), nullptr);
    EXPECT_FLOAT_EQ(ok->getComponent<cw::Image>()->fillAmount, 0.25f);
    EXPECT_NE(object("Panel/Ok/Badge"), nullptr);
    // The three are Panel, Ok and Badge.
    EXPECT_EQ(world->objectCount(), 3u) << "the extend entry is not an object of its own";
}

} // namespace
