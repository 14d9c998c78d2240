// hint_lines_test.cpp — what the hints say and when, without a scene.
//
//   NeedLine        the lowest low vital and what helps; healing; nothing when fine
//   DeathLine       the creature that struck last, else the vital that drained health
//   MissingLine     level first, then the one or several materials short
//   EdgeAnchor      a direction off the heading lands on the screen's edge
//   NightClock      the clock and the darkness through a sleep
//   SwingWords      what a tool does to each kind, the button's word, the name shown
//   DueTip          the first unseen tip whose moment has come, each only once
#include "hints/action_answers.h"
#include "hints/death_cause.h"
#include "hints/notice_board.h"
#include "hints/sleep_night.h"
#include "hints/swing_target.h"
#include "hints/threat_watch.h"
#include "hints/tips.h"
#include "hints/vital_watch.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using namespace game::hints;

TEST(NeedLine, NamesTheLowestLowVitalAndWhatHelps) {
    struct Case {
        float health, food, water, energy;
        std::string_view line;
    } cases[] = {
        {1, 1, 1, 1, ""},
        {1, 0.41f, 0.41f, 0.41f, ""},                                // just above every threshold
        {1, 0.4f, 1, 1, "Hungry: eat berries, coconuts or fish"},    // the threshold counts as low
        {1, 1, 0.3f, 1, "Thirsty: drink at a spring"},
        {1, 1, 1, 0.1f, "Tired: sleep in a bed"},
        {1, 0.35f, 0.2f, 0.3f, "Thirsty: drink at a spring"},        // the lowest of three wins
        {1, 0.1f, 0.2f, 0.3f, "Hungry: eat berries, coconuts or fish"},
        {0.3f, 1, 1, 1, "Hurt: with food and water up you heal"},    // hurt, nothing else low
        {0.3f, 0.3f, 1, 1, "Hungry: eat berries, coconuts or fish"}, // the need comes before the wound
        {-2, 1, 1, 1, ""},                                           // dead: nothing to heal
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.health << " " << c.food << " " << c.water << " " << c.energy);
        EXPECT_EQ(lowestNeed(c.health, c.food, c.water, c.energy), c.line);
    }
}

TEST(NeedLine, HeartRacesAsHealthFalls) {
    EXPECT_GT(heartbeatPeriod(0.4f), heartbeatPeriod(0.2f));
    EXPECT_GT(heartbeatPeriod(0.2f), heartbeatPeriod(0.01f));
    EXPECT_GT(heartbeatPeriod(-2), 0.3f); // never a buzz, even past zero
}

TEST(DeathLine, BlamesTheLastBlowWhileFreshElseTheVital) {
    struct Case {
        std::string_view tag;
        double since;
        float food, water, energy;
        std::string_view starts;
    } cases[] = {
        {"CrocodileTrigger", 0.5, 1, 1, 1, "Killed by the crocodile"},
        {"Hand", 1, 0.2f, 0.2f, 1, "Killed by a native"}, // a blow beats the hunger it hurried
        {"Dubina3", kBlowCounts, 1, 1, 1, "Killed by a native"},
        {"Enemy", kBlowCounts + 0.5, 0.3f, 1, 1, "Died of hunger."}, // too long ago
        {"", 0, 0.3f, 1, 1, "Died of hunger."},
        {"", 0, 1, 0.4f, 1, "Died of thirst."},
        {"", 0, 0.1f, 0.1f, 1, "Died of hunger and thirst."},
        {"", 0, 1, 1, 0.04f, "Died of exhaustion."},
        {"", 0, 1, 1, 1, "The castaway died."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " " + std::to_string(c.since));
        EXPECT_EQ(deathCause(c.tag, c.since, c.food, c.water, c.energy).rfind(c.starts, 0), 0u)
            << deathCause(c.tag, c.since, c.food, c.water, c.energy);
    }
}

TEST(MissingLine, SaysTheLevelFirstThenWhatIsShort) {
    struct Case {
        int level, have;
        std::vector<Need> needs;
        std::string line;
    } cases[] = {
        {0, 0, {{"wood", 4, 4}, {"stone", 2, 2}}, ""},
        {0, 0, {{"wood", 4, 1}, {"stone", 2, 2}}, "Not enough wood: 4 needed, you have 1"},
        {0, 0, {{"wood", 0, 0}, {"stone", 2, -1}}, "Not enough stone: 2 needed, you have 0"},
        {0, 0, {{"wood", 4, 1}, {"stone", 2, 0}}, "Not enough materials: needs 4 wood, 2 stone"},
        {3, 1, {{"wood", 4, 0}}, "Reach level 3 first"},
        {3, 3, {{"iron", 4, 0}}, "Not enough iron: 4 needed, you have 0"},
    };
    for (const Case& c : cases) EXPECT_EQ(missingLine(c.level, c.have, c.needs), c.line);
}

