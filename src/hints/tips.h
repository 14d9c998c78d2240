// tips.h — one-time tips for what the first shelter's lesson does not cover.
//
//   hints::Tip        a tip: its name (what "seen" remembers) and its line
//   hints::tipList    the tips, in the order they are offered when several
//                     matter at once: workbench, axe, eating, drinking,
//                     sleeping, natives, saving
//   hints::dueTip     the first tip not yet seen whose moment has come
//   Tips              on the interface: shows a due tip in `panel` / `text` for
//                     `showFor` seconds and marks it seen when it appears;
//                     never while dead, in build mode or during a sleep; while
//                     one of the island's screens (`screens`) covers the panel a
//                     tip waits, and one already showing is held, not lost
#pragma once

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/ui.h"

#include <span>
#include <string_view>
#include <vector>

namespace game {

class CanvasContoller;

namespace hints {
struct Tip {
    std::string_view name;
    std::string_view line;
};
[[nodiscard]] std::span<const Tip> tipList();

/// What a tip's moment depends on, read from the shared state and the scene.
struct TipMoment {
    bool benchVisited = false; // this run: its screen covers a tip while it is open

    bool axeInHand = false;
    float food = 1, water = 1, energy = 1;
    bool hasFood = false;
    bool inSleepPlace = false;
    bool nativeNear = false;
    int built = 0;
    double playedSeconds = 0;
};
class TipsSeen;
/// nullptr when no tip is due.
[[nodiscard]] const Tip* dueTip(const TipMoment& m, const TipsSeen& seen);
} // namespace hints

class Tips final : public cw::Component {
public:
    cw::ObjRef panel;
    cw::Ref<cw::Text> text;
    cw::ObjRef player;
    cw::ObjRef sleepOverlay; // no tips over the night of a sleep
    cw::Ref<CanvasContoller> screens; // the workbench, Bag and Build screens it opens
    float showFor = 7;

    void start() override;
    void update() override;

    [[nodiscard]] std::string_view showing() const { return showing_; }

private:
    [[nodiscard]] bool nativeNear() const;
    [[nodiscard]] bool covered() const;

    std::string_view showing_;
    float age_ = 0;
    double startedAt_ = 0;
    float nearCheckIn_ = 0;
    bool near_ = false;
    bool benchVisited_ = false;
    std::vector<cw::ObjectId> natives_;
};

} // namespace game
