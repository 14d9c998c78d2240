// component.cpp — routines owned by a component.
#include "platform/component.h"

#include "platform/object.h"
#include "platform/world.h"

namespace cw {

World& Component::world() const { return object_->world(); }

RoutineId Component::startRoutine(Routine r) { return world().routines().start(this, std::move(r)); }

void Component::stopRoutine(RoutineId id) { world().routines().stop(id); }

} // namespace cw
