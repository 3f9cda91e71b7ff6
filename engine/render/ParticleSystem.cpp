/*
 * Simulates particles on the CPU in world space, so those already out don't follow the object when
 * it moves. Play fires a burst and opens emission; each Update then passes the frame time to
 * Simulate, which ages, moves and removes particles before it emits new ones. A one-shot system
 * ends emission first and stays playing until its last particle has died.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Random.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/ComponentType.h"
#include "engine/scene/GameObject.h"
#include "engine/serialize/Archive.h"
#include "engine/serialize/AuthoredEvent.h"
#include "engine/time/Time.h"

namespace engine {

MEADOW_COMPONENT(ParticleSystem);
MEADOW_METHOD(ParticleSystem, Play);
MEADOW_METHOD(ParticleSystem, Stop);

void ParticleSystem::Serialize(Archive& a) {
  a("rate", rate)("lifetime", lifetime)("speed", speed)("size", size)(
      "spreadDegrees", spreadDegrees)("gravity", gravity)("burstCount", burstCount)("loop", loop)(
      "duration", duration)("playOnAwake", playOnAwake)("maxParticles", maxParticles)(
      "startColor", startColor)("endColor", endColor);
}

void ParticleSystem::OnEnable() {
  world().System<RenderSystem>().Register(this);
}

void ParticleSystem::OnDisable() {
  if (auto* rs = world().FindSystem<RenderSystem>()) rs->Unregister(this);
}

void ParticleSystem::Start() {
  if (playOnAwake && !playing_) Play();
}

void ParticleSystem::Play() {
  playing_ = emitting_ = true;
  emitTime_ = 0;
  accumulator_ = 0;
  Emit(burstCount);
}

void ParticleSystem::Stop() {
  // Live particles stay and keep moving until their lifetime runs out.
  playing_ = emitting_ = false;
}

void ParticleSystem::Update() {
  Simulate(Time::deltaTime());
}

void ParticleSystem::Emit(int count) {
  count = std::min(count, maxParticles - int(particles_.size()));
  // Letting in only positive lifetimes also keeps ColorAt from dividing by zero.
  if (count <= 0 || lifetime <= 0) return;
  Transform* t = transform();
  glm::vec3 origin = t->position();
  glm::quat rotation = t->rotation();
  float spread = glm::radians(std::clamp(spreadDegrees, 0.0f, 180.0f));
  for (int i = 0; i < count; ++i) {
    // Uniform over the spherical cap of the cone around +y.
    float cosA = 1 - Random::Value() * (1 - std::cos(spread));
    // Rounding could take the difference just below zero, where sqrt gives NaN.
    float sinA = std::sqrt(std::max(0.0f, 1 - cosA * cosA));
    float turn = Random::Range(0.0f, 2 * float(M_PI));
    glm::vec3 dir = rotation * glm::vec3(sinA * std::cos(turn), cosA, sinA * std::sin(turn));
    particles_.push_back({origin, dir * speed, 0, lifetime, size});
  }
}

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0) return;
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity.y -= gravity * dt;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  if (emitting_) {
    float span = dt;
    if (!loop) {
      // The last step counts only the time left: with duration 1, emitTime_ 0.95 and dt 0.1, span
      // is 0.05.
      span = std::min(dt, std::max(0.0f, duration - emitTime_));
      emitTime_ += dt;
      if (emitTime_ >= duration) emitting_ = false;
    }
    accumulator_ += rate * span;
    int whole = int(accumulator_);
    // The fraction carries over: at rate 10, steps of 0.016 add 0.16 each, so the seventh reaches
    // 1.12, emits one and keeps 0.12.
    accumulator_ -= float(whole);
    Emit(whole);
  }
  if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

Color ParticleSystem::ColorAt(const Particle& p) const {
  return Lerp(startColor, endColor, std::clamp(p.age / p.lifetime, 0.0f, 1.0f));
}

}  // namespace engine
