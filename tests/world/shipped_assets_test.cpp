// shipped_assets_test.cpp — the shipped scenes and templates as a whole: they
// load, every reference in them resolves to a live object or component, and
// every button is bound to an action that exists on a live target.
//
//   audit()   walks every object of a built world: reference fields, button
//             bindings, interface rectangles under a canvas, button sizes
//
// The loader already refuses a file with a broken reference; this checks what
// the built world holds, so a reference that resolves to the wrong kind of
// object, or a button left without an action, is caught too.
#include "engine/registry.h"
#include "engine/ui.h"
#include "support/game_fixture.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <typeindex>
#include <vector>

namespace {

std::string pathOf(const cw::GameObject& o) {
    std::string p = o.name;
    for (const cw::GameObject* q = o.parent(); q; q = q->parent()) p = q->name + "/" + p;
    return p;
}

bool carries(const cw::GameObject& o, const cw::TypeInfo& type) {
    return std::any_of(o.components().begin(), o.components().end(),
                       [&](const auto& c) { return std::type_index(typeid(*c)) == type.type; });
}

const cw::Canvas* canvasOf(const cw::GameObject& o) {
    for (const cw::GameObject* q = &o; q; q = q->parent())
        if (auto* c = q->getComponent<cw::Canvas>()) return c;
    return nullptr;
}

/// Everything wrong with the references and bindings of the built world, one line each.
std::vector<std::string> audit(const cw::World& world) {
    std::vector<std::string> problems;
    const cw::Registry& reg = cw::Registry::global();
    world.forEachObject([&](cw::GameObject& o) {
        const std::string where = pathOf(o);
        for (const auto& c : o.components()) {
            const cw::TypeInfo* type = reg.find(std::type_index(typeid(*c)));
            if (!type) {
                problems.push_back(where + ": a component of a class the registry does not know");
                continue;
            }
            for (const cw::FieldInfo& f : type->fields) {
                const std::string at = where + ": " + type->name + "." + f.name;
                cw::FieldValue v = f.get(*c);
                switch (f.kind) {
                case cw::FieldKind::Object:
                    if (auto id = std::get<cw::ObjectId>(v); !id.isNull() && !world.get(id))
                        problems.push_back(at + " names an object that is gone");
                    break;
                case cw::FieldKind::Component:
                    if (auto h = std::get<cw::ComponentHandle>(v); !h.owner.isNull() && (!world.get(h.owner) || !h.component))
                        problems.push_back(at + " names an object without the component it needs");
                    break;
                case cw::FieldKind::Action:
                    if (auto& b = std::get<cw::ActionBinding>(v); !b.text.empty()) {
                        const cw::GameObject* target = b.target.get();
                        if (!b.bound() || !target || !b.type || !carries(*target, *b.type))
                            problems.push_back(at + " = " + b.text + " is not bound to a live target");
                    }
                    break;
                default:
                    break;
                }
            }
        }
        if (auto* button = o.getComponent<cw::Button>()) {
            if (button->onClick.text.empty() && button->onPress.text.empty() && button->onRelease.text.empty())
                problems.push_back(where + ": a button bound to no action");
            if (!o.getComponent<cw::RectTransform>() || !o.getComponent<cw::Image>())
                problems.push_back(where + ": a button needs a rectangle and an image to be seen and pressed");
        }
        if (o.getComponent<cw::RectTransform>() && !canvasOf(o))
            problems.push_back(where + ": an interface rectangle under no canvas");
    });
    return problems;
}

/// Screen buttons smaller than a fingertip on a phone held in landscape.
std::vector<std::string> smallButtons(const cw::World& world) {
    std::vector<std::string> small;
    world.forEachObject([&](cw::GameObject& o) {
        if (!o.getComponent<cw::Button>()) return;
        const cw::Canvas* canvas = canvasOf(o);
        if (!canvas || canvas->worldSpace) return;
        cw::Rect r = cw::layoutRect(o, 1280, 720);
        if (std::min(r.w, r.h) < cw::kSmallestControl) {
            std::ostringstream s;
            s << pathOf(o) << " is " << r.w << " x " << r.h;
            small.push_back(s.str());
        }
    });
    return small;
}

std::string lines(const std::vector<std::string>& v) {
    std::string out;
    for (const auto& s : v) out += "  " + s + "\n";
    return out;
}

class ShippedAssetsTest : public test::GameFixture {};

TEST_F(ShippedAssetsTest, TheAuditSeesWhatIsWrong) {
    // A reference to an object that is later removed, a button without an
    // action, a small one, and a rectangle that no canvas holds.
    loadSceneText(R"({"objects": [
        {"name": "Gone"},
        {"name": "Bar", "components": [{"type": "HealtCount", "Canvas": "Gone"}]},
        {"name": "Screen", "components": [{"type": "Canvas"}, {"type": "RectTransform",
            "anchorMinX": 0, "anchorMinY": 0, "anchorMaxX": 1, "anchorMaxY": 1,
            "offsetMinX": 0, "offsetMinY": 0, "offsetMaxX": 0, "offsetMaxY": 0}],
         "children": [{"name": "Mute", "components": [{"type": "RectTransform", "offsetMinX": -30,
            "offsetMinY": -30, "offsetMaxX": 30, "offsetMaxY": 30}, {"type": "Image"}, {"type": "Button"}]}]},
        {"name": "Loose", "components": [{"type": "RectTransform"}]}]})");
    world->destroy(object("Gone"));
    frames(1);
    const std::vector<std::string> problems = audit(*world);
    const std::string all = lines(problems);
    EXPECT_NE(all.find("Bar: HealtCount.Canvas names an object that is gone"), std::string::npos) << all;
    EXPECT_NE(all.find("Screen/Mute: a button bound to no action"), std::string::npos) << all;
    EXPECT_NE(all.find("Loose: an interface rectangle under no canvas"), std::string::npos) << all;
    const std::vector<std::string> small = smallButtons(*world);
    ASSERT_EQ(small.size(), 1u);
    EXPECT_EQ(small[0], "Screen/Mute is 60 x 60");
}

