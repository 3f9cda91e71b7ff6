#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace {
struct Leaving : engine::Component {
  std::vector<std::string>* heard = nullptr;
  engine::GameObject* victim = nullptr;
  void OnApplicationPause(bool paused) override {
    heard->push_back(gameObject()->name() + (paused ? ".pause" : ".resume"));
    if (victim) world().DestroyImmediate(victim);
  }
  void OnApplicationQuit() override { heard->push_back(gameObject()->name() + ".quit"); }
};
}  // namespace

// Pause and quit reach every component that woke, whether its object or an ancestor is
// inactive now or it is disabled; one destroyed by an earlier hook is not called.
TEST(ApplicationBroadcast, ReachesInactiveObjectsAndSurvivesDestroys) {
  engine::World world;
  std::vector<std::string> heard;
  auto add = [&](const char* name, engine::GameObject* parent = nullptr) {
    auto* g = world.CreateObject(name, parent ? parent->transform() : nullptr);
    g->AddComponent<Leaving>()->heard = &heard;
    return g;
  };
  auto* active = add("active");
  auto* off = add("off");
  add("child", off);
  auto* disabled = add("disabled");
  auto* dying = add("dying");
  auto* never = world.CreateObject("never");
  never->SetActive(false);
  never->AddComponent<Leaving>()->heard = &heard;  // never woke: nothing to save
  off->SetActive(false);
  disabled->GetComponent<Leaving>()->SetEnabled(false);
  active->GetComponent<Leaving>()->victim = dying;

  world.BroadcastPause(true);
  EXPECT_EQ(heard, (std::vector<std::string>{"active.pause", "off.pause", "child.pause",
                                             "disabled.pause"}));
  heard.clear();
  active->GetComponent<Leaving>()->victim = nullptr;
  world.BroadcastQuit();
  EXPECT_EQ(heard, (std::vector<std::string>{"active.quit", "off.quit", "child.quit",
                                             "disabled.quit"}));
}
