// input_map_test.cpp — pointers, fingers, keys and the pad reaching the game's input.
#include "app/frontend/input_map.h"

#include "engine/object.h"
#include "engine/registry.h"
#include "engine/ui.h"
#include "engine/world.h"

#include <gtest/gtest.h>

namespace cw::desktop {
namespace {

// Feeds hand-made SDL events to InputMap and reads the result from the button and from the world's
// input state. The fixture builds a canvas with one attack button and one joystick, and lists
// their screen rectangles itself, so no layout or drawing is involved. Presses of buttons and key
// codes take effect inside handle(), while the steering axes are read after update() has passed
// them to the world. The dead zone function at the end is tested on its own, without a world.
class DesktopInputMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* canvas = world.create("Canvas");
        canvas->addComponent<Canvas>();
        GameObject* b = world.create("Attack", canvas);
        b->addComponent<Image>();
        button = b->addComponent<Button>();
        button->onPress.text = "PlayerController.OnAttackDown";
        button->key = "space"; // the scene gives Space to the attack buttons
        GameObject* s = world.create("Stick", canvas);
        s->addComponent<Joystick>();
        // Rectangles are x, y, width and height in pixels: the button covers 1000 to 1200 by 500
        // to 600, and the stick's centre is at (100, 500).
        targets = {{UiTarget::Kind::Button, b->id(), {1000, 500, 200, 100}},
                   {UiTarget::Kind::Joystick, s->id(), {0, 400, 200, 200}}};
    }
    static SDL_Event mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union, so only the member that belongs to the event type may be filled
        // in.
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x, e.motion.y = y;
        } else {
            e.button.x = x, e.button.y = y, e.button.button = SDL_BUTTON_LEFT;
        }
        return e;
    }
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        // SDL reports touches as fractions of the window, so pixels are divided by the same 1280
        // by 720 that send() passes on; x = 1100 becomes about 0.859.
        e.tfinger.x = x / 1280.0f;
        e.tfinger.y = y / 720.0f;
        return e;
    }
    static SDL_Event keyEvent(Uint32 type, SDL_Keycode sym) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        return e;
    }
    void send(const SDL_Event& e) { input.handle(e, world, targets, 1280, 720); }

    World world;
    InputMap input;
    Button* button = nullptr;
    std::vector<UiTarget> targets;
};

TEST_F(DesktopInputMapTest, ClickPressesReleasesAndClicksOnlyWhenLiftedOver) {
    send(mouse(SDL_MOUSEBUTTONDOWN, 1100, 550));
    EXPECT_TRUE(button->pressed());
    send(mouse(SDL_MOUSEBUTTONUP, 1100, 550));
    EXPECT_FALSE(button->pressed());

    // Dragged off before lifting: released, no click (nothing is bound, so watch pressed()).
    send(mouse(SDL_MOUSEBUTTONDOWN, 1100, 550));
    // The point (10, 10) lies outside both targets, as the stick only begins at y = 400.
    send(mouse(SDL_MOUSEMOTION, 10, 10));
    send(mouse(SDL_MOUSEBUTTONUP, 10, 10));
    EXPECT_FALSE(button->pressed());

    button->interactable = false;
    send(mouse(SDL_MOUSEBUTTONDOWN, 1100, 550));
    EXPECT_FALSE(button->pressed()) << "a disabled button takes no press";
    EXPECT_FALSE(input.pointerActive());
}

TEST_F(DesktopInputMapTest, TwoFingersWalkAndSwingTogether) {
    send(finger(SDL_FINGERDOWN, 1, 100, 500)); // joystick centre
    // 100 pixels from the centre is half the stick's width, which counts as full deflection.
    send(finger(SDL_FINGERMOTION, 1, 200, 500)); // full right
    send(finger(SDL_FINGERDOWN, 2, 1100, 550)); // attack
    input.update(world);
    EXPECT_NEAR(world.input().joystickH, 1, 1e-5f);
    EXPECT_NEAR(world.input().joystickV, 0, 1e-5f);
    EXPECT_TRUE(button->pressed());

    // Screen y grows downwards while joystickV grows upwards, so moving from 500 to 400 must give
    // +1.
    send(finger(SDL_FINGERMOTION, 1, 100, 400)); // full up
    input.update(world);
    EXPECT_NEAR(world.input().joystickV, 1, 1e-5f);
    EXPECT_NEAR(world.input().joystickH, 0, 1e-5f);

    send(finger(SDL_FINGERUP, 1, 100, 400));
    input.update(world);
    EXPECT_FLOAT_EQ(world.input().joystickV, 0) << "lifting the steering finger stops";
    EXPECT_TRUE(button->pressed()) << "the other finger still holds the swing";
    send(finger(SDL_FINGERUP, 2, 1100, 550));
    EXPECT_FALSE(button->pressed());
}

