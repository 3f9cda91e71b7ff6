/*
 * Poses a character's limbs from named parameters. Bind finds the limbs by name and records their
 * rest pose; LateUpdate then eases three blend weights toward what the parameters ask, advances
 * the walk phase and writes rest pose times swing to each limb. Since poses are built from the
 * rest pose and not from last frame's result, rotations do not pile up.
 */
#include "engine/render/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/ComponentType.h"
#include "engine/scene/GameObject.h"
#include "engine/serialize/Archive.h"
#include "engine/time/Time.h"

namespace engine {

MEADOW_COMPONENT(Animator);

namespace {
const int kMovement = Animator::StringToHash("Movement");
const int kObjectsInHands = Animator::StringToHash("ObjectsInHands");

// Moves a blend weight toward its goal at a fixed rate, so poses never snap.
float Approach(float value, float goal, float step) {
  // The min and max stop the value at the goal instead of overshooting it. A step of dt * 8
  // crosses the whole range from 0 to 1 in an eighth of a second.
  return value < goal ? std::min(goal, value + step) : std::max(goal, value - step);
}

glm::quat AboutX(float degrees) {
  return glm::angleAxis(glm::radians(degrees), glm::vec3(1, 0, 0));
}
glm::quat AboutZ(float degrees) {
  return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1));
}
}  // namespace

int Animator::StringToHash(const std::string& name) {
  // FNV-1a: stable across runs and builds, unlike std::hash.
  uint32_t h = 2166136261u;
  for (unsigned char c : name) h = (h ^ c) * 16777619u;
  return static_cast<int>(h);
}

float Animator::GetFloat(int id) const {
  auto it = params_.find(id);
  return it == params_.end() ? 0.0f : it->second;
}

void Animator::Serialize(Archive& a) {
  a("walkCyclesPerSecond", walkCyclesPerSecond)("swingDegrees", swingDegrees)(
      "bobHeight", bobHeight)("carryDegrees", carryDegrees)("waveParameter", waveParameter)("speed",
                                                                                            speed);
}

void Animator::Start() {
  Bind();
}

// Takes whatever pose a limb has at the time of the call as its rest pose. A limb that is not
// found stays unbound and is skipped when posing.
void Animator::Bind() {
  auto bind = [&](Limb& limb, const char* name) {
    limb.transform = Ref<Transform>(transform()->FindDescendant(name));
    limb.bound = limb.transform != nullptr;
    if (limb.bound) {
      limb.rest = limb.transform->localRotation();
      limb.restPosition = limb.transform->localPosition();
    }
  };
  bind(legL_, "LegL");
  bind(legR_, "LegR");
  bind(armL_, "ArmL");
  bind(armR_, "ArmR");
  bind(body_, "Body");
  bound_ = true;
}

void Animator::LateUpdate() {
  auto lost = [](const Limb& l) { return l.bound && !l.transform; };
  // A limb that was never found does not count as lost, so a model without arms is not searched
  // again each frame.
  if (!bound_ || lost(legL_) || lost(legR_) || lost(armL_) || lost(armR_) || lost(body_)) Bind();
  float dt = Time::deltaTime() * speed;
  float move = std::clamp(GetFloat(kMovement), 0.0f, 1.0f);
  weight_ = Approach(weight_, move, dt * 8);
  carry_ = Approach(carry_, GetBool(kObjectsInHands) ? 1.0f : 0.0f, dt * 8);
  bool waving = !waveParameter.empty() && GetBool(waveParameter);
  wave_ = Approach(wave_, waving ? 1.0f : 0.0f, dt * 6);
  waveTime_ = waving ? waveTime_ + dt : 0;
  // The phase returns to zero once the weight has faded out fully, so a stopping walk eases down
  // from mid-stride.
  if (weight_ > 0)
    phase_ = std::fmod(phase_ + dt * walkCyclesPerSecond, 1.0f);
  else
    phase_ = 0;

  float s = std::sin(phase_ * 2 * float(M_PI));
  float legSwing = swingDegrees * weight_ * s;
  // Arms swing against the legs, less so when they hold the stack.
  float armSwing = -legSwing * (1 - carry_) * 0.8f;
  float armRaise = -carryDegrees * carry_;  // negative x tilts the arm's far end forward

  auto pose = [](Limb& limb, const glm::quat& q) {
    if (limb.transform) limb.transform->SetLocalRotation(limb.rest * q);
  };
  pose(legL_, AboutX(legSwing));
  pose(legR_, AboutX(-legSwing));
  pose(armL_, AboutX(armRaise + armSwing));
  float waveAngle = wave_ * (150 + 25 * std::sin(waveTime_ * 12));
  // As the wave fades in it takes over from swing and carry. At full weight the arm turns between
  // 125 and 175 degrees about z.
  pose(armR_, AboutX((armRaise - armSwing) * (1 - wave_)) * AboutZ(waveAngle));
  if (body_.transform)
    body_.transform->SetLocalPosition(body_.restPosition +
                                      glm::vec3(0, bobHeight * weight_ * std::abs(s), 0));
}

}  // namespace engine
