/*
 * Follows one object carrying four kinds of drawable or light component through hiding, disabling
 * and destruction, and compares the render system's lists after each change. The lists are read
 * through one reference held throughout, so they must be kept up to date as the state changes.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/WorldLabel.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

template <class T>
bool Listed(const std::vector<T*>& list, const T* item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// The renderer draws from its registered lists: exactly what is active and enabled, and
// nothing that was destroyed (a stale entry would be drawn from freed memory).
TEST(RenderLists, HoldWhatIsActiveAndEnabledAndNothingDestroyed) {
  World world;
  GameObject* parent = world.CreateObject("Stall");
  GameObject* o = world.CreateObject("Sign", parent->transform());
  auto* mesh = o->AddComponent<MeshRenderer>();
  auto* label = o->AddComponent<WorldLabel>();
  auto* particles = o->AddComponent<ParticleSystem>();
  auto* light = o->AddComponent<Light>();
  const RenderSystem& rs = world.System<RenderSystem>();
  auto all = [&](bool expected) {
    EXPECT_EQ(Listed(rs.renderers(), mesh), expected);
    EXPECT_EQ(Listed(rs.labels(), label), expected);
    EXPECT_EQ(Listed(rs.particleSystems(), particles), expected);
    EXPECT_EQ(Listed(rs.lights(), light), expected);
  };
  all(true);
  // The parent is switched off, not the object itself, so the change has to reach components
  // further down the tree.
  parent->SetActive(false);
  all(false);
  parent->SetActive(true);
  all(true);
  mesh->SetEnabled(false);
  EXPECT_FALSE(Listed(rs.renderers(), mesh));
  EXPECT_TRUE(Listed(rs.labels(), label));
  mesh->SetEnabled(true);
  // Counted rather than just found: a second entry after switching back on would draw the mesh
  // twice.
  EXPECT_EQ(std::count(rs.renderers().begin(), rs.renderers().end(), mesh), 1);

  world.Destroy(parent);
  // Destroy takes effect at the end of a frame, so one has to run before the lists are checked.
  world.Frame(1.0f / 60);
  EXPECT_TRUE(rs.renderers().empty());
  EXPECT_TRUE(rs.labels().empty());
  EXPECT_TRUE(rs.particleSystems().empty());
  EXPECT_TRUE(rs.lights().empty());
  EXPECT_EQ(Light::Main(&world), nullptr);
}

}  // namespace
