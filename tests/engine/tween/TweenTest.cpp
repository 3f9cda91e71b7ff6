/*
 * Steps a real world in 0.1 s frames and checks what tweens write to transforms, renderers and
 * plain variables. A typical test builds a tween through Tweens, keeps the returned handle,
 * advances the world with Run, then compares the value and IsActive. Values move when a frame is
 * stepped or when a tween is told to complete, so the order of creating, running and checking
 * matters. The fixture gives each test a fresh world and box, so no tween carries over from one
 * test to the next. Callbacks count into locals captured by reference, which therefore have to
 * outlive the last Run.
 */
#include <gtest/gtest.h>

#include "engine/render/Renderer.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"

using namespace engine;

namespace {

class Tweening : public ::testing::Test {
 protected:
  World world;
  // Built from world by its initialiser, so it must stay declared after it.
  Transform* box = world.CreateObject("box")->transform();
  // 0.1 s frames keep the arithmetic readable.
  void Run(float seconds) { world.Step(seconds, 0.1f); }
};

struct EaseCase {
  Ease ease;
  float atHalf;
};

TEST(Ease, CurvesStartAtZeroEndAtOneAndPassTheirMidpoint) {
  // OutBack and OutElastic are already above 1 half way, so an eased value may overshoot its
  // target. OutBack, for example, gives 1 - 2.70158 * 0.125 + 1.70158 * 0.25 = 1.0876975.
  const EaseCase cases[] = {
      {Ease::Linear, 0.5f},         {Ease::InQuad, 0.25f},         {Ease::OutQuad, 0.75f},
      {Ease::InOutQuad, 0.5f},      {Ease::InCubic, 0.125f},       {Ease::OutCubic, 0.875f},
      {Ease::InOutCubic, 0.5f},     {Ease::InOutSine, 0.5f},       {Ease::OutBack, 1.0876975f},
      {Ease::OutBounce, 0.765625f}, {Ease::OutElastic, 1.015625f},
  };
  for (const EaseCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ease));
    // Both ends are compared exactly, because a tween has to start and land on its precise values;
    // only the midpoint gets a tolerance.
    EXPECT_EQ(EvaluateEase(c.ease, 0), 0);
    EXPECT_EQ(EvaluateEase(c.ease, 1), 1);
    EXPECT_NEAR(EvaluateEase(c.ease, 0.5f), c.atHalf, 1e-4);
  }
}

TEST_F(Tweening, MovesByTheDefaultEaseAndSnapsToTheEnd) {
  int completions = 0;
  glm::vec3 atCompletion{};
  // No SetEase here, so the default curve applies: 10 * (1 - 0.5 * 0.5) = 7.5 after half the time.
  Tween t = Tweens::Move(box, {10, 0, -4}, 1).OnComplete([&] {
    ++completions;
    // Copied inside the callback, since a check after Run could not tell whether the end value was
    // written before or after the completion.
    atCompletion = box->position();
  });
  EXPECT_EQ(box->position().x, 0) << "nothing moves before the first frame";
  Run(0.5f);
  EXPECT_NEAR(box->position().x, 7.5f, 1e-3) << "out-quad is at 0.75 half way";
  EXPECT_TRUE(t.IsActive());
  // Brings the total to 1.1 s, one frame past the end, so rounding in the summed frame times
  // cannot leave the tween unfinished.
  Run(0.6f);
  EXPECT_EQ(atCompletion, glm::vec3(10, 0, -4)) << "exact end before OnComplete";
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(t.IsActive());
}

// Starts a linear tween from its Update in the first frame.
class StartsTweenInUpdate : public Component {
 public:
  void Update() override {
    // The flag limits this to one tween; without it each frame would start another one from the
    // current position.
    if (!done) Tweens::LocalMove(transform(), {1, 0, 0}, 1).SetEase(Ease::Linear);
    done = true;
  }
  bool done = false;
};

TEST_F(Tweening, TweenStartedInAFrameTakesItsFirstStepNextFrame) {
  auto* c = world.CreateObject("c")->AddComponent<StartsTweenInUpdate>();
  world.Frame(0.1f);
  EXPECT_EQ(c->transform()->localPosition().x, 0);
  world.Frame(0.1f);
  // One counted step of 0.1 s towards x = 1 gives 0.1. Had the frame that created the tween
  // counted too, this would read 0.2.
  EXPECT_NEAR(c->transform()->localPosition().x, 0.1f, 1e-5);
}

