// food_buttons.cpp — the food table and the buttons' availability.
#include "core/food_buttons.h"

#include "core/shared_state.h"
#include "engine/object.h"

namespace game {

namespace {
// Zero or a negative count disables the button; this is what keeps eat from being pressed on an
// empty stock.
void enableWhile(const cw::Ref<cw::Button>& button, int32_t count) {
    if (cw::Button* b = button.get()) b->interactable = count > 0;
}
} // namespace

void FoodButtons::start() { audioS = getComponent<cw::AudioSource>(); }

void FoodButtons::update() {
    using R = shared::Resources;
    enableWhile(meatButton, R::meatResource);
    enableWhile(fishButton, R::fishResource);
    enableWhile(bobbiesButton, R::bobsResource);
    enableWhile(cocosButton, R::cocosResource);
}

// counter is a reference to the shared stock, so the decrement is seen by the next update. Vitals
// may pass 1 for a moment: food at 0.9 plus a coconut's 0.2 gives 1.1, until
// PlayerController::update brings it back to 1.
void FoodButtons::eat(int32_t& counter, float food, float water, float health) {
    using V = shared::PlayerController;
    counter -= 1;
    V::foodCount += food;
    if (water != 0) V::waterCount += water;
    V::healthCount += health;
    if (audioS) audioS->playOneShot(eatAudio);
}

// Meat and fish pass 0 for water, which leaves the water value untouched.
void FoodButtons::ButtonMeat() { eat(shared::Resources::meatResource, 0.4f, 0, 0.2f); }
void FoodButtons::ButtonFish() { eat(shared::Resources::fishResource, 0.3f, 0, 0.2f); }
void FoodButtons::ButtonBobbies() { eat(shared::Resources::bobsResource, 0.15f, 0.1f, 0.1f); }
void FoodButtons::ButtonCocos() { eat(shared::Resources::cocosResource, 0.2f, 0.15f, 0.15f); }

} // namespace game
