#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/routine/Coroutine.h"
#include "engine/routine/NextFrame.h"
#include "engine/routine/RoutineHandle.h"
#include "engine/routine/RoutineWait.h"
#include "engine/routine/WaitForSeconds.h"
#include "engine/routine/WaitForSecondsRealtime.h"
#include "engine/scene/Object.h"

namespace engine {

class Component;
class RoutineTask;

// The return type of a timed routine. A routine does nothing until it is started with
// StartRoutine (or awaited by a running routine); it owns its coroutine frame until then.
//
// A routine belongs to the component it is a member of (or, for a free function, to the
// component passed first). Awaited directly (`co_await other->Work()`), it runs inside the
// awaiting routine: when its own component is destroyed or its object goes inactive, the
// whole chain stops, like the awaiting routine's own owner would stop it. To go on whatever
// becomes of the other component, start the routine on it and await the handle:
// `bool finished = co_await StartRoutine(other, other->Work());` resumes when it ends,
// false when it was stopped.
class Routine {
 public:
  struct promise_type;
  using Handle = co::coroutine_handle<promise_type>;

  struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Handle h) const noexcept;
    void await_resume() const noexcept {}
  };

  // Runs a nested routine in the same task and continues when it ends.
  struct NestedAwaiter {
    Handle child;
    ~NestedAwaiter();
    NestedAwaiter(Handle h) : child(h) {}
    NestedAwaiter(NestedAwaiter&& o) noexcept : child(std::exchange(o.child, {})) {}
    NestedAwaiter& operator=(NestedAwaiter&&) = delete;
    bool await_ready() const noexcept { return !child || child.done(); }
    bool await_suspend(Handle parent) noexcept;
    void await_resume();
  };

  // Waits for the end of a started routine; gives true when it ran to its end.
  struct HandleAwaiter {
    std::shared_ptr<RoutineTask> awaited;
    bool await_ready() const noexcept;
    bool await_suspend(Handle h) noexcept;
    bool await_resume() const noexcept;
  };

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Handle h) noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    RoutineTask* task = nullptr;
    Handle continuation;
    std::exception_ptr error;
    // The component the routine belongs to, if any, and its object's deactivation count
    // from when the routine began to run. Kept small: every wake touches the frame.
    std::shared_ptr<ObjectAnchor> owner;
    uint32_t deactivations = 0;
    bool watched = false;  // listed under its owner in the routine system

    promise_type() = default;
    // (Some compilers deduce Self as a reference here, hence the remove_cvref.)
    template <class Self, class... Args>
    requires std::is_base_of_v<Component, std::remove_cvref_t<Self>>
    explicit promise_type(Self& self, Args&...) : owner(self.Anchor()) {}

    // Takes the owner's deactivation count as the routine begins; false when the owner is
    // gone or inactive.
    bool Arm();
    bool OwnerValid() const;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    co::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    WaitAwaiter await_transform(WaitForSeconds w) {
      return {{RoutineWait::Clock::Scaled, w.seconds}};
    }
    WaitAwaiter await_transform(WaitForSecondsRealtime w) {
      return {{RoutineWait::Clock::Realtime, w.seconds}};
    }
    WaitAwaiter await_transform(NextFrame) { return {{RoutineWait::Clock::NextFrame, 0}}; }
    NestedAwaiter await_transform(Routine&& r) { return NestedAwaiter(r.Release()); }
    NestedAwaiter await_transform(Routine& r) { return NestedAwaiter(r.Release()); }
    HandleAwaiter await_transform(const RoutineHandle& h) { return {h.task_}; }
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Routine() { Reset(); }

  bool valid() const { return static_cast<bool>(handle_); }
  // Hands the frame over to the caller, who destroys it.
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// Starts a routine on a component: it runs at once up to its first wait, then resumes after
// the world's Updates. Its object going inactive or being destroyed stops it for good.
// An inactive or missing owner logs a warning and returns an empty handle.
RoutineHandle StartRoutine(Component* owner, Routine routine);
// Stops every routine started on the owner.
void StopAllRoutines(Component* owner);

}  // namespace engine