TEST_F(Tweening, RealtimeTweensRunWhileTimeIsFrozen) {
  Transform* other = world.CreateObject("other")->transform();
  Tween scaled = Tweens::Scale(box, glm::vec3(2), 0.5f);
  Tween real = Tweens::Scale(other, glm::vec3(2), 0.5f).SetRealtime();
  // Freezes scaled time for both tweens, but the one marked realtime advances on unscaled time and
  // ends within the second that follows.
  world.time().timeScale = 0;
  Run(1);
  EXPECT_EQ(box->localScale(), glm::vec3(1));
  EXPECT_TRUE(scaled.IsActive());
  EXPECT_EQ(other->localScale(), glm::vec3(2));
  EXPECT_FALSE(real.IsActive());
}

TEST_F(Tweening, DelayDefersTheStartValue) {
  Tweens::LocalMove(box, {10, 0, 0}, 1).SetDelay(0.5f).SetEase(Ease::Linear);
  Run(0.3f);
  box->SetLocalPosition({4, 0, 0});  // moved before the tween begins
  Run(0.7f);
  // One second has passed, 0.5 s of it delay, so the move is half done: from 4 to 10 that is 7. A
  // start value read at creation would give 5 instead.
  EXPECT_NEAR(box->localPosition().x, 4 + 6 * 0.5f, 1e-3);
}

struct LoopCase {
  const char* name;
  // Number of passes over the distance; -1 repeats without end.
  int loops;
  LoopType type;
  float at;        // seconds
  float expected;  // x at that time, moving 0 -> 10 linearly over 1 s a loop
  bool active;
};

TEST_F(Tweening, LoopsRestartOrPlayBack) {
  // Yoyo runs each second pass backwards. At 1.3 s it is 0.3 into the way back, so x is 10 - 3 =
  // 7. At 10.2 s ten passes are complete, an even number, so it moves forwards again and x is 2.
  const LoopCase cases[] = {
      {"restart mid second loop", 2, LoopType::Restart, 1.5f, 5, true},
      {"restart ends at the end", 2, LoopType::Restart, 2.5f, 10, false},
      {"yoyo on its way back", 2, LoopType::Yoyo, 1.3f, 7, true},
      {"even yoyo ends at start", 2, LoopType::Yoyo, 2.5f, 0, false},
      {"odd yoyo ends at end", 3, LoopType::Yoyo, 3.5f, 10, false},
      {"endless yoyo", -1, LoopType::Yoyo, 10.2f, 2, true},
  };
  for (const LoopCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The tween starts from wherever the box is, so the last case's position has to be cleared
    // first.
    box->SetLocalPosition({0, 0, 0});
    Tween t = Tweens::LocalMove(box, {10, 0, 0}, 1).SetEase(Ease::Linear).SetLoops(c.loops, c.type);
    Run(c.at);
    EXPECT_NEAR(box->localPosition().x, c.expected, 1e-3);
    EXPECT_EQ(t.IsActive(), c.active);
    // Some cases are still running here, one of them endless, and would go on writing to the box
    // during the next case.
    t.Kill();
  }
}

TEST_F(Tweening, DiesSilentlyWithItsTarget) {
  int calls = 0;
  Tween move =
      Tweens::Move(box, {5, 0, 0}, 1).OnUpdate([&] { ++calls; }).OnComplete([&] { ++calls; });
  Tween value = Tweens::Value(box->gameObject(), 0, 1, 1, [&](float) { ++calls; });
  float ownerless = 0;
  // With no owner there is no object whose destruction could end this tween, unlike the two above.
  Tween free = Tweens::Value(nullptr, 0, 1, 1, [&](float v) { ownerless = v; });
  Run(0.3f);
  world.DestroyImmediate(box->gameObject());
  // Handles report the death at once, without another frame being stepped.
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(value.IsActive());
  // The callbacks did run during the first 0.3 s, so the count restarts to catch only calls made
  // after the destruction.
  calls = 0;
  Run(1);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(ownerless, 1) << "an ownerless tween keeps running";
  move.Kill(true);  // on a dead target: nothing at all
  EXPECT_EQ(calls, 0);
}

