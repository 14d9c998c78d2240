// sleep_save.h — SleepSave: a sleeping place's trigger volume.
//
// shared::SleepSave::inSleepTregger follows the player in and out; the screen
// controller shows the sleep screen while it holds.
#pragma once

#include "engine/component.h"

namespace game {

class SleepSave : public cw::Component {
public:
    void onTriggerEnter(cw::Collider& other) override;
    void onTriggerExit(cw::Collider& other) override;
};

} // namespace game
