// on_verstack_enter.h — OnVerstackEnter: the workbench's trigger volume.
//
// The player stepping in opens the craft screen (the screen controller shows it
// while shared::OnVerstackEnter::onVerstackEnter holds). There is no exit
// handler: the screen stays open until the player crafts or closes it.
#pragma once

#include "engine/component.h"

namespace game {

class OnVerstackEnter : public cw::Component {
public:
    void onTriggerEnter(cw::Collider& other) override;
};

} // namespace game