TEST_F(DesktopInputMapTest, KeysSteerAndReachTheGame) {
    // Arrow keys reach the game under the letter codes, Up as 'w' for instance, so game code has
    // one code to ask for per direction. E and Escape carry a code but must not steer.
    struct Case {
        SDL_Keycode sym;
        float h, v;
        int code;
    } cases[] = {
        {SDLK_w, 0, 1, 'w'},   {SDLK_UP, 0, 1, 'w'},     {SDLK_s, 0, -1, 's'}, {SDLK_DOWN, 0, -1, 's'},
        {SDLK_a, -1, 0, 'a'},  {SDLK_LEFT, -1, 0, 'a'},  {SDLK_d, 1, 0, 'd'},  {SDLK_RIGHT, 1, 0, 'd'},
        {SDLK_e, 0, 0, 101},   {SDLK_ESCAPE, 0, 0, 27},
    };
    for (const Case& c : cases) {
        send(keyEvent(SDL_KEYDOWN, c.sym));
        input.update(world);
        EXPECT_FLOAT_EQ(world.input().joystickH, c.h) << c.sym;
        EXPECT_FLOAT_EQ(world.input().joystickV, c.v) << c.sym;
        EXPECT_TRUE(world.input().keyDown(c.code)) << c.sym;
        EXPECT_TRUE(world.input().key(c.code)) << c.sym;
        send(keyEvent(SDL_KEYUP, c.sym));
        input.update(world);
        EXPECT_FALSE(world.input().key(c.code)) << c.sym;
        EXPECT_FLOAT_EQ(world.input().joystickH, 0) << c.sym;
        // Ends the input frame after each row. W and Up share a code, and keyDown() should answer
        // for the current row's press.
        world.input().endFrame();
    }
    // Diagonals stay within the unit circle.
    send(keyEvent(SDL_KEYDOWN, SDLK_w));
    send(keyEvent(SDL_KEYDOWN, SDLK_d));
    input.update(world);
    // Two keys at once would give (1, 1) with a squared length of 2; scaled back, each axis is
    // about 0.707 and the squares add up to 1.
    EXPECT_NEAR(world.input().joystickH * world.input().joystickH + world.input().joystickV * world.input().joystickV, 1,
                1e-5f);
}

TEST_F(DesktopInputMapTest, SpaceHoldsTheShownAttackButton) {
    send(keyEvent(SDL_KEYDOWN, SDLK_SPACE));
    EXPECT_TRUE(button->pressed());
    send(keyEvent(SDL_KEYUP, SDLK_SPACE));
    EXPECT_FALSE(button->pressed());

    // The target list still names the button, so it is the object's active state that has to stop
    // the key.
    button->gameObject().setActive(false); // not on screen: Space does nothing
    send(keyEvent(SDL_KEYDOWN, SDLK_SPACE));
    EXPECT_FALSE(button->pressed());
    send(keyEvent(SDL_KEYUP, SDLK_SPACE));
}

TEST_F(DesktopInputMapTest, PadStickAndButtons) {
    SDL_Event axis{};
    axis.type = SDL_CONTROLLERAXISMOTION;
    axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    // SDL's stick axis is negative when pushed up, so the sign is turned round on the way to
    // joystickV.
    axis.caxis.value = -32767; // pushed up
    send(axis);
    input.update(world);
    EXPECT_NEAR(world.input().joystickV, 1, 1e-4f);
    // 3000 of 32767 is about 0.09 of the full range.
    axis.caxis.value = 3000; // inside the dead zone
    send(axis);
    input.update(world);
    EXPECT_FLOAT_EQ(world.input().joystickV, 0);

    // A holds the attack button, B sends the same code as Escape and Start the same code as E.
    struct Case {
        Uint8 button;
        int code; // -1: the attack button
    } cases[] = {{SDL_CONTROLLER_BUTTON_A, -1}, {SDL_CONTROLLER_BUTTON_B, 27}, {SDL_CONTROLLER_BUTTON_START, 101}};
    for (const Case& c : cases) {
        SDL_Event b{};
        b.type = SDL_CONTROLLERBUTTONDOWN;
        b.cbutton.button = c.button;
        send(b);
        if (c.code < 0) {
            EXPECT_TRUE(button->pressed());
        } else {
            EXPECT_TRUE(world.input().key(c.code)) << c.code;
        }
        b.type = SDL_CONTROLLERBUTTONUP;
        send(b);
        // Checked for all three rows: after A it proves the release, after B and Start that they
        // never touched the attack button.
        EXPECT_FALSE(button->pressed());
        if (c.code >= 0) {
            EXPECT_FALSE(world.input().key(c.code));
        }
    }
}

TEST_F(DesktopInputMapTest, LosingFocusLetsGoOfEverything) {
    send(finger(SDL_FINGERDOWN, 1, 100, 500));
    send(finger(SDL_FINGERMOTION, 1, 200, 500));
    send(finger(SDL_FINGERDOWN, 2, 1100, 550));
    send(keyEvent(SDL_KEYDOWN, SDLK_e));
    input.update(world);
    input.releaseAll(world);
    EXPECT_FALSE(button->pressed());
    EXPECT_FALSE(input.pointerActive());
    EXPECT_FALSE(world.input().key(101));
    // A second update would bring the steering back if the first finger were still remembered.
    input.update(world);
    EXPECT_FLOAT_EQ(world.input().joystickH, 0);
}

TEST(DesktopJoystickDeadZoneTest, NothingInsideThenTheRestStretched) {
    // Beyond the zone the length is rescaled as (length - share) / (1 - share): a tilt of 0.6 with
    // a zone of 0.2 gives 0.4 / 0.8 = 0.5. The first row's length is about 0.07, under its zone of
    // 0.1.
    struct Case {
        float h, v, share;
        float wantH, wantV;
    } cases[] = {
        {0.05f, 0.05f, 0.1f, 0, 0},  // a wobble inside the zone
        {0.1f, 0, 0.1f, 0, 0},       // on its edge
        {1, 0, 0.2f, 1, 0},          // full tilt stays full
        {0, -0.6f, 0.2f, 0, -0.5f},  // halfway out of the zone is half speed
        {0.3f, 0.4f, 0, 0.3f, 0.4f}, // no zone, no change
    };
    for (const Case& c : cases) {
        // Copies, because applyDeadZone changes its arguments in place.
        float h = c.h, v = c.v;
        applyDeadZone(h, v, c.share);
        EXPECT_NEAR(h, c.wantH, 1e-5f) << c.h << "," << c.v << " zone " << c.share;
        EXPECT_NEAR(v, c.wantV, 1e-5f) << c.h << "," << c.v << " zone " << c.share;
    }
}

} // namespace
} // namespace cw::desktop
