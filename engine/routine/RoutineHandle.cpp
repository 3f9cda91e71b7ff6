/*
 * Handles query the shared task record; running() turns false once the owner goes, even before the
 * task is retired.
 */
#include "engine/routine/RoutineHandle.h"

#include "engine/routine/RoutineSystem.h"

namespace engine {

void RoutineHandle::Stop() {
  if (task_ && task_->system) task_->system->Stop(*task_);
}

bool RoutineHandle::running() const {
  return task_ && task_->Live();
}

bool RoutineHandle::finished() const {
  return task_ && task_->finished;
}

}  // namespace engine
