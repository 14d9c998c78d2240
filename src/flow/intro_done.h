// intro_done.h — the island's opening on a first visit.
//
//   IntroDone::start   the tutorial screen off; with a save ("Done" > 0) the
//                      screens and the player at once and the opening object
//                      goes; without one they stay hidden and Done starts
//   IntroDone::Done    after 11.12 s: screens, player and tutorial screen shown,
//                      the opening object goes
//
// So the opening and the tutorial after it come only while no save exists.
#pragma once

#include "engine/component.h"
#include "engine/handle.h"

namespace game {

class IntroDone final : public cw::Component {
public:
    cw::ObjRef cannvases;
    cw::ObjRef player;
    cw::ObjRef tutorialCanvas;

    void start() override;

private:
    cw::Routine Done();
};

} // namespace game
