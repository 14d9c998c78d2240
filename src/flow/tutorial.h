// tutorial.h — the first-run tutorial: 4 wood, 2 stone, then choose the first
// shelter; done is kept in "TutorialDone" and the overlay removes itself.
#pragma once

#include "engine/animator.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/ui.h"

namespace game {

class Tutorial final : public cw::Component {
public:
    cw::Ref<cw::Text> woodNeedTxt;
    cw::Ref<cw::Text> woodFixText;
    cw::Ref<cw::Text> stoneNeedTxt;
    cw::Ref<cw::Text> stoneFixTxt;
    int32_t woodNeedInt = 0;
    int32_t woodFixInt = 0;
    int32_t stoneNeedInt = 0;
    int32_t stoneFixInt = 0;
    cw::ObjRef woodPanel, stonePanel, buildPanel, goodPanel;
    cw::ObjRef button;

    void start() override;
    void update() override;

private:
    cw::Animator* Anim = nullptr;
    int32_t done = 0;
};

} // namespace game
