#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <string>

#include "engine/base/Color.h"
#include "engine/tween/Tween.h"

namespace engine {

class Object;
class Renderer;
class Transform;

// Starts tweens. Each lives only while its target does (a tween whose target is destroyed
// dies without callbacks). A tween takes its first step in the frame after the one that
// created it and reads its start value then (after any delay). A missing target gives an
// empty handle. Default ease: out-quad, on scaled time.
class Tweens {
 public:
  static Tween Move(Transform* t, const glm::vec3& to, float duration);
  static Tween LocalMove(Transform* t, const glm::vec3& to, float duration);
  static Tween Scale(Transform* t, const glm::vec3& to, float duration);
  static Tween Scale(Transform* t, float to, float duration) {
    return Scale(t, glm::vec3(to), duration);
  }
  static Tween ScaleX(Transform* t, float to, float duration);
  static Tween ScaleY(Transform* t, float to, float duration);
  static Tween ScaleZ(Transform* t, float to, float duration);
  // World or local rotation to Euler angles in degrees, the shortest way round.
  static Tween Rotate(Transform* t, const glm::vec3& eulerTo, float duration);
  static Tween LocalRotate(Transform* t, const glm::vec3& eulerTo, float duration);
  // Turns the forward axis toward a world point.
  static Tween LookAt(Transform* t, const glm::vec3& worldPoint, float duration);
  static Tween Color(Renderer* r, const std::string& property, const engine::Color& to,
                     float duration);
  // Swings the local scale by punch, decaying, and ends on the start scale; vibrato is the
  // number of swings.
  static Tween PunchScale(Transform* t, const glm::vec3& punch, float duration, int vibrato = 10);
  // A float from one value to another, handed to onUpdate every step. A null owner makes a
  // tween that lives until it ends or is killed.
  static Tween Value(Object* owner, float from, float to, float duration,
                     std::function<void(float)> onUpdate);
  static Tween DelayedCall(Object* owner, float delay, std::function<void()> fn);
  // Any float property of a target (opacity of a panel group, a fill amount).
  static Tween Float(Object* target, std::function<float()> getter,
                     std::function<void(float)> setter, float to, float duration);

  // Kills every tween of the target (of an object: its own, its transform's and its
  // renderers'); returns how many.
  static int Kill(Object* target, bool complete = false);
};

}  // namespace engine
