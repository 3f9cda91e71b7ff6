#include "engine/routine/Routine.h"

#include "engine/routine/RoutineTask.h"

namespace engine {

void Routine::WaitAwaiter::await_suspend(Handle h) const noexcept {
  RoutineTask* task = h.promise().task;
  task->current = h;
  task->wait = wait;
}

Routine::NestedAwaiter::~NestedAwaiter() {
  if (child) child.destroy();
}

std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(Handle parent) noexcept {
  promise_type& p = child.promise();
  p.task = parent.promise().task;
  p.continuation = parent;
  p.task->current = child;
  return child;
}

void Routine::NestedAwaiter::await_resume() {
  if (child && child.promise().error) std::rethrow_exception(child.promise().error);
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  promise_type& p = h.promise();
  if (p.continuation) {
    p.task->current = p.continuation;
    return p.continuation;
  }
  p.task->finished = true;
  return std::noop_coroutine();
}

}  // namespace engine
