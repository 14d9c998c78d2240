// destroy_blood_fx.cpp — asks for the effect's own removal at start.
#include "core/destroy_blood_fx.h"

#include "engine/object.h"
#include "engine/world.h"

namespace game {

void DestroyBloodFX::start() { world().destroy(&gameObject(), kLifetime); }

} // namespace game
