#include <gtest/gtest.h>

#include "engine/render/Light.h"
#include "engine/scene/World.h"

using namespace engine;

// The renderer lights the scene with the first enabled light in hierarchy order: lights
// that are switched off, or under an inactive object, are passed over.
TEST(LightMain, IsTheFirstEnabledLightInHierarchyOrder) {
  World world;
  EXPECT_EQ(Light::Main(&world), nullptr);

  GameObject* off = world.CreateObject("Off");
  off->AddComponent<Light>()->SetEnabled(false);
  GameObject* hidden = world.CreateObject("Hidden");
  GameObject* hiddenChild = world.CreateObject("HiddenChild", hidden->transform());
  hiddenChild->AddComponent<Light>();
  hidden->SetActive(false);
  GameObject* group = world.CreateObject("Group");
  GameObject* nested = world.CreateObject("Nested", group->transform());
  Light* first = nested->AddComponent<Light>();
  world.CreateObject("Later")->AddComponent<Light>();
  EXPECT_EQ(Light::Main(&world), first);

  hidden->SetActive(true);
  EXPECT_EQ(Light::Main(&world), hiddenChild->GetComponent<Light>());
  first->SetEnabled(false);
  hiddenChild->GetComponent<Light>()->SetEnabled(false);
  EXPECT_EQ(Light::Main(&world), world.roots().back()->gameObject()->GetComponent<Light>());
}
