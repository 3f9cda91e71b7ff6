#include "engine/routine/RoutineSystem.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {
namespace {
// Float frame times summed in double drift by far less than this.
constexpr double kTolerance = 1e-6;

bool CanRunOn(const Component* owner) {
  if (!owner || !owner->Alive() || !owner->gameObject()) {
    Log::Warning("StartRoutine: the owner is missing; the routine does not run");
    return false;
  }
  if (!owner->gameObject()->activeInHierarchy()) {
    Log::Warning(Str("StartRoutine: ", owner->gameObject()->Path(),
                     " is inactive; the routine does not run"));
    return false;
  }
  return true;
}
}  // namespace

bool RoutineTask::OwnerValid() const {
  return owner && owner->object && object->deactivations() == deactivations;
}

RoutineSystem::~RoutineSystem() {
  // Handles outliving the world must not call back into it; frames are destroyed here,
  // never while running (the world is not in a frame).
  for (auto& t : tasks_)
    if (t) {
      t->system = nullptr;
      t->stopped = true;
    }
  for (auto& t : tasks_)
    if (t)
      if (auto root = std::exchange(t->root, {})) root.destroy();
}

RoutineHandle RoutineSystem::Start(Component* owner, Routine routine) {
  if (!CanRunOn(owner) || !routine.valid()) return {};
  auto task = std::make_shared<RoutineTask>();
  task->system = this;
  task->owner = owner->Anchor();
  task->object = owner->gameObject();
  task->deactivations = task->object->deactivations();
  task->root = routine.Release();
  task->root.promise().task = task.get();
  task->current = task->root;
  if (freeSlots_.empty()) {
    task->slot = static_cast<uint32_t>(tasks_.size());
    tasks_.emplace_back();
    gens_.push_back(0);
  } else {
    task->slot = freeSlots_.back();
    freeSlots_.pop_back();
  }
  task->gen = gens_[task->slot];
  tasks_[task->slot] = task;
  byOwner_[task->owner.get()].push_back(task.get());
  ++live_;
  RoutineHandle handle{std::weak_ptr<RoutineTask>(task)};
  Run(*task);
  return handle;
}

void RoutineSystem::Run(RoutineTask& task) {
  task.running = true;
  task.current.resume();
  task.running = false;
  if (task.finished || task.stopped || !task.OwnerValid()) {
    task.stopped = !task.finished;
    Retire(task);  // frees the task: not touched after this
    return;
  }
  Schedule(task);
}

void RoutineSystem::Schedule(RoutineTask& task) {
  const TimeState& t = world_.time();
  const RoutineWait& w = task.wait;
  TaskId id{task.slot, task.gen};
  // Zero, negative or NaN waits are one frame.
  if (w.clock == RoutineWait::Clock::NextFrame || !(w.seconds > 0)) {
    nextFrame_.push_back({t.frameCount, id});
    return;
  }
  if (w.clock == RoutineWait::Clock::Scaled)
    scaled_.Push(t.time + w.seconds, id);
  else
    realtime_.Push(t.unscaledTime + w.seconds, id);
}

void RoutineSystem::Stop(RoutineTask& task) {
  if (!task.root || task.finished || task.stopped) return;
  task.stopped = true;
  // A running frame is retired by Run once it suspends.
  if (!task.running) Retire(task);
}

void RoutineSystem::StopAll(const Component* owner) {
  if (!owner) return;
  auto it = byOwner_.find(owner->Anchor().get());
  if (it == byOwner_.end()) return;
  auto tasks = it->second;  // stopping edits the list
  for (RoutineTask* t : tasks) Stop(*t);
}

void RoutineSystem::Retire(RoutineTask& task) {
  Routine::Handle root = std::exchange(task.root, {});
  task.current = {};
  if (!root) return;
  --live_;
  if (auto it = byOwner_.find(task.owner.get()); it != byOwner_.end()) {
    auto& list = it->second;
    if (auto pos = std::find(list.begin(), list.end(), &task); pos != list.end()) {
      *pos = list.back();
      list.pop_back();
    }
    if (list.empty()) byOwner_.erase(it);
  }
  if (task.finished && root.promise().error) {
    try {
      std::rethrow_exception(root.promise().error);
    } catch (const std::exception& e) {
      Log::Error(Str("A routine ended with an error: ", e.what()));
    } catch (...) {
      Log::Error("A routine ended with an unknown error");
    }
  }
  // Keep the task alive while its frames unwind; handles see it stopped.
  TaskPtr keep = std::move(tasks_[task.slot]);
  ++gens_[task.slot];
  freeSlots_.push_back(task.slot);
  root.destroy();
}

void RoutineSystem::DropStale() {
  // Stopped routines leave their heap entry behind until it wakes; when they pile up
  // (long waits stopped early), sweep them out.
  if (scaled_.size() + realtime_.size() <= 2 * live_ + 1024) return;
  auto stale = [this](TaskId id) { return !Find(id); };
  scaled_.EraseIf(stale);
  realtime_.EraseIf(stale);
}

void RoutineSystem::AfterUpdate(World&) {
  const TimeState& t = world_.time();
  due_.clear();
  // Routines that began waiting during this frame's Updates wake next frame.
  std::swap(nextFrame_, frameScratch_);
  for (const Queued& q : frameScratch_) {
    if (q.frame >= t.frameCount)
      nextFrame_.push_back(q);
    else
      due_.push_back(q.id);
  }
  frameScratch_.clear();
  scaled_.PopDue(t.time + kTolerance, due_);
  realtime_.PopDue(t.unscaledTime + kTolerance, due_);
  // Wake-ups started from here wait in the queues for a later frame.
  for (TaskId id : due_) {
    RoutineTask* task = Find(id);
    if (!task || !task->root || task->stopped) continue;
    if (!task->OwnerValid()) {
      task->stopped = true;
      Retire(*task);
      continue;
    }
    Run(*task);
  }
  due_.clear();
  DropStale();
}

RoutineHandle StartRoutine(Component* owner, Routine routine) {
  if (!CanRunOn(owner)) return {};
  return owner->world().System<RoutineSystem>().Start(owner, std::move(routine));
}

void StopAllRoutines(Component* owner) {
  if (!owner || !owner->Alive() || !owner->gameObject()) return;
  if (auto* system = owner->world().FindSystem<RoutineSystem>()) system->StopAll(owner);
}

}  // namespace engine