TEST_F(Tweening, KillStopsWhereItIsOrCompletes) {
  Transform* other = world.CreateObject("other")->transform();
  int done = 0;
  Tween a = Tweens::LocalMove(box, {10, 0, 0}, 1).SetEase(Ease::Linear).OnComplete([&] { ++done; });
  Tween b = Tweens::LocalMove(other, {10, 0, 0}, 1).OnComplete([&] { ++done; });
  Run(0.5f);
  // A plain Kill leaves the box where the last step put it, at 5, and skips OnComplete.
  a.Kill();
  EXPECT_NEAR(box->localPosition().x, 5, 1e-3);
  EXPECT_EQ(done, 0);
  // Passing true jumps to the end value and calls OnComplete before the tween goes, with no frame
  // in between.
  b.Kill(true);
  EXPECT_EQ(other->localPosition().x, 10);
  EXPECT_EQ(done, 1);
  b.Complete();  // already gone
  EXPECT_EQ(done, 1);
}

TEST_F(Tweening, KillByTargetReachesEveryTweenOfIt) {
  Transform* other = world.CreateObject("other")->transform();
  Tween move = Tweens::Move(box, {1, 0, 0}, 1);
  Tween scale = Tweens::ScaleY(box, 3, 1);
  Tween keep = Tweens::Move(other, {1, 0, 0}, 1);
  // Returns how many tweens it ended, here the move and the scale. Passing true also puts them at
  // their end values, which the next lines read without another Run.
  EXPECT_EQ(Tweens::Kill(box, true), 2);
  EXPECT_EQ(box->position().x, 1);
  EXPECT_EQ(box->localScale(), glm::vec3(1, 3, 1)) << "one axis only";
  EXPECT_FALSE(move.IsActive() || scale.IsActive());
  EXPECT_TRUE(keep.IsActive());
  // Null matches no tween, so it cannot serve as a way to kill everything.
  EXPECT_EQ(Tweens::Kill(nullptr), 0);
}

// Killing an object's tweens reaches those of its transform and renderers, not of its
// children.
TEST_F(Tweening, KillByObjectReachesItsTransformAndRenderers) {
  GameObject* object = box->gameObject();
  auto* r = object->AddComponent<Renderer>();
  Transform* child = world.CreateObject("child", box)->transform();
  Tween move = Tweens::Move(box, {1, 0, 0}, 1);
  Tween colour = Tweens::Color(r, Renderer::kRimColor, Color(1, 0, 0, 1), 1);
  Tween value = Tweens::Value(object, 0, 1, 1, [](float) {});
  Tween keep = Tweens::Move(child, {1, 0, 0}, 1);
  // The three are bound to different things: the transform, the renderer and the object itself.
  // The child's tween has its own transform as target and is left alone.
  EXPECT_EQ(Tweens::Kill(object), 3);
  EXPECT_FALSE(move.IsActive() || colour.IsActive() || value.IsActive());
  EXPECT_TRUE(keep.IsActive());
}

// A tween whose step destroys its own target ends silently: no completion on freed state.
TEST_F(Tweening, TargetDestroyedByItsOwnStepSkipsCompletion) {
  GameObject* owner = box->gameObject();
  GameObject* other = world.CreateObject("other");
  int completions = 0;
  Tweens::Value(owner, 0, 1, 0.2f, [&](float v) {
    // The value is exactly 1 only on the last step, so the owner dies inside the very step that
    // would otherwise go on to call OnComplete.
    if (v == 1) world.DestroyImmediate(owner);
  }).OnComplete([&] { ++completions; });
  Tweens::DelayedCall(other, 0.2f, [&] { world.DestroyImmediate(other); }).OnComplete([&] {
    ++completions;
  });
  Run(0.5f);
  // Shows that both callbacks really ran; otherwise zero completions would prove nothing.
  EXPECT_EQ(world.objectCount(), 0u);
  EXPECT_EQ(completions, 0);
}

