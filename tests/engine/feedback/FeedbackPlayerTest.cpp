/*
 * Plays lists of timed feedback steps on a target object and checks that everything they change is
 * put back exactly. The fixture gives the target a known scale and colour and a component that
 * counts calls; each test adds steps, calls Play and moves the world forward frame by frame. Steps
 * without delay act inside Play, the rest as the frames pass. Finishing, Stop, a restart and
 * switching the owner off must all end at the values from before the first Play.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/platform/Haptics.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Counts calls of its bindable methods.
class Probe : public Component {
 public:
  void Play() { ++plays; }
  void Ping() { ++pings; }
  int plays = 0, pings = 0;
};
// Registered by name, so that events and scene data can bind the methods as strings.
MEADOW_METHOD(Probe, Play);
MEADOW_METHOD(Probe, Ping);

class FeedbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    target = world.CreateObject("target");
    // Set before any Play, since these are the values the player has to bring back. The scale
    // differs by axis, so a mix-up of axes would show.
    target->transform()->SetLocalScale(base);
    renderer = target->AddComponent<Renderer>();
    renderer->SetColor(original);
    probe = target->AddComponent<Probe>();
    player = world.CreateObject("feedback")->AddComponent<FeedbackPlayer>();
  }

  // The returned reference points into player->steps. Finish with it before the next Add, which
  // may move the elements.
  FeedbackStep& Add(FeedbackKind kind, float delay, float duration) {
    FeedbackStep s;
    s.kind = kind;
    s.delay = delay;
    s.duration = duration;
    s.target = target;
    player->steps.push_back(s);
    return player->steps.back();
  }
  glm::vec3 Scale() const { return target->transform()->localScale(); }

  World world;
  GameObject* target = nullptr;
  Renderer* renderer = nullptr;
  Probe* probe = nullptr;
  FeedbackPlayer* player = nullptr;
  const glm::vec3 base{1, 2, 1};
  const Color original{0.2f, 0.4f, 0.6f, 1};
};

}  // namespace

TEST_F(FeedbackTest, ScalePunchPeaksAndReturnsExactly) {
  Add(FeedbackKind::ScalePunch, 0, 0.5f).punch = {0.5f, 0.5f, 0.5f};
  player->Play();
  EXPECT_TRUE(player->isPlaying());
  float peak = 0;
  // The limit of 2 seconds turns a player that never finishes into a failed test instead of an
  // endless loop.
  while (player->isPlaying() && world.time().unscaledTime < 2) {
    world.Frame(kFrame);
    peak = std::max(peak, Scale().x - base.x);
  }
  EXPECT_NEAR(peak, 0.5f, 0.01f);
  // The end is noticed on a whole frame, so it may come a frame after the 0.5 seconds are over.
  EXPECT_NEAR(world.time().unscaledTime, 0.5, 1.5 * kFrame);
  EXPECT_EQ(Scale(), base);
}

TEST_F(FeedbackTest, ColorFlashStartsAtTheFlashAndFadesBack) {
  auto& s = Add(FeedbackKind::ColorFlash, 0, 0.4f);
  s.color = {1, 1, 1, 1};
  s.property = Renderer::kRimColor;
  renderer->SetColor(Renderer::kRimColor, original);
  player->Play();
  // No frame has run yet: Play itself puts the flash colour on.
  EXPECT_EQ(renderer->GetColor(Renderer::kRimColor), s.color);
  // Halfway through the 0.4 seconds, so red must lie between 0.2 and 1. The next 0.3 seconds go
  // past the end.
  world.Step(0.2f, kFrame);
  Color mid = renderer->GetColor(Renderer::kRimColor);
  EXPECT_GT(mid.r, original.r);
  EXPECT_LT(mid.r, 1);
  EXPECT_EQ(renderer->GetColor(), original) << "other properties untouched";
  world.Step(0.3f, kFrame);
  EXPECT_EQ(renderer->GetColor(Renderer::kRimColor), original);
  EXPECT_FALSE(player->isPlaying());
}

TEST_F(FeedbackTest, InstantStepsFireOnceAtTheirDelay) {
  ASSERT_TRUE(Add(FeedbackKind::Method, 0.5f, 0).event.AddCall(probe, "Ping"));
  // This step names no method, yet it must land in Probe::Play on the target.
  Add(FeedbackKind::Particles, 0, 0);
  player->Play();
  EXPECT_EQ(probe->plays, 1) << "a step without delay fires in Play itself";
  EXPECT_EQ(probe->pings, 0);
  // Stops two frames short of the delay; the three frames after that go just past it.
  world.Step(0.5f - 2 * kFrame, kFrame);
  EXPECT_EQ(probe->pings, 0);
  world.Step(3 * kFrame, kFrame);
  EXPECT_EQ(probe->pings, 1);
  world.Step(1, kFrame);
  EXPECT_EQ(probe->pings, 1);
  EXPECT_EQ(probe->plays, 1);
  EXPECT_FALSE(player->isPlaying());
}

TEST_F(FeedbackTest, StopMidwayRestoresAndCancelsLaterSteps) {
  Add(FeedbackKind::ScalePunch, 0, 1).punch = {1, 1, 1};
  Add(FeedbackKind::ColorFlash, 0, 1).color = Color::Black();
  ASSERT_TRUE(Add(FeedbackKind::Method, 0.8f, 0).event.AddCall(probe, "Ping"));
  player->Play();
  world.Step(0.3f, kFrame);
  // Makes sure there is a changed scale for Stop to restore, or the checks below would prove
  // nothing.
  ASSERT_NE(Scale(), base);
  player->Stop();
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(Scale(), base);
  EXPECT_EQ(renderer->GetColor(), original);
  // Reaches 1.3 seconds, well past the 0.8 at which the cancelled step would have fired.
  world.Step(1, kFrame);
  EXPECT_EQ(probe->pings, 0);
}

TEST_F(FeedbackTest, PlayingAgainRestartsFromTheOriginalValues) {
  Add(FeedbackKind::ScalePunch, 0, 0.5f).punch = {1, 1, 1};
  player->Play();
  world.Step(0.25f, kFrame);
  player->Play();  // mid-punch
  // 0.65 seconds after the first Play but only 0.4 after the second, so it must still run; 0.2
  // more makes 0.6 and ends it.
  world.Step(0.4f, kFrame);
  EXPECT_TRUE(player->isPlaying()) << "the restart runs its full length";
  world.Step(0.2f, kFrame);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(Scale(), base) << "not the mid-punch scale";
}

TEST_F(FeedbackTest, DisablingTheOwnerRestores) {
  Add(FeedbackKind::ScalePunch, 0, 1).punch = {1, 1, 1};
  player->Play();
  world.Step(0.3f, kFrame);
  player->gameObject()->SetActive(false);
  EXPECT_EQ(Scale(), base);
  EXPECT_FALSE(player->isPlaying());
}

TEST_F(FeedbackTest, RealtimeIgnoresTheTimeScale) {
  ASSERT_TRUE(Add(FeedbackKind::Method, 0.2f, 0).event.AddCall(probe, "Ping"));
  world.time().timeScale = 0;
  player->Play();
  world.Step(0.5f, kFrame);
  EXPECT_EQ(probe->pings, 0) << "scaled time stands still";
  player->realtime = true;
  // Started afresh, because the first run has been waiting on a clock that stands still.
  player->Play();
  world.Step(0.5f, kFrame);
  EXPECT_EQ(probe->pings, 1);
}

TEST_F(FeedbackTest, SoundAndHapticStepsPlayByKey) {
  std::vector<int> rumbles;
  Haptics::ResetLog();
  Haptics::SetRumbleOutput([&](float, float, int ms) { rumbles.push_back(ms); });
  Add(FeedbackKind::Sound, 0.1f, 0).key = "Money_Sound";
  Add(FeedbackKind::Haptic, 0.1f, 0).key = "MediumImpact";
  auto& custom = Add(FeedbackKind::Haptic, 0.3f, 0.25f);
  custom.key = "Custom";
  custom.amplitude = 0.5f;
  player->Play();
  // 0.2 seconds is past the two steps at 0.1 but short of the custom one at 0.3.
  world.Step(0.2f, kFrame);
  EXPECT_EQ(world.System<AudioSystem>().lastOneShot(), "Money_Sound");
  EXPECT_EQ(Haptics::LastPlayed(), "MediumImpact");
  world.Step(0.2f, kFrame);
  EXPECT_EQ(Haptics::LastPlayed(), "Custom");
  // The step's duration of 0.25 seconds reaches the output as milliseconds.
  EXPECT_EQ(rumbles.back(), 250);
  // The output is shared by the whole program and refers to the local vector, so it must be taken
  // out before the test returns.
  Haptics::SetRumbleOutput({});
  Haptics::ResetLog();
}

TEST_F(FeedbackTest, IsAuthoredInSceneDataAndBindableAsPlay) {
  // The id must exist before the read, as the scene data below refers to the target as 7.
  ASSERT_TRUE(world.AssignId(target, 7));
  Json node = {
      {"realtime", true},
      {"steps",
       {{{"kind", "ScalePunch"},
         {"duration", 0.3},
         {"target", {{"id", 7u}}},
         {"punch", {0.1, 0.2, 0.3}}},
        {{"kind", "Method"},
         {"delay", 0.1},
         {"event",
          {{"calls", {{{"target", {{"id", 7u}, {"component", 2}}}, {"method", "Ping"}}}}}}}}}};
  ArchiveContext context;
  Archive in(Archive::Mode::Read, node, context, "feedback.FeedbackPlayer");
  player->Serialize(in);
  ASSERT_TRUE(context.errors.empty()) << context.errors[0];
  ASSERT_EQ(player->steps.size(), 2u);
  EXPECT_EQ(player->steps[0].target.Get(), target);
  EXPECT_EQ(player->steps[0].punch, glm::vec3(0.1f, 0.2f, 0.3f));
  // The steps overlap: the later end of 0 + 0.3 and 0.1 + 0 counts, not the sum 0.4.
  EXPECT_FLOAT_EQ(player->TotalDuration(), 0.3f);

  auto* play = MethodRegistry::Find(player, "Play");
  ASSERT_NE(play, nullptr);
  play->invoke(player, {});
  EXPECT_TRUE(player->isPlaying());
  world.Step(0.5f, kFrame);
  EXPECT_EQ(probe->pings, 1);
  EXPECT_EQ(Scale(), base);

  Json bad = {{"steps", {{{"kind", "Explode"}}}}};
  Archive in2(Archive::Mode::Read, bad, context, "feedback.FeedbackPlayer");
  player->Serialize(in2);
  // The context is shared with the first read, so exactly one error also relies on that read
  // having added none.
  ASSERT_EQ(context.errors.size(), 1u);
  EXPECT_NE(context.errors[0].find("Explode"), std::string::npos);
}
