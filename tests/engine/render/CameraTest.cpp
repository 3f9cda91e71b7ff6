#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {
class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override { Screen::SetSize(540, 960); }
  void TearDown() override { Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight); }

  Camera* MakeCamera(glm::vec3 position, glm::vec3 euler, const char* name = "Camera") {
    GameObject* o = world.CreateObject(name);
    o->transform()->SetPosition(position);
    o->transform()->SetEulerAngles(euler);
    return o->AddComponent<Camera>();
  }
  World world;
};

void ExpectNear(glm::vec3 a, glm::vec3 b, float eps) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST_F(CameraTest, KnownPointsLandWhereExpectedWithBottomLeftOrigin) {
  Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
  // Straight ahead: the centre, at its distance.
  ExpectNear(cam->WorldToScreenPoint({0, 0, 10}), {270, 480, 10}, 1e-3f);
  // Up is up the screen (y grows from the bottom), right is right.
  glm::vec3 up = cam->WorldToScreenPoint({0, 1, 10});
  glm::vec3 right = cam->WorldToScreenPoint({1, 0, 10});
  EXPECT_GT(up.y, 480);
  EXPECT_NEAR(up.x, 270, 1e-3f);
  EXPECT_GT(right.x, 270);
  // The top edge of a 60-degree vertical view at distance d is d*tan(30) up.
  float edge = 10 * std::tan(glm::radians(30.0f));
  EXPECT_NEAR(cam->WorldToScreenPoint({0, edge, 10}).y, 960, 0.05f);
  EXPECT_NEAR(cam->WorldToScreenPoint({0, -edge, 10}).y, 0, 0.05f);
  // Behind the camera: negative depth.
  EXPECT_LT(cam->WorldToScreenPoint({0, 0, -5}).z, 0);
}

TEST_F(CameraTest, ScreenPointsRoundTripThroughTheWorld) {
  Camera* cam = MakeCamera({1, 9, -7}, {50, 20, 0});
  for (glm::vec3 p : {glm::vec3(0, 0, 0), glm::vec3(-3, 1, 4), glm::vec3(2.5f, 0.5f, -1)}) {
    glm::vec3 s = cam->WorldToScreenPoint(p);
    ExpectNear(cam->ScreenToWorldPoint(s), p, 1e-3f);
    // The ray through the point's pixel passes through the point.
    Ray ray = cam->ScreenToWorldRay(glm::vec2(s));
    glm::vec3 toP = p - ray.origin;
    float along = glm::dot(toP, ray.direction);
    ExpectNear(ray.GetPoint(along), p, 1e-3f);
  }
}

TEST_F(CameraTest, ProjectionFollowsTheScreenSize) {
  Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
  Screen::SetSize(1000, 500);
  ExpectNear(cam->WorldToScreenPoint({0, 0, 3}), {500, 250, 3}, 1e-3f);
  Screen::SetSize(0, 0);  // a minimised window keeps the last size
  EXPECT_EQ(Screen::width(), 1000);
}

TEST_F(CameraTest, MainPrefersAnEnabledCameraFlaggedMain) {
  Camera* first = MakeCamera({0, 0, 0}, {0, 0, 0}, "First");
  Camera* flagged = MakeCamera({0, 0, 0}, {0, 0, 0}, "Flagged");
  EXPECT_EQ(Camera::Main(), first);
  flagged->main = true;
  EXPECT_EQ(Camera::Main(), flagged);
  flagged->SetEnabled(false);
  EXPECT_EQ(Camera::Main(), first);
  first->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::Main(), nullptr);
  // Another world's cameras are not this world's main camera.
  World other;
  EXPECT_EQ(Camera::Main(&world), nullptr);
}
