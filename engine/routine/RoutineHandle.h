#pragma once

#include <memory>

namespace engine {

class RoutineTask;

// A weak handle to a started routine. An empty or finished handle is harmless to stop.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<RoutineTask> task) : task_(std::move(task)) {}

  // Stops the routine (and the routines it awaits); it never resumes.
  void Stop();
  // True while the routine has neither ended nor been stopped.
  bool running() const;
  explicit operator bool() const { return running(); }

 private:
  std::weak_ptr<RoutineTask> task_;
};

}  // namespace engine
