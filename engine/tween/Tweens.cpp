/*
 * Builds tweens for transforms, renderers and plain values and hands them to the tween system of
 * the target's world. Each factory picks a track, which knows how to read the start and write a
 * value, and Make wraps it in a TweenState with its target and duration. The system later calls
 * Begin once, then Apply with eased progress on each step. Tracks hold raw pointers, so they rely
 * on the system checking the target's anchor before it advances them.
 */
#include "engine/tween/Tweens.h"

#include <cmath>
#include <numbers>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenSystem.h"

namespace engine {
namespace {

// Not clamped: k above 1 goes past b, which overshooting eases need.
float Mix(float a, float b, float k) {
  return a + (b - a) * k;
}
glm::vec3 Mix(const glm::vec3& a, const glm::vec3& b, float k) {
  return a + (b - a) * k;
}
engine::Color Mix(const engine::Color& a, const engine::Color& b, float k) {
  return Lerp(a, b, k);
}
// slerp takes the shorter arc and extrapolates for overshooting eases.
glm::quat Mix(const glm::quat& a, const glm::quat& b, float k) {
  return glm::slerp(a, b, k);
}

// Animates a property through a getter and a setter. The getter runs only in Begin, so changes
// made during a delay are included in the start value.
template <class T>
class PropertyTrack : public TweenTrack {
 public:
  PropertyTrack(std::function<T()> get, std::function<void(const T&)> set, const T& to)
      : get_(std::move(get)), set_(std::move(set)), to_(to) {}
  void Begin() override { from_ = get_(); }
  // Exact 0 and 1 write the stored ends, so no rounding from Mix is left in the final value.
  void Apply(float k) override { set_(k == 1 ? to_ : k == 0 ? from_ : Mix(from_, to_, k)); }

 protected:
  std::function<T()> get_;
  std::function<void(const T&)> set_;
  T from_{};
  T to_{};
};

// The end rotation depends on where the transform is when the tween begins.
class LookAtTrack : public PropertyTrack<glm::quat> {
 public:
  LookAtTrack(Transform* t, const glm::vec3& point)
      : PropertyTrack([t] { return t->rotation(); }, [t](const glm::quat& q) { t->SetRotation(q); },
                      {}),
        transform_(t),
        point_(point) {}
  // The end rotation is found by turning the transform, reading the result and turning it back.
  // Without the last step it would be left facing the point before the first Apply.
  void Begin() override {
    from_ = transform_->rotation();
    transform_->LookAt(point_);
    to_ = transform_->rotation();
    transform_->SetRotation(from_);
  }

 private:
  Transform* transform_;
  glm::vec3 point_;
};

class PunchTrack : public TweenTrack {
 public:
  // At least one swing, since with 0 the sine would stay at zero and nothing would move.
  PunchTrack(Transform* t, const glm::vec3& punch, int vibrato)
      : transform_(t), punch_(punch), vibrato_(std::max(1, vibrato)) {}
  void Begin() override { start_ = transform_->localScale(); }
  void Apply(float k) override {
    // The start scale is restored at both ends and for any overshoot.
    if (k >= 1 || k <= 0) return transform_->SetLocalScale(start_);
    // Each swing is half a sine wave, alternating in sign and shrinking with 1 - k. With vibrato
    // 10, k = 0.05 gives 0.95 of the punch and k = 0.15 gives -0.85.
    float swing = std::sin(std::numbers::pi_v<float> * vibrato_ * k) * (1 - k);
    transform_->SetLocalScale(start_ + punch_ * swing);
  }

 private:
  Transform* transform_;
  glm::vec3 punch_;
  int vibrato_;
  glm::vec3 start_{1};
};

// The start is fixed at creation, so there is no Begin. An empty function is allowed; the tween
// then just runs its time.
class ValueTrack : public TweenTrack {
 public:
  ValueTrack(float from, float to, std::function<void(float)> fn)
      : from_(from), to_(to), fn_(std::move(fn)) {}
  void Apply(float k) override {
    if (fn_) fn_(k == 1 ? to_ : Mix(from_, to_, k));
  }

