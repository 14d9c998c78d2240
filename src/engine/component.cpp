// component.cpp — routines owned by a component.
#include "engine/component.h"

#include "engine/object.h"
#include "engine/world.h"

namespace cw {

World& Component::world() const { return object_->world(); }

RoutineId Component::startRoutine(Routine r) {
    // A dying object's routines never run; this one is dropped before its first step.
    if (object_->pendingDestroy()) return {};
    return world().routines().start(this, std::move(r));
}

void Component::stopRoutine(RoutineId id) { world().routines().stop(id); }

} // namespace cw
