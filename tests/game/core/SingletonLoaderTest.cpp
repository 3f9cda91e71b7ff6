/*
 * Covers the lookup and events of EventsHolder, the numeric values of ObjectType, and the delayed
 * scene load of MainLoader. The lookup tests add, deactivate and destroy instances in a world and
 * ask for the instance after each change. The loader tests replace the scene loader with a
 * recorder, then step time and compare what was asked for and when.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/EventsHolder.h"
#include "game/core/MainLoader.h"
#include "game/core/ObjectType.h"
#include "tests/game/GameWorld.h"

namespace {

using SingletonTest = test::GameWorld;

TEST_F(SingletonTest, FindsTheFirstActiveInstanceAndKeepsIt) {
  EXPECT_EQ(EventsHolder::Instance(), nullptr);  // none yet: nothing, and no instance made
  auto* inactive = Object("Hidden");
  inactive->AddComponent<EventsHolder>();
  inactive->SetActive(false);
  EXPECT_EQ(EventsHolder::Instance(), nullptr);

  auto* first = Object("Events")->AddComponent<EventsHolder>();
  EXPECT_EQ(EventsHolder::Instance(), first);  // the empty result was not cached
  // A later instance must not displace the one already found.
  auto* second = Object("More")->AddComponent<EventsHolder>();
  (void)second;
  EXPECT_EQ(EventsHolder::Instance(), first);
}

TEST_F(SingletonTest, ADestroyedInstanceIsLookedUpAgain) {
  auto* first = Object("Events")->AddComponent<EventsHolder>();
  ASSERT_EQ(EventsHolder::Instance(), first);
  // Added while the first is alive, so after the destruction the lookup has to drop the instance
  // it kept and find this one.
  auto* second = Object("Next scene")->AddComponent<EventsHolder>();
  world.DestroyImmediate(first->gameObject());
  EXPECT_EQ(EventsHolder::Instance(), second);
  world.DestroyImmediate(second->gameObject());
  EXPECT_EQ(EventsHolder::Instance(), nullptr);
}

TEST_F(SingletonTest, EventsHolderEventsReachTheirListenersOnly) {
  auto* events = Object("Events")->AddComponent<EventsHolder>();
  std::vector<std::string> heard;
  events->WinEvent.AddListener([&](const engine::EventArg&) { heard.push_back("win"); });
  // AddListener returns the handle that RemoveListener needs to take out this one listener.
  const int lose =
      events->LoseEvent.AddListener([&](const engine::EventArg&) { heard.push_back("lose"); });
  events->DieEvent.Invoke();  // no subscriber: nothing happens
  events->LoseEvent.RemoveListener(lose);
  events->LoseEvent.Invoke();
  events->WinEvent.Invoke();
  EXPECT_EQ(heard, std::vector<std::string>{"win"});
}

// A value inserted in the middle of the enum would shift those after it and fail here.
TEST(ObjectTypeTest, NumbersAreFixed) {
  using Utils::ObjectType;
  const std::pair<ObjectType, int> table[] = {
      {ObjectType::Rose, 0},       {ObjectType::Chamomile, 1}, {ObjectType::Honey, 2},
      {ObjectType::Tulip, 3},      {ObjectType::Cotton, 4},    {ObjectType::Teddy, 5},
      {ObjectType::CocoaBeans, 6}, {ObjectType::Chocolate, 7}, {ObjectType::Perfume, 8},
      {ObjectType::Lavender, 9}};
  for (auto [type, value] : table) EXPECT_EQ(static_cast<int32_t>(type), value);
}

class MainLoaderTest : public test::GameWorld {
 protected:
  MainLoaderTest() {
    // Records the request with its game time and reports success without building a scene.
    world.SetSceneLoader([this](engine::World& w, const std::string& name, std::string&) {
      loads.push_back({name, w.time().time});
      return true;
    });
  }
  struct Load {
    std::string name;
    double at;
  };
  std::vector<Load> loads;
};

TEST_F(MainLoaderTest, RaisesItsEventThenLoadsTheSceneAfterTheDelay) {
  auto* loader = Object("Loader")->AddComponent<MainLoader>();
  loader->sceneToLoad = "Main";
  loader->delayToLoadScene = 0.5f;
  // Stays at -1 if the event is not raised, which the check after the first frame would catch.
  double raisedAt = -1;
  loader->InitializeEvent.AddListener([&](const engine::EventArg&) {
    EXPECT_TRUE(loads.empty());
    raisedAt = world.time().time;
  });
  Frame();
  EXPECT_GT(raisedAt, 0);
  // 0.4 s falls short of the 0.5 s delay; the next 0.2 s passes it.
  world.Step(0.4f);
  EXPECT_TRUE(loads.empty());
  world.Step(0.2f);
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_EQ(loads[0].name, "Main");
  // The delay is counted from the event, not from the creation of the loader; the small margin
  // absorbs rounding.
  EXPECT_GE(loads[0].at - raisedAt, 0.5 - 1e-4);
}

TEST_F(MainLoaderTest, DefaultDelayIsATenthOfASecondOfGameTime) {
  auto* loader = Object("Loader")->AddComponent<MainLoader>();
  loader->sceneToLoad = "Main";
  world.time().timeScale = 0;  // game time stands still: the load waits
  // Five times the default delay in steps, yet no load, because game time does not advance at
  // scale 0.
  world.Step(0.5f);
  EXPECT_TRUE(loads.empty());
  world.time().timeScale = 1;
  world.Step(0.2f);
  EXPECT_EQ(loads.size(), 1u);
}

}  // namespace
