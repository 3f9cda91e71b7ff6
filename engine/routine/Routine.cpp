/*
 * Awaiters here never resume a frame themselves. They record in the shared RoutineTask which frame
 * is current and what it waits for, then suspend, and RoutineSystem::Run acts on that. Entering a
 * nested routine and returning from it both set hop, so Run's loop resumes the new current frame
 * at once.
 */
#include "engine/routine/Routine.h"

#include "engine/base/Log.h"
#include "engine/routine/RoutineSystem.h"
#include "engine/routine/RoutineTask.h"

namespace engine {

namespace {
// The object of a live owner.
const GameObject* ObjectOf(const ObjectAnchor& owner) {
  return static_cast<const Component*>(owner.object)->gameObject();
}
}  // namespace

bool Routine::promise_type::Arm() {
  if (!owner) return true;
  if (!owner->object || !ObjectOf(*owner)->activeInHierarchy()) return false;
  deactivations = ObjectOf(*owner)->deactivations();
  return true;
}

bool Routine::promise_type::OwnerValid() const {
  // Comparing counts also catches an object switched off and on again: armed at 3, now 4, it is
  // invalid though active.
  return !owner || (owner->object && ObjectOf(*owner)->deactivations() == deactivations);
}

void Routine::WaitAwaiter::await_suspend(Handle h) const noexcept {
  RoutineTask* task = h.promise().task;
  task->current = h;
  task->wait = wait;
}

Routine::NestedAwaiter::~NestedAwaiter() {
  if (child) child.destroy();
}

bool Routine::NestedAwaiter::await_suspend(Handle parent) noexcept {
  promise_type& p = child.promise();
  p.task = parent.promise().task;
  p.continuation = parent;
  RoutineTask* task = p.task;
  if (!p.Arm()) {
    // Its owner is gone or inactive: the chain stops here, as if the owner had just gone.
    Log::Warning("A routine awaited another whose owner is missing or inactive; it stops");
    // With hop still false, Run leaves its loop and retires the task; destroying the root frees
    // this child through its awaiter.
    task->stopped = true;
    return true;
  }
  if (task->system) task->system->Watch(*task, p);
  task->current = child;
  task->hop = true;
  return true;
}

void Routine::NestedAwaiter::await_resume() {
  if (child && child.promise().error) std::rethrow_exception(child.promise().error);
}

bool Routine::HandleAwaiter::await_ready() const noexcept {
  return !awaited || !awaited->Live();
}

bool Routine::HandleAwaiter::await_suspend(Handle h) noexcept {
  RoutineTask* task = h.promise().task;
  if (awaited.get() == task) {
    Log::Warning("A routine awaited its own handle; it goes on at once");
    return false;
  }
  task->current = h;
  // This clock keeps Schedule from queueing the task; Wake resumes it when the awaited one
  // retires.
  task->wait = {RoutineWait::Clock::Routine, 0};
  task->awaiting = awaited.get();
  awaited->waiters.push_back(task->weak_from_this());
  return true;
}

bool Routine::HandleAwaiter::await_resume() const noexcept {
  return awaited && awaited->finished;
}

void Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  promise_type& p = h.promise();
  if (p.continuation) {
    // Unwatch now: once current moves to the caller, Retire's walk along the chain no longer
    // reaches this frame.
    if (p.watched && p.task->system) p.task->system->Unwatch(*p.task, p);
    p.task->current = p.continuation;
    p.task->hop = true;  // the caller goes on; this frame is destroyed by its awaiter
    return;
  }
  p.task->finished = true;
}

}  // namespace engine
