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

bool RoutineTask::ForeignFramesValid() const {
  // Only the routines listed under another owner need a look; one of the task's own owner
  // was armed while that owner was valid, so the task's own check covers it.
  for (Routine::Handle h = current; h; h = h.promise().continuation)
    if (h.promise().watched && !h.promise().OwnerValid()) return false;
  return true;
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
  Routine::Handle root = routine.Release();
  if (!root.promise().Arm()) {
    Log::Warning(
        "StartRoutine: the routine's own component is missing or inactive; it does not run");
    root.destroy();
    return {};
  }
  auto task = std::make_shared<RoutineTask>();
  task->system = this;
  task->owner = owner->Anchor();
  task->object = owner->gameObject();
  task->deactivations = task->object->deactivations();
  task->root = root;
  root.promise().task = task.get();
  task->current = root;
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
  AddTo(task->owner.get(), *task);
  Watch(*task, root.promise());
  ++live_;
  RoutineHandle handle{task};
  Run(*task);
  return handle;
}

void RoutineSystem::Run(RoutineTask& task) {
  task.running = true;
  do {
    task.hop = false;
    task.current.resume();
  } while (task.hop);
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
  if (w.clock == RoutineWait::Clock::Routine) return;  // woken by the end it waits for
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

template <class Pick>
void RoutineSystem::StopListed(const ObjectAnchor* owner, Pick pick) {
  auto it = byOwner_.find(owner);
  if (it == byOwner_.end()) return;
  // By identity: stopping edits the lists, and a released frame may stop others.
  std::vector<TaskId> ids;
  for (RoutineTask* t : it->second)
    if (pick(*t)) ids.push_back({t->slot, t->gen});
  for (TaskId id : ids)
    if (RoutineTask* t = Find(id)) Stop(*t);
}

void RoutineSystem::StopAll(const Component* owner) {
  if (!owner) return;
  const ObjectAnchor* anchor = owner->Anchor().get();
  StopListed(anchor, [anchor](const RoutineTask& t) { return t.owner.get() == anchor; });
}

void RoutineSystem::StopInvalid(const ObjectAnchor* owner) {
  StopListed(owner, [](const RoutineTask& t) { return !t.OwnerValid(); });
}

void RoutineSystem::OnObjectStopped(World&, GameObject& object) {
  if (byOwner_.empty()) return;
  const auto& components = object.components();
  for (size_t i = 0; i < components.size(); ++i) StopInvalid(components[i]->Anchor().get());
}

void RoutineSystem::OnComponentDestroyed(World&, Component& component) {
  if (!byOwner_.empty()) StopInvalid(component.Anchor().get());
}

void RoutineSystem::AddTo(const ObjectAnchor* owner, RoutineTask& task) {
  byOwner_[owner].push_back(&task);
}

void RoutineSystem::RemoveFrom(const ObjectAnchor* owner, RoutineTask& task) {
  auto it = byOwner_.find(owner);
  if (it == byOwner_.end()) return;
  auto& list = it->second;
  if (auto pos = std::find(list.begin(), list.end(), &task); pos != list.end()) {
    *pos = list.back();
    list.pop_back();
  }
  if (list.empty()) byOwner_.erase(it);
}

void RoutineSystem::Watch(RoutineTask& task, Routine::promise_type& frame) {
  if (!frame.owner || frame.owner == task.owner) return;  // the task's own owner is listed
  AddTo(frame.owner.get(), task);
  frame.watched = true;
  ++task.foreignFrames;
}

void RoutineSystem::Unwatch(RoutineTask& task, Routine::promise_type& frame) {
  if (!frame.watched) return;
  RemoveFrom(frame.owner.get(), task);
  frame.watched = false;
  --task.foreignFrames;
}

void RoutineSystem::Wake(RoutineTask& task) {
  if (!task.root || task.stopped || task.wait.clock != RoutineWait::Clock::Routine) return;
  task.wait = {};
  task.awaiting = nullptr;
  TaskId id{task.slot, task.gen};
  if (inPass_)
    due_.push_back(id);  // later in this pass
  else
    nextFrame_.push_back({world_.time().frameCount - 1, id});  // due at the next pass
}

void RoutineSystem::Retire(RoutineTask& task) {
  Routine::Handle root = std::exchange(task.root, {});
  if (!root) {
    task.current = {};
    return;
  }
  --live_;
  RemoveFrom(task.owner.get(), task);
  for (Routine::Handle h = task.current; h; h = h.promise().continuation)
    Unwatch(task, h.promise());
  task.current = {};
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
  task.system = nullptr;  // handles may outlive this system
  auto waiters = std::move(task.waiters);
  root.destroy();
  for (auto& w : waiters)
    if (auto waiter = w.lock(); waiter && waiter->awaiting == &task && waiter->system)
      waiter->system->Wake(*waiter);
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
  // Wake-ups started from here wait in the queues for a later frame; routines woken by
  // the end of one they awaited join this pass.
  inPass_ = true;
  for (size_t i = 0; i < due_.size(); ++i) {
    RoutineTask* task = Find(due_[i]);
    if (!task || !task->root || task->stopped) continue;
    if (!task->OwnerValid()) {
      task->stopped = true;
      Retire(*task);
      continue;
    }
    Run(*task);
  }
  inPass_ = false;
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
