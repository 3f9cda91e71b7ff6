#include <gtest/gtest.h>

#include "engine/render/CameraFollow.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

using namespace engine;

// Starts on the target, trails it while it walks, settles at the offset, never turns.
TEST(CameraFollow, StartsOnTargetTrailsWhileWalkingAndKeepsItsRotation) {
  World world;
  GameObject* player = world.CreateObject("Player");
  GameObject* cam = world.CreateObject("Camera");
  cam->transform()->SetLocalEulerAngles({50, 0, 0});
  const glm::quat rotation = cam->transform()->rotation();
  auto* follow = cam->AddComponent<CameraFollow>();
  follow->target = player->transform();
  follow->offset = {0, 10, -8};
  follow->smoothing = 5;

  world.Step(1.0f / 60);
  EXPECT_NEAR(glm::distance(cam->transform()->position(), glm::vec3(0, 10, -8)), 0, 1e-4f);

  player->transform()->SetPosition({4, 0, 0});
  world.Step(1.0f / 60);
  const float x = cam->transform()->position().x;
  EXPECT_GT(x, 0);  // moved toward the player...
  EXPECT_LT(x, 4);  // ...but smoothly
  world.Step(3);
  EXPECT_NEAR(glm::distance(cam->transform()->position(), glm::vec3(4, 10, -8)), 0, 1e-2f);
  EXPECT_NEAR(std::abs(glm::dot(cam->transform()->rotation(), rotation)), 1, 1e-5f);

  // A teleport far away is a cut, not a sweep through the shop.
  player->transform()->SetPosition({100, 0, 0});
  world.Step(1.0f / 60);
  EXPECT_NEAR(cam->transform()->position().x, 100, 1e-3f);
}
