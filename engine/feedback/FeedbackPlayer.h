#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/feedback/FeedbackStep.h"
#include "engine/scene/Component.h"

namespace engine {

class Renderer;
class Transform;

// Plays an authored sequence of timed effect steps: scale punches and colour flashes it
// animates itself, particles, sounds, haptics and method calls it fires at their delay.
// Stopping (or playing again) puts every touched scale and colour back as it was at Play.
class FeedbackPlayer : public Component {
 public:
  std::vector<FeedbackStep> steps;
  // Run on real time, unaffected by the time scale (menus shown while the game is paused).
  bool realtime = false;
  bool playOnEnable = false;

  void Play();
  void Stop();
  bool isPlaying() const { return playing_; }
  // Seconds from the first step's start to the last step's end.
  float TotalDuration() const;

  void Serialize(Archive& a) override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  struct Run {
    bool started = false;
    bool finished = false;
    Ref<Transform> transform;
    glm::vec3 baseScale{1};
    Ref<Renderer> renderer;
    int property = 0;  // the step's colour property, by id
    Color baseColor;
  };

  void Evaluate();
  void Begin(size_t i);
  void Animate(size_t i, float u);
  void Restore(size_t i);

  std::vector<Run> runs_;
  bool playing_ = false;
  float elapsed_ = 0;
  int64_t playFrame_ = -1;
  uint32_t generation_ = 0;  // bumped by Play and Stop
};

}  // namespace engine
