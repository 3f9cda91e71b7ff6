#pragma once

#include <coroutine>
#include <cstdint>
#include <memory>

#include "engine/routine/Routine.h"
#include "engine/scene/Object.h"

namespace engine {

class GameObject;
class RoutineSystem;

// One started routine with the chain of nested routines it awaits. `current` is the
// innermost suspended frame; `root` owns the whole chain.
class RoutineTask {
 public:
  RoutineSystem* system = nullptr;  // null once the system is gone
  Routine::Handle root;
  std::coroutine_handle<> current;
  RoutineWait wait;
  std::shared_ptr<ObjectAnchor> owner;
  GameObject* object = nullptr;
  uint32_t deactivations = 0;  // of the owner's object when started
  uint32_t slot = 0, gen = 0;  // in the system's task table
  bool running = false;
  bool finished = false;
  bool stopped = false;

  // The owner still exists and its object has not gone inactive since the start.
  bool OwnerValid() const;
  bool Live() const { return root && !finished && !stopped && OwnerValid(); }
};

}  // namespace engine
