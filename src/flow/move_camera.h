// move_camera.h — the free camera: W/S travel, A/D turn, E drops a clone.
#pragma once

#include "engine/animator.h"
#include "engine/component.h"
#include "engine/handle.h"

namespace game {

class MoveCamera final : public cw::Component {
public:
    float speed = 10;
    float rotateSpeed = 10;
    cw::TemplateRef instantietObject;
    cw::ObjRef cubePlays;
    cw::Animator* Animator = nullptr; // taken at start; nothing else uses it

    void start() override;
    void update() override;

private:
    void Metod();
};

} // namespace game