 private:
  float from_, to_;
  std::function<void(float)> fn_;
};

// A component without a game object, another kind of object or null falls back to the current
// world, which may be null.
World* WorldOf(const Object* o) {
  if (auto* c = dynamic_cast<const Component*>(o); c && c->gameObject()) return &c->world();
  if (auto* g = dynamic_cast<const GameObject*>(o)) return &g->world();
  return World::Current();
}

// Common end of the factories. An owned tween needs a live target; one that is not owned stores no
// target and is never ended by an object's death.
Tween Make(const Object* target, bool owned, std::unique_ptr<TweenTrack> track, float duration,
           std::function<void()> action = {}) {
  if (owned && (!target || !target->Alive())) return {};
  World* world = WorldOf(target);
  if (!world) {
    Log::Error("Tween: there is no world to run it in");
    return {};
  }
  auto state = std::make_shared<TweenState>();
  state->track = std::move(track);
  state->target = owned ? target->Anchor() : nullptr;
  state->owned = owned;
  state->action = std::move(action);
  // Negative, infinite and NaN durations become 0, which finishes on the first step after any
  // delay unless the tween loops for ever.
  state->duration = std::isfinite(duration) && duration > 0 ? duration : 0;
  return world->System<TweenSystem>().Add(std::move(state));
}

template <class T, class Get, class Set>
Tween Property(Transform* t, Get get, Set set, const T& to, float duration) {
  if (!t) return {};
  return Make(t, true, std::make_unique<PropertyTrack<T>>(get, set, to), duration);
}

// The whole scale is read again on each step and only one axis replaced, so ScaleX and ScaleY can
// run together on one transform.
Tween ScaleAxis(Transform* t, int axis, float to, float duration) {
  return Property<float>(
      t, [t, axis] { return t->localScale()[axis]; },
      [t, axis](const float& v) {
        glm::vec3 s = t->localScale();
        s[axis] = v;
        t->SetLocalScale(s);
      },
      to, duration);
}

}  // namespace

Tween Tweens::Move(Transform* t, const glm::vec3& to, float duration) {
  return Property<glm::vec3>(
      t, [t] { return t->position(); }, [t](const glm::vec3& p) { t->SetPosition(p); }, to,
      duration);
}

Tween Tweens::LocalMove(Transform* t, const glm::vec3& to, float duration) {
  return Property<glm::vec3>(
      t, [t] { return t->localPosition(); }, [t](const glm::vec3& p) { t->SetLocalPosition(p); },
      to, duration);
}

Tween Tweens::Scale(Transform* t, const glm::vec3& to, float duration) {
  return Property<glm::vec3>(
      t, [t] { return t->localScale(); }, [t](const glm::vec3& s) { t->SetLocalScale(s); }, to,
      duration);
}

Tween Tweens::ScaleX(Transform* t, float to, float duration) {
  return ScaleAxis(t, 0, to, duration);
}
Tween Tweens::ScaleY(Transform* t, float to, float duration) {
  return ScaleAxis(t, 1, to, duration);
}
Tween Tweens::ScaleZ(Transform* t, float to, float duration) {
  return ScaleAxis(t, 2, to, duration);
}

// The angles become a quaternion at once, so whole turns are lost: from 0, a target of 350 degrees
// turns 10 degrees the other way.
Tween Tweens::Rotate(Transform* t, const glm::vec3& eulerTo, float duration) {
  return Property<glm::quat>(
      t, [t] { return t->rotation(); }, [t](const glm::quat& q) { t->SetRotation(q); },
      QuatFromEuler(eulerTo), duration);
}

Tween Tweens::LocalRotate(Transform* t, const glm::vec3& eulerTo, float duration) {
  return Property<glm::quat>(
      t, [t] { return t->localRotation(); }, [t](const glm::quat& q) { t->SetLocalRotation(q); },
      QuatFromEuler(eulerTo), duration);
}

Tween Tweens::LookAt(Transform* t, const glm::vec3& worldPoint, float duration) {
  if (!t) return {};
  return Make(t, true, std::make_unique<LookAtTrack>(t, worldPoint), duration);
}

Tween Tweens::Color(Renderer* r, const std::string& property, const engine::Color& to,
                    float duration) {
  if (!r) return {};
  const int id = Renderer::PropertyToID(property);  // named once, not every step
  auto track = std::make_unique<PropertyTrack<engine::Color>>(
      [r, id] { return r->GetColor(id); }, [r, id](const engine::Color& c) { r->SetColor(id, c); },
      to);
  // The renderer is the target, so the tween also ends if only that component is destroyed.
  return Make(r, true, std::move(track), duration);
}

Tween Tweens::PunchScale(Transform* t, const glm::vec3& punch, float duration, int vibrato) {
  if (!t) return {};
  return Make(t, true, std::make_unique<PunchTrack>(t, punch, vibrato), duration);
}

Tween Tweens::Value(Object* owner, float from, float to, float duration,
                    std::function<void(float)> onUpdate) {
  // Without an owner the tween runs in the current world and Tweens::Kill cannot find it; only its
  // handle can stop it.
  return Make(owner, owner != nullptr, std::make_unique<ValueTrack>(from, to, std::move(onUpdate)),
              duration);
}

Tween Tweens::DelayedCall(Object* owner, float delay, std::function<void()> fn) {
  if (!fn) return {};
  // The delay is passed as the duration of a tween without a track, so SetDelay adds to it: a call
  // after 2 s with SetDelay(1) runs at 3 s. With loops the function still runs once, after the
  // last.
  return Make(owner, owner != nullptr, nullptr, delay, std::move(fn));
}

Tween Tweens::Float(Object* target, std::function<float()> getter,
                    std::function<void(float)> setter, float to, float duration) {
  if (!target || !getter || !setter) return {};
  auto track = std::make_unique<PropertyTrack<float>>(
      std::move(getter), [set = std::move(setter)](const float& v) { set(v); }, to);
  return Make(target, true, std::move(track), duration);
}

int Tweens::Kill(Object* target, bool complete) {
  World* world = target ? WorldOf(target) : nullptr;
  // A world that has no tween system yet has nothing to kill, so the result is 0.
  TweenSystem* system = world ? world->FindSystem<TweenSystem>() : nullptr;
  return system ? system->Kill(target, complete) : 0;
}

}  // namespace engine