TEST_F(ShippedAssetsTest, EverySceneAndTemplateValidates) {
    std::string err;
    ASSERT_TRUE(assets->validateAll(&err)) << err;
    std::vector<std::string> scenes = assets->sceneNames();
    for (const char* name : {"StartScene", "ShipScene", "Light"})
        EXPECT_NE(std::find(scenes.begin(), scenes.end(), name), scenes.end()) << name;
    EXPECT_FALSE(assets->templateNames().empty());
}

TEST_F(ShippedAssetsTest, EachSceneBuildsWithEveryReferenceAndButtonBound) {
    for (const char* name : {"StartScene", "ShipScene", "Light"}) {
        SCOPED_TRACE(name);
        loadScene(name);
        const std::vector<std::string> problems = audit(*world);
        EXPECT_TRUE(problems.empty()) << lines(problems);
        const std::vector<std::string> small = smallButtons(*world);
        EXPECT_TRUE(small.empty()) << "screen buttons under " << cw::kSmallestControl << " reference pixels:\n" << lines(small);
    }
}

TEST_F(ShippedAssetsTest, EveryTemplateClonedIntoTheIslandIsBoundToo) {
    // Templates reach scene objects by name when they are cloned, so each one is
    // cloned into the island, far out at sea where nothing touches it.
    loadScene("Light");
    std::string err;
    int cloned = 0;
    for (const std::string& name : assets->templateNames()) {
        const cw::TemplateAsset* t = assets->templ(name, &err);
        ASSERT_NE(t, nullptr) << name << ": " << err;
        EXPECT_NE(assets->instantiate(*world, *t, {300, -50, 300}, cw::Quat::identity(), nullptr), nullptr) << name;
        ++cloned;
    }
    EXPECT_EQ(cloned, int(assets->templateNames().size()));
    const std::vector<std::string> problems = audit(*world);
    EXPECT_TRUE(problems.empty()) << lines(problems);
}

} // namespace

namespace {

TEST_F(ShippedAssetsTest, SpaceWorksEveryAttackButtonAndNothingElse) {
    // The desktop's Space key presses the button the scene gives "space"; the
    // three attack buttons (one shows at a time) must each carry it.
    loadScene("Light");
    std::vector<std::string> spaced;
    world->forEachObject([&](cw::GameObject& o) {
        if (const cw::Button* b = o.getComponent<cw::Button>(); b && b->key == "space")
            spaced.push_back(b->onPress.text);
    });
    std::sort(spaced.begin(), spaced.end());
    EXPECT_EQ(spaced, (std::vector<std::string>{"PlayerController.OnAttackDown",
                                                "PlayerController.OnIronStoneAttackDown",
                                                "PlayerController.OnWoodAttackDown"}));
}

} // namespace
