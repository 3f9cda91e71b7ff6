#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/routine/RoutineTask.h"
#include "engine/routine/TimedQueue.h"
#include "engine/scene/World.h"

namespace engine {

// Resumes the world's routines after all Updates. Timed waits sit in a time-ordered queue
// per clock and next-frame waits in a list, so a frame only touches the routines that wake.
class RoutineSystem final : public WorldSystem {
 public:
  explicit RoutineSystem(World& world) : world_(world) {
    // Room for many routines waking in one frame, so the per-frame lists (two of them,
    // swapped each frame) do not grow whenever wake-ups happen to bunch up.
    nextFrame_.reserve(256);
    frameScratch_.reserve(256);
    due_.reserve(256);
  }
  ~RoutineSystem() override;

  int Order() const override { return 0; }
  void AfterUpdate(World&) override;
  // Routines stopped by their owners' going are released at once, not when they would
  // next have woken.
  void OnObjectStopped(World&, GameObject& object) override;
  void OnComponentDestroyed(World&, Component& component) override;

  // Runs the routine to its first wait. A missing owner, or one whose object is inactive,
  // logs a warning and gives an empty handle.
  RoutineHandle Start(Component* owner, Routine routine);
  void Stop(RoutineTask& task);
  void StopAll(const Component* owner);
  // Lists a routine of the chain under its own owner, so the owner's going stops the task.
  void Watch(RoutineTask& task, Routine::promise_type& frame);
  void Unwatch(RoutineTask& task, Routine::promise_type& frame);
  // Routines started and not yet ended or stopped.
  size_t liveCount() const { return live_; }

 private:
  using TaskPtr = std::shared_ptr<RoutineTask>;
  // Queue entries name a task by slot and generation, so they stay small and trivially
  // copyable, and an entry left behind by a stopped routine is recognised as stale.
  struct TaskId {
    uint32_t slot;
    uint32_t gen;
  };
  struct Queued {
    int64_t frame;
    TaskId id;
  };

  RoutineTask* Find(TaskId id) const {
    return gens_[id.slot] == id.gen ? tasks_[id.slot].get() : nullptr;
  }
  void Run(RoutineTask& task);
  void Schedule(RoutineTask& task);
  void Retire(RoutineTask& task);
  void DropStale();
  // Resumes a routine that waited for another one's end, in this pass or the next.
  void Wake(RoutineTask& task);
  void StopInvalid(const ObjectAnchor* owner);
  template <class Pick>
  void StopListed(const ObjectAnchor* owner, Pick pick);
  void AddTo(const ObjectAnchor* owner, RoutineTask& task);
  void RemoveFrom(const ObjectAnchor* owner, RoutineTask& task);

  World& world_;
  std::vector<TaskPtr> tasks_;  // by slot; null when free
  std::vector<uint32_t> gens_;
  std::vector<uint32_t> freeSlots_;
  TimedQueue<TaskId> scaled_, realtime_;
  std::vector<Queued> nextFrame_, frameScratch_;
  std::vector<TaskId> due_;
  bool inPass_ = false;
  // Tasks by the owner they were started on, and by the owner of each routine of their
  // chain that belongs to another component.
  std::unordered_map<const ObjectAnchor*, std::vector<RoutineTask*>> byOwner_;
  size_t live_ = 0;
};

}  // namespace engine
