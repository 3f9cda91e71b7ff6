#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/GameObject.h"

namespace engine {

class RoutineSystem;

// One started routine with the chain of nested routines it awaits. `current` is the
// innermost suspended frame; `root` owns the whole chain.
class RoutineTask : public std::enable_shared_from_this<RoutineTask> {
 public:
  RoutineSystem* system = nullptr;  // null once the system is gone or the task has ended
  Routine::Handle root;
  Routine::Handle current;
  RoutineWait wait;
  std::shared_ptr<ObjectAnchor> owner;
  GameObject* object = nullptr;
  uint32_t deactivations = 0;  // of the owner's object when started
  uint32_t slot = 0, gen = 0;  // in the system's task table
  uint32_t foreignFrames = 0;  // routines of the chain that belong to other components
  bool running = false;
  // Set by a frame that hands over to the routine it awaits, or back to its caller when it
  // ends: the system resumes `current` again. A hop from the system's loop instead of a
  // transfer from frame to frame needs no tail calls (which not every browser has).
  bool hop = false;
  bool finished = false;
  bool stopped = false;
  const RoutineTask* awaiting = nullptr;            // the routine whose end this one waits for
  std::vector<std::weak_ptr<RoutineTask>> waiters;  // routines waiting for this one's end

  // The owner still exists and its object has not gone inactive since the start, and the
  // same holds for the owner of every routine of the chain. Inline: checked at every wake.
  bool OwnerValid() const {
    return owner && owner->object && object->deactivations() == deactivations &&
           (foreignFrames == 0 || ForeignFramesValid());
  }
  bool Live() const { return root && !finished && !stopped && OwnerValid(); }

 private:
  bool ForeignFramesValid() const;
};

}  // namespace engine
