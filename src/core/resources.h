// resources.h — the inventory labels: one decimal count per material and food.
//
// The counts themselves are class-wide (shared::Resources); this component only
// shows them.
#pragma once

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/ui.h"

namespace game {

class Resources final : public cw::Component {
public:
    cw::Ref<cw::Text> woodResText;
    cw::Ref<cw::Text> stoneResText;
    cw::Ref<cw::Text> ironResText;
    cw::Ref<cw::Text> meatResText;
    cw::Ref<cw::Text> fishResText;
    cw::Ref<cw::Text> bobsResText;
    cw::Ref<cw::Text> cocosResText;

    void update() override;
};

} // namespace game
