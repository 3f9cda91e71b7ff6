#include <gtest/gtest.h>

#include "engine/base/Event.h"
#include "engine/scene/World.h"

namespace {
struct Listener : engine::Component {
  std::vector<int> seen;
  engine::Event<int>* source = nullptr;
  void OnValue(int v) { seen.push_back(v); }
  void OnceOnly(int v) {
    seen.push_back(v);
    source->Remove(this, &Listener::OnceOnly);
  }
};
}  // namespace

TEST(Event, RemovesByObjectAndMethodAndRaisesOverSnapshot) {
  engine::World world;
  auto* a = world.CreateObject("a")->AddComponent<Listener>();
  auto* b = world.CreateObject("b")->AddComponent<Listener>();
  engine::Event<int> e;
  e.Invoke(1);  // no subscribers: nothing happens
  e.Add(a, &Listener::OnValue);
  b->source = &e;
  e.Add(b, &Listener::OnceOnly);
  std::vector<int> order;
  int token = e.Add([&](int v) { order.push_back(v); });
  e.Invoke(2);
  e.Invoke(3);
  EXPECT_EQ(a->seen, (std::vector<int>{2, 3}));
  EXPECT_EQ(b->seen, (std::vector<int>{2})) << "a handler may unsubscribe itself";
  e.Remove(a, &Listener::OnceOnly);  // not subscribed with that method: nothing removed
  e.Invoke(4);
  EXPECT_EQ(a->seen.size(), 3u);
  e.Remove(a, &Listener::OnValue);
  e.Remove(token);
  e.Invoke(5);
  EXPECT_EQ(a->seen.size(), 3u);
  EXPECT_EQ(order, (std::vector<int>{2, 3, 4}));
}

TEST(Event, SkipsSubscribersThatWereDestroyed) {
  engine::World world;
  auto* g = world.CreateObject("g");
  auto* l = g->AddComponent<Listener>();
  engine::Event<int> e;
  e.Add(l, &Listener::OnValue);
  world.DestroyImmediate(g);
  e.Invoke(1);  // must not touch the dead listener
  SUCCEED();
}
