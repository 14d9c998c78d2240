// hint_text_fit_test.cpp — every line the hints can say fits the box it is shown in.
//
//   HintTextFit   the need line, tips, notices, the death cause, the target's name
//                 and the chase marker, each measured in the real font at its
//                 label's size against its label's rect in the shipped island
//                 on the reference screen and on the smallest phone, where letters
//                 are held readable and so grow against their boxes
#include "app/frontend/font.h"
#include "hints/action_answers.h"
#include "hints/death_cause.h"
#include "hints/swing_target.h"
#include "hints/threat_watch.h"
#include "hints/tips.h"
#include "hints/vital_watch.h"
#include "engine/ui.h"
#include "support/game_fixture.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using namespace game::hints;

class HintTextFit : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        if (!font.load()) GTEST_SKIP() << font.error();
        loadScene("Light");
    }
    /// Each line of each text within its label's box at the size it is drawn
    /// at, on the reference screen and on the smallest phone; `refW` x `refH`
    /// gives the box in reference pixels where the label has no layout of its own.
    void fits(const std::string& path, const std::vector<std::string>& texts, float refW = 0, float refH = 0) {
        const cw::GameObject* o = object(path);
        ASSERT_NE(o, nullptr) << path;
        const cw::Text* label = o->getComponent<cw::Text>();
        ASSERT_NE(label, nullptr) << path;
        for (const auto& [sw, sh] : {std::pair{1280.0f, 720.0f}, std::pair{640.0f, 360.0f}}) {
            const float scale = cw::interfaceScale(sw, sh), size = cw::labelSize(label->fontSize, scale);
            float w = refW * scale, h = refH * scale;
            if (refW == 0) {
                const cw::Rect r = cw::layoutRect(*o, sw, sh);
                w = r.w, h = r.h;
            }
            for (const std::string& t : texts) {
                const size_t lines = 1 + size_t(std::count(t.begin(), t.end(), '\n'));
                EXPECT_LE(font.measure(t, size), w) << path << " at " << sw << "x" << sh << ": " << t;
                EXPECT_LE(size + font.lineHeight(size) * float(lines - 1), h) << path << " at " << sw << "x" << sh << ": " << t;
            }
        }
    }
    cw::desktop::Font font;
};

TEST_F(HintTextFit, EveryLineFitsItsBox) {
    std::vector<std::string> needs;
    for (auto [f, w, e, hp] : {std::tuple{0.1f, 1.f, 1.f, 1.f}, {1.f, 0.1f, 1.f, 1.f}, {1.f, 1.f, 0.1f, 1.f}, {1.f, 1.f, 1.f, 0.1f}})
        needs.emplace_back(lowestNeed(hp, f, w, e));
    fits("HUD/NoticeStack/NeedHint/Text", needs);

    std::vector<std::string> tips;
    for (const Tip& t : tipList()) tips.emplace_back(t.line);
    fits("HUD/NoticeStack/TipPanel/Text", tips);

    std::vector<std::string> notices(std::begin(kFixedRefusals), std::end(kFixedRefusals));
    notices.emplace_back(kNothingInReach);
    notices.emplace_back(kNativeStillNear);
    notices.emplace_back(kCrocodileStillNear);
    notices.push_back(missingLine(0, 0, {{"wood", 15, 0}, {"stone", 10, 0}, {"iron", 4, 0}}));
    notices.push_back(missingLine(0, 0, {{"stone", 10, 9}}));
    notices.push_back(missingLine(12, 0, {}));
    for (const char* tag : {"Dubina", "Dubina2", "Dubina3", "Dubina4", "Axe", "Axe2", "Kirka", "Kirka2"})
        notices.push_back("Crafted: " + std::string(toolName(tag)) + ", now in your hand");
    for (int k = 0; k < game::kBuildKindCount; ++k) notices.push_back("Built: " + std::string(kindName(game::BuildKind(k))));
    fits("HUD/NoticeLine/Text", notices);

    std::vector<std::string> deaths;
    for (const char* tag : {"Enemy", "CrocodileTrigger"}) deaths.emplace_back(deathCause(tag, 0, 1, 1, 1));
    for (auto [f, w, e] : {std::tuple{0.1f, 0.1f, 1.f}, {0.1f, 1.f, 1.f}, {1.f, 0.1f, 1.f}, {1.f, 1.f, 0.01f}})
        deaths.emplace_back(deathCause("", 10, f, w, e));
    fits("DieCanvas/DeathCauseText", deaths);

    // The name over the target: its back plate's share of the 240 x 120 box a
    // world label gets.
    std::vector<std::string> names;
    for (SwingKind k : {SwingKind::Tree, SwingKind::Stone, SwingKind::Iron, SwingKind::Native, SwingKind::Crocodile})
        for (const char* tag : {"Hand", "Axe2", "Kirka2"}) names.push_back(targetName(k, tag));
    const auto* back = object("SwingLabel/Back")->getComponent<cw::RectTransform>();
    fits("SwingLabel/Back/Text", names, 240 * (back->anchorMaxX - back->anchorMinX),
         120 * (back->anchorMaxY - back->anchorMinY));

    fits("HUD/ThreatArea/Marker/Text", {"Crocodile!", "Guard!", "Native!"});
}

} // namespace
