/*
 * Runs timed fades to endColor and back to startColor, once or repeatedly.
 */
#pragma once

#include "engine/base/Color.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/ui/Image.h"

// Pulses an image's colour between startColor and endColor while animate.
class ColorAnimation : public engine::Component {
 public:
  bool animateOnStart = false;
  // Seconds per one-way fade, so larger is slower: at 1 a full cycle takes two seconds.
  float AnimationSpeed = 1;
  engine::Color startColor = engine::Color::White();
  engine::Color endColor = engine::Color::White();
  // The loop tests this between cycles, so switching it off lets the current cycle finish.
  bool animate = true;

  bool Animate() const { return animate; }
  void SetAnimate(bool value);
  void PlayOnce();

  void Start() override;
  void Serialize(engine::Archive& a) override;

 private:
  engine::Routine Loop();
  engine::Routine Cycle();
  void FadeTo(const engine::Color& c);

  engine::Ref<engine::Image> _image;
};
