#include "engine/routine/RoutineHandle.h"

#include "engine/routine/RoutineSystem.h"

namespace engine {

void RoutineHandle::Stop() {
  if (auto task = task_.lock(); task && task->system) task->system->Stop(*task);
}

bool RoutineHandle::running() const {
  auto task = task_.lock();
  return task && task->Live();
}

}  // namespace engine
