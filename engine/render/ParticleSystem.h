#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/base/Color.h"
#include "engine/scene/Component.h"

namespace engine {

// Soft camera-facing particles simulated on the CPU every frame (headless too). Play starts
// emitting (with an optional burst); a non-looping system emits for `duration` seconds.
// Stop ends emission at once; live particles fade out over their remaining life.
class ParticleSystem : public Component {
 public:
  struct Particle {
    glm::vec3 position, velocity;
    float age, lifetime, size;
  };

  float rate = 10;           // particles per second while emitting
  float lifetime = 1;        // seconds
  float speed = 1;           // world units per second
  float size = 0.2f;         // world units
  float spreadDegrees = 25;  // cone around the object's up axis
  float gravity = 0;         // downward acceleration
  int burstCount = 0;        // emitted at once on Play
  bool loop = true;
  float duration = 1;  // emitting time of one non-looping play
  bool playOnAwake = false;
  int maxParticles = 500;
  Color startColor = Color::White();
  Color endColor{1, 1, 1, 0};

  void Play();
  void Stop();
  void Clear() { particles_.clear(); }
  // Playing until stopped, or until a non-looping play has emitted and its particles died.
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return emitting_; }
  int particleCount() const { return int(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  Color ColorAt(const Particle& p) const;

  // Advances the simulation by dt seconds (Update calls it with the frame's step).
  void Simulate(float dt);

  void Serialize(Archive& a) override;
  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Emit(int count);

  std::vector<Particle> particles_;
  bool playing_ = false, emitting_ = false;
  float emitTime_ = 0, accumulator_ = 0;
};

}  // namespace engine
