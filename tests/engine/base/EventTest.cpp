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

namespace {
struct Base : engine::Component {
  std::vector<int> seen;
  void OnBase(int v) { seen.push_back(v); }
  virtual void OnVirtual(int v) { seen.push_back(v); }
};
struct Derived : Base {
  int constCalls = 0;
  void OnVirtual(int v) override { seen.push_back(-v); }
  void Peek(int) const { ++const_cast<Derived*>(this)->constCalls; }
};
}  // namespace

// A raise runs over the list as it stood when the raise began, whoever changes it.
TEST(Event, ChangesDuringARaiseTakeEffectFromTheNextRaise) {
  engine::Event<int> e;
  std::vector<std::string> heard;
  int later = 0;
  bool first = true;
  e.Add([&](int) {
    heard.push_back("first");
    if (!first) return;
    first = false;
    e.Remove(later);
    e.Add([&](int) { heard.push_back("added"); });
  });
  later = e.Add([&](int) { heard.push_back("later"); });
  e.Invoke(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"first", "later"}));
  heard.clear();
  e.Invoke(2);
  EXPECT_EQ(heard, (std::vector<std::string>{"first", "added"}));
  heard.clear();
  e.Clear();
  e.Invoke(3);
  EXPECT_TRUE(heard.empty());
}

// Callbacks tied to an object (member functions, or lambdas given an owner) die with it,
// and are dropped rather than kept as dead weight; one destroyed during a raise is skipped.
TEST(Event, CallbacksTiedToAnObjectDieWithIt) {
  engine::World world;
  auto* owner = world.CreateObject("owner");
  auto* listener = world.CreateObject("listener")->AddComponent<Listener>();
  engine::Event<int> e;
  int owned = 0, free = 0;
  e.Add([&](int) {
    if (++free == 2) world.DestroyImmediate(listener->gameObject());
  });
  e.Add(owner, [&](int) { ++owned; });
  e.Add(listener, &Listener::OnValue);
  e.Invoke(1);
  EXPECT_EQ(owned, 1);
  EXPECT_EQ(listener->seen, (std::vector<int>{1}));
  e.Invoke(2);  // the listener dies in the first callback: never called with 2
  EXPECT_EQ(e.Count(), 2u);
  world.DestroyImmediate(owner);
  EXPECT_EQ(e.Count(), 1u);
  e.Invoke(3);
  EXPECT_EQ(owned, 2);
  EXPECT_EQ(free, 3);
}

TEST(Event, BaseAndConstMethodsSubscribeThroughADerivedPointer) {
  engine::World world;
  auto* d = world.CreateObject("d")->AddComponent<Derived>();
  Base* asBase = d;
  engine::Event<int> e;
  e.Add(d, &Base::OnBase);
  e.Add(d, &Base::OnVirtual);  // dispatches to the override
  e.Add(static_cast<const Derived*>(d), &Derived::Peek);
  e.Invoke(4);
  EXPECT_EQ(d->seen, (std::vector<int>{4, -4}));
  EXPECT_EQ(d->constCalls, 1);
  e.Remove(asBase, &Base::OnBase);  // the same pair, named through the base
  e.Remove(d, &Derived::Peek);
  e.Invoke(5);
  EXPECT_EQ(d->seen, (std::vector<int>{4, -4, -5}));
  EXPECT_EQ(d->constCalls, 1);
  EXPECT_EQ(e.Count(), 1u);
}
