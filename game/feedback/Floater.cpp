#include "game/feedback/Floater.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

MEADOW_COMPONENT(Floater);

void Floater::Start() {
  tempPos = transform()->localPosition()[static_cast<int>(direction)];
}

void Floater::Update() {
  if (!Animate) return;
  if (rotate) {
    const glm::quat spin = glm::angleAxis(
        glm::radians(engine::Time::deltaTime() * degreesPerSecond), glm::vec3(0, 1, 0));
    transform()->SetRotation(spin * transform()->rotation());
  }
  glm::vec3 p = transform()->localPosition();
  const auto t = static_cast<float>(world().time().fixedTime);
  p[static_cast<int>(direction)] = tempPos + amplitude * std::sin(t * glm::pi<float>() * frequency);
  transform()->SetLocalPosition(p);
}

void Floater::Serialize(engine::Archive& a) {
  a("amplitude", amplitude)("frequency", frequency)("direction", direction)("rotate", rotate)(
      "degreesPerSecond", degreesPerSecond)("Animate", Animate);
}
