#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/routine/RoutineTask.h"
#include "engine/scene/World.h"

namespace engine {

// Resumes the world's routines after all Updates. Timed waits sit in one heap per clock
// and next-frame waits in a list, so a frame only touches the routines that wake.
class RoutineSystem final : public WorldSystem {
 public:
  explicit RoutineSystem(World& world) : world_(world) {}
  ~RoutineSystem() override;

  int Order() const override { return 0; }
  void AfterUpdate(World&) override;

  // The owner must be alive with its object active (StartRoutine checks and warns).
  RoutineHandle Start(Component* owner, Routine routine);
  void Stop(RoutineTask& task);
  void StopAll(const Component* owner);
  // Routines started and neither ended nor stopped yet (stale ones count until they wake).
  size_t liveCount() const { return live_; }

 private:
  using TaskPtr = std::shared_ptr<RoutineTask>;
  struct Timed {
    double at;
    uint64_t seq;
    TaskPtr task;
  };
  struct Queued {
    int64_t frame;
    TaskPtr task;
  };
  struct Later {
    bool operator()(const Timed& a, const Timed& b) const {
      return a.at != b.at ? a.at > b.at : a.seq > b.seq;
    }
  };

  void Run(TaskPtr task);
  void Schedule(TaskPtr task);
  void Retire(RoutineTask& task);
  void PopDue(std::vector<Timed>& heap, double now);
  void DropStale();

  World& world_;
  std::vector<Timed> scaled_, realtime_;
  std::vector<Queued> nextFrame_, frameScratch_;
  std::vector<TaskPtr> due_;
  std::unordered_map<const ObjectAnchor*, std::vector<RoutineTask*>> byOwner_;
  uint64_t seq_ = 0;
  size_t live_ = 0;
};

}  // namespace engine
