#pragma once

#include <glm/glm.hpp>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/serialize/AuthoredEvent.h"

// Pulses an object's scale: grow to endValue, hold, shrink back; looping while animate.
class ScaleAnimation : public engine::Component {
 public:
  engine::AuthoredEvent beginEvent;
  engine::AuthoredEvent endEvent;
  bool animate = true;
  bool animateOnStart = false;
  float withDelay = 0;
  float AnimationSpeed = 0;
  glm::vec3 endValue{1};
  bool reverceScale = true;
  glm::vec3 initialScaleToSet{0};

  bool Animate() const { return animate; }
  // Setting true starts a new loop (a running one keeps running); false lets the running
  // loop finish its cycle.
  void SetAnimate(bool value);
  void PlayOnce(bool reverce);
  void PlayOnceWithSet();
  void TestAnimation() { PlayOnce(false); }
  void BeginEvent() { beginEvent.Invoke(); }
  void EndEvent() { endEvent.Invoke(); }

  void Start() override;
  void Serialize(engine::Archive& a) override;

 private:
  engine::Routine Loop();
  engine::Routine Once(bool reverce);

  glm::vec3 origiginalValue{1};
};
