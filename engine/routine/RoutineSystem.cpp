#include "engine/routine/RoutineSystem.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {
namespace {
// Float frame times summed in double drift by far less than this.
constexpr double kTolerance = 1e-6;
}  // namespace

bool RoutineTask::OwnerValid() const {
  return owner && owner->object && object->deactivations() == deactivations;
}

RoutineSystem::~RoutineSystem() {
  // Handles outliving the world must not call back into it; frames are destroyed here,
  // never while running (the world is not in a frame).
  std::vector<RoutineTask*> tasks;
  for (auto& [anchor, list] : byOwner_) tasks.insert(tasks.end(), list.begin(), list.end());
  for (RoutineTask* t : tasks) {
    t->system = nullptr;
    t->stopped = true;
  }
  for (RoutineTask* t : tasks)
    if (auto root = std::exchange(t->root, {})) root.destroy();
  byOwner_.clear();
}

RoutineHandle RoutineSystem::Start(Component* owner, Routine routine) {
  if (!routine.valid()) return {};
  auto task = std::make_shared<RoutineTask>();
  task->system = this;
  task->owner = owner->Anchor();
  task->object = owner->gameObject();
  task->deactivations = task->object->deactivations();
  task->root = routine.Release();
  task->root.promise().task = task.get();
  task->current = task->root;
  byOwner_[task->owner.get()].push_back(task.get());
  ++live_;
  RoutineHandle handle{std::weak_ptr<RoutineTask>(task)};
  Run(std::move(task));
  return handle;
}

void RoutineSystem::Run(TaskPtr task) {
  task->running = true;
  task->current.resume();
  task->running = false;
  if (task->finished || task->stopped || !task->OwnerValid()) {
    task->stopped = !task->finished;
    Retire(*task);
    return;
  }
  Schedule(std::move(task));
}

void RoutineSystem::Schedule(TaskPtr task) {
  const TimeState& t = world_.time();
  const RoutineWait& w = task->wait;
  if (w.clock == RoutineWait::Clock::NextFrame || w.seconds <= 0) {
    nextFrame_.push_back({t.frameCount, std::move(task)});
    return;
  }
  auto& heap = w.clock == RoutineWait::Clock::Scaled ? scaled_ : realtime_;
  double now = w.clock == RoutineWait::Clock::Scaled ? t.time : t.unscaledTime;
  heap.push_back({now + w.seconds, seq_++, std::move(task)});
  std::push_heap(heap.begin(), heap.end(), Later{});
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
  root.destroy();
}

void RoutineSystem::PopDue(std::vector<Timed>& heap, double now) {
  while (!heap.empty() && heap.front().at <= now + kTolerance) {
    std::pop_heap(heap.begin(), heap.end(), Later{});
    due_.push_back(std::move(heap.back().task));
    heap.pop_back();
  }
}

void RoutineSystem::DropStale() {
  // Stopped routines leave their heap entry behind until it wakes; when they pile up
  // (long waits stopped early), sweep them out.
  if (scaled_.size() + realtime_.size() <= 2 * live_ + 1024) return;
  for (auto* heap : {&scaled_, &realtime_}) {
    std::erase_if(*heap, [](const Timed& e) { return !e.task->root; });
    std::make_heap(heap->begin(), heap->end(), Later{});
  }
}

void RoutineSystem::AfterUpdate(World&) {
  const TimeState& t = world_.time();
  due_.clear();
  // Routines that began waiting during this frame's Updates wake next frame.
  std::swap(nextFrame_, frameScratch_);
  for (auto& q : frameScratch_) {
    if (q.frame >= t.frameCount)
      nextFrame_.push_back(std::move(q));
    else
      due_.push_back(std::move(q.task));
  }
  frameScratch_.clear();
  PopDue(scaled_, t.time);
  PopDue(realtime_, t.unscaledTime);
  // Wake-ups started from here wait in the queues for a later frame.
  for (size_t i = 0; i < due_.size(); ++i) {
    TaskPtr task = std::move(due_[i]);
    if (!task->root || task->stopped) continue;
    if (!task->OwnerValid()) {
      task->stopped = true;
      Retire(*task);
      continue;
    }
    Run(std::move(task));
  }
  due_.clear();
  DropStale();
}

RoutineHandle StartRoutine(Component* owner, Routine routine) {
  if (!owner || !owner->Alive() || !owner->gameObject()) {
    Log::Warning("StartRoutine: the owner is missing; the routine does not run");
    return {};
  }
  if (!owner->gameObject()->activeInHierarchy()) {
    Log::Warning(Str("StartRoutine: ", owner->gameObject()->Path(),
                     " is inactive; the routine does not run"));
    return {};
  }
  return owner->world().System<RoutineSystem>().Start(owner, std::move(routine));
}

void StopAllRoutines(Component* owner) {
  if (!owner || !owner->Alive() || !owner->gameObject()) return;
  if (auto* system = owner->world().FindSystem<RoutineSystem>()) system->StopAll(owner);
}

}  // namespace engine
