// food_buttons.h — the four eat buttons: enabled while there is something to
// eat, and eating itself.
//
//   FoodButtons::update        each button interactable while its counter > 0
//   ButtonMeat / ButtonFish / ButtonBobbies / ButtonCocos   eat one item
#pragma once

#include "engine/audio.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/ui.h"

#include <cstdint>

namespace game {

class FoodButtons final : public cw::Component {
public:
    cw::Ref<cw::Button> meatButton;
    cw::Ref<cw::Button> fishButton;
    cw::Ref<cw::Button> bobbiesButton;
    cw::Ref<cw::Button> cocosButton;
    cw::ClipRef eatAudio;
    cw::AudioSource* audioS = nullptr; // found on the component's own object

    void start() override;
    void update() override;

    void ButtonMeat();
    void ButtonFish();
    void ButtonBobbies();
    void ButtonCocos();

private:
    /// Spends one item and adds to the vitals; no checks or caps here: the
    /// button's state guards the counter and the player's clock caps the vitals.
    void eat(int32_t& counter, float food, float water, float health);
};

} // namespace game