TEST_F(Tweening, CompletionMayStartAndKillTweens) {
  Transform* other = world.CreateObject("other")->transform();
  Tween victim = Tweens::LocalMove(other, {10, 0, 0}, 5);
  Tween chained;
  // This callback runs while the system is stepping its tweens, so both the kill and the new tween
  // change the set of tweens in the middle of an update.
  Tweens::Scale(box, glm::vec3(2), 0.2f).OnComplete([&] {
    victim.Kill();
    chained = Tweens::Scale(box, glm::vec3(1), 0.2f);
  });
  Run(0.2f);
  EXPECT_FALSE(victim.IsActive());
  // Still exactly 2, because the chained tween takes no step in the frame that created it.
  EXPECT_EQ(box->localScale(), glm::vec3(2));
  Run(0.2f);
  EXPECT_EQ(box->localScale(), glm::vec3(1));
  EXPECT_FALSE(chained.IsActive());
  // Finished and killed tweens are dropped from the system as well as marked inactive.
  EXPECT_EQ(world.System<TweenSystem>().activeCount(), 0u);
}

TEST_F(Tweening, DelayedCallRunsOnceAfterItsDelay) {
  int calls = 0;
  Tweens::DelayedCall(box, 0.3f, [&] { ++calls; }).SetRealtime();
  // Scaled time stands still from here on, so the call can only come from realtime: not yet at 0.2
  // s, done by 0.4 s.
  world.time().timeScale = 0;
  Run(0.2f);
  EXPECT_EQ(calls, 0);
  Run(0.2f);
  EXPECT_EQ(calls, 1);
  Run(1);
  EXPECT_EQ(calls, 1);
}

TEST_F(Tweening, RotatesTheShortWayAndLooksAtAPoint) {
  box->SetEulerAngles({0, 350, 0});
  Tweens::Rotate(box, {0, 10, 0}, 1).SetEase(Ease::Linear);
  Run(0.5f);
  float y = box->eulerAngles().y;
  // From 350 to 10 the short way is 20 degrees through 0, so half way is near 0, where the long
  // way would be at 180. Rounding may give 359.99, which is folded to -0.01 before comparing.
  EXPECT_NEAR(y > 180 ? y - 360 : y, 0, 0.05f);
  Run(0.6f);
  EXPECT_NEAR(box->eulerAngles().y, 10, 1e-3);

  Transform* head = world.CreateObject("head")->transform();
  head->SetPosition({1, 0, 1});
  // From (1, 0, 1) the point lies straight along -z, so the expected forward is (0, 0, -1).
  Tweens::LookAt(head, {1, 0, -5}, 0.5f);
  Run(0.6f);
  EXPECT_NEAR(glm::distance(head->forward(), glm::vec3(0, 0, -1)), 0, 1e-4);
}

TEST_F(Tweening, ColoursAPropertyAndPunchReturnsToTheStartScale) {
  auto* r = box->gameObject()->AddComponent<Renderer>();
  Tweens::Color(r, Renderer::kRimColor, Color(1, 0, 0, 1), 0.5f);
  // Set before the punch is created, as 2 is the scale it has to return to.
  box->SetLocalScale(glm::vec3(2));
  Tween punch = Tweens::PunchScale(box, glm::vec3(0.5f), 0.5f, 3);
  bool swung = false;
  // The punch ends where it began, so the final scale cannot show that anything moved; the swing
  // is recorded on the way.
  punch.OnUpdate([&] { swung = swung || box->localScale() != glm::vec3(2); });
  Run(0.6f);
  EXPECT_EQ(r->GetColor(Renderer::kRimColor), Color(1, 0, 0, 1));
  EXPECT_TRUE(swung);
  EXPECT_EQ(box->localScale(), glm::vec3(2));
}

TEST_F(Tweening, FloatTweensAnyProperty) {
  float opacity = 1;
  // The start value comes from the getter, 1 here, and the setter receives each step towards 0.
  Tween t = Tweens::Float(
      box, [&] { return opacity; }, [&](float v) { opacity = v; }, 0, 0.4f);
  t.SetEase(Ease::Linear);
  Run(0.2f);
  EXPECT_NEAR(opacity, 0.5f, 1e-4);
  Run(0.3f);
  EXPECT_EQ(opacity, 0);
  // Float refuses a null target and gives back an inactive handle, whereas Value accepts null and
  // runs without an owner.
  EXPECT_FALSE(Tweens::Float(
                   nullptr, [] { return 0.f; }, [](float) {}, 1, 1)
                   .IsActive());
  EXPECT_FALSE(Tweens::Move(nullptr, {}, 1).IsActive());
}

}  // namespace
