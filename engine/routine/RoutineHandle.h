#pragma once

#include <memory>

namespace engine {

class Routine;
class RoutineTask;

// A handle to a started routine. It keeps only the small record of the routine (never its
// frames), so it can tell after the end whether the routine finished or was stopped. An
// empty or ended handle is harmless to stop. A routine may await a handle.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::shared_ptr<RoutineTask> task) : task_(std::move(task)) {}

  // Stops the routine (and the routines it awaits); it never resumes.
  void Stop();
  // True while the routine has neither ended nor been stopped.
  bool running() const;
  // True once the routine ran to its end (false while it runs, and when it was stopped).
  bool finished() const;
  explicit operator bool() const { return running(); }

 private:
  friend class Routine;
  std::shared_ptr<RoutineTask> task_;
};

}  // namespace engine