TEST(EdgeAnchor, DirectionsLandOnTheirEdge) {
    struct Case {
        float degrees, x, y;
    } cases[] = {
        {0, 0.5f, 0.14f},    // ahead: top middle
        {90, 0.94f, 0.5f},   // right
        {-90, 0.06f, 0.5f},  // left
        {180, 0.5f, 0.8f},   // behind: bottom middle, above the controls
        {450, 0.94f, 0.5f},  // a full turn more is the same
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        const Anchor a = edgeAnchor(c.degrees);
        EXPECT_NEAR(a.x, c.x, 1e-3f);
        EXPECT_NEAR(a.y, c.y, 1e-3f);
    }
    for (float d = -180; d <= 180; d += 7.5f) {
        const Anchor a = edgeAnchor(d);
        EXPECT_TRUE(a.x >= 0.05f && a.x <= 0.95f && a.y >= 0.13f && a.y <= 0.81f) << d;
        // On the edge of the inset box, not inside it.
        EXPECT_TRUE(std::fabs(a.x - 0.5f) > 0.439f || std::fabs(a.y - 0.14f) < 1e-3f ||
                    std::fabs(a.y - 0.8f) < 1e-3f)
            << d;
    }
}

TEST(NightClock, RunsFromTenToSixAndDarkensBetweenFades) {
    EXPECT_EQ(nightClock(0), "22:00");
    EXPECT_EQ(nightClock(kSleepSeconds / 4), "00:00"); // past midnight the day wraps
    EXPECT_EQ(nightClock(kSleepSeconds), "06:00");
    EXPECT_EQ(nightClock(kSleepSeconds + 5), "06:00");
    EXPECT_EQ(nightDark(0), 0);
    EXPECT_NEAR(nightDark(0.75f), 0.5f, 1e-5f);
    EXPECT_EQ(nightDark(6), 1);
    EXPECT_EQ(nightDark(kSleepSeconds), 0);
    EXPECT_EQ(nightDark(-1), 0);
}

TEST(SwingWords, WhatEachToolDoesToEachKind) {
    struct Case {
        SwingKind kind;
        std::string_view tag;
        bool works;
        std::string_view verb;
    } cases[] = {
        {SwingKind::Tree, "Hand", true, "Chop"},      {SwingKind::Tree, "Axe2", true, "Chop"},
        {SwingKind::Tree, "Kirka", false, "Chop"},    {SwingKind::Stone, "Kirka2", true, "Mine"},
        {SwingKind::Iron, "Axe", false, "Mine"},      {SwingKind::Iron, "Dubina", true, "Mine"},
        {SwingKind::Native, "Dubina4", true, "Hit"},  {SwingKind::Native, "Axe", false, "Hit"},
        {SwingKind::Crocodile, "Hand", true, "Hit"},  {SwingKind::Crocodile, "Kirka", false, "Hit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(swingWorks(c.kind, c.tag), c.works);
        EXPECT_EQ(swingVerb(c.kind), c.verb);
        const std::string name = targetName(c.kind, c.tag);
        EXPECT_EQ(name.find("no use here") != std::string::npos, !c.works) << name;
    }
    EXPECT_EQ(targetName(SwingKind::Iron, "Hand"), "In reach: Iron ore");
    EXPECT_EQ(targetName(SwingKind::Tree, "Kirka2"), "In reach: Tree\npickaxe: no use here");
    EXPECT_EQ(targetName(SwingKind::Native, "Axe"), "In reach: Native\naxe: no use here");
}

class MemorySeen final : public TipsSeen {
public:
    [[nodiscard]] bool seen(std::string_view t) const override { return names.count(std::string(t)) > 0; }
    void markSeen(std::string_view t) override { names.insert(std::string(t)); }
    std::set<std::string> names;
};

TEST(DueTip, FirstUnseenTipWhoseMomentHasComeAndEachOnlyOnce) {
    MemorySeen seen;
    TipMoment m;
    EXPECT_EQ(dueTip(m, seen), nullptr) << "a fresh, fed castaway needs no tip";
    m.benchVisited = true;
    m.food = 0.5f;
    m.nativeNear = true;
    // Several moments at once: in the list's order, one after another, never twice.
    std::vector<std::string_view> shown;
    while (const Tip* t = dueTip(m, seen)) {
        shown.push_back(t->name);
        seen.markSeen(t->name);
    }
    EXPECT_EQ(shown, (std::vector<std::string_view>{"workbench", "eat", "natives"}));
    m.playedSeconds = 301;
    ASSERT_NE(dueTip(m, seen), nullptr);
    EXPECT_EQ(dueTip(m, seen)->name, "save");
    // Every tip fits its two-line panel.
    for (const Tip& t : tipList()) {
        const std::string_view line = t.line;
        const size_t nl = line.find('\n');
        EXPECT_LE(std::max(nl, line.size() - nl - 1), 48u) << t.name;
    }
}

TEST(DueTip, RunMemoryForgetsAtANewRunAndAKeeperCanReplaceIt) {
    startRun();
    tipsSeen().markSeen("eat");
    EXPECT_TRUE(tipsSeen().seen("eat"));
    MemorySeen file;
    setTipsSeen(&file);
    EXPECT_FALSE(tipsSeen().seen("eat"));
    tipsSeen().markSeen("sleep");
    EXPECT_EQ(file.names.count("sleep"), 1u);
    setTipsSeen(nullptr);
    EXPECT_TRUE(tipsSeen().seen("eat"));
    startRun();
    EXPECT_FALSE(tipsSeen().seen("eat"));
}

TEST(NoticeBoard, KeepsTheNewestFewAndSaysARepeatOnce) {
    startRun();
    post("a", Tone::Done);
    post("a", Tone::Done);
    post("b", Tone::Refused);
    post("c", Tone::Done);
    post("d", Tone::Warning);
    std::vector<std::string> got;
    while (auto n = take()) got.push_back(n->text);
    EXPECT_EQ(got, (std::vector<std::string>{"b", "c", "d"}));
}

} // namespace
