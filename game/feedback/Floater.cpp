/*
 * Offsets one local coordinate by a sine wave around the value it had at Start, leaving the other
 * two as they are.
 */
#include "game/feedback/Floater.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

MEADOW_COMPONENT(Floater);

void Floater::Start() {
  // Update overwrites this coordinate, so the centre is captured once; later moves along this axis
  // are lost while animating.
  tempPos = transform()->localPosition()[static_cast<int>(direction)];
}

void Floater::Update() {
  if (!Animate) return;
  if (rotate) {
    const glm::quat spin = glm::angleAxis(
        glm::radians(engine::Time::deltaTime() * degreesPerSecond), glm::vec3(0, 1, 0));
    // Multiplying on the left turns about the world's vertical, even for a tilted object.
    transform()->SetRotation(spin * transform()->rotation());
  }
  glm::vec3 p = transform()->localPosition();
  // The phase in double: a float time is too coarse for a smooth bob after hours of play.
  const double phase = world().time().fixedTime * glm::pi<double>() * frequency;
  // At frequency 1 the peak comes at 0.5 seconds and a full bob takes 2.
  p[static_cast<int>(direction)] = tempPos + amplitude * static_cast<float>(std::sin(phase));
  transform()->SetLocalPosition(p);
}

void Floater::Serialize(engine::Archive& a) {
  a("amplitude", amplitude)("frequency", frequency)("direction", direction)("rotate", rotate)(
      "degreesPerSecond", degreesPerSecond)("Animate", Animate);
}
