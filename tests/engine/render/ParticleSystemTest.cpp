#include <gtest/gtest.h>

#include "engine/render/ParticleSystem.h"
#include "engine/scene/World.h"
#include "engine/serialize/AuthoredEvent.h"
#include "tests/support/FixedSeed.h"

using namespace engine;

namespace {
class ParticleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::SeedTheGame();
    ps = world.CreateObject("Dust")->AddComponent<ParticleSystem>();
    ps->rate = 20;
    ps->lifetime = 0.5f;
  }
  World world;
  ParticleSystem* ps = nullptr;
};
}  // namespace

TEST_F(ParticleTest, EmitsAtItsRateAndKeepsOnlyLiveParticles) {
  ps->Play();
  ps->Simulate(0.25f);
  EXPECT_EQ(ps->particleCount(), 5);
  ps->Simulate(0.25f);
  EXPECT_EQ(ps->particleCount(), 10);
  // From here on, particles die as fast as they are born: rate x lifetime alive.
  for (int i = 0; i < 10; ++i) ps->Simulate(0.1f);
  EXPECT_NEAR(ps->particleCount(), 10, 1);
  // Fractions of a particle carry over between frames.
  ps->Stop();
  ps->Clear();
  ps->Play();
  for (int i = 0; i < 60; ++i) ps->Simulate(1.0f / 60);
  EXPECT_NEAR(ps->particleCount(), 10, 1);
}

TEST_F(ParticleTest, StopEndsEmissionAndTheRestFadeOut) {
  ps->Play();
  ps->Simulate(0.3f);
  ps->Stop();
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_FALSE(ps->isEmitting());
  int left = ps->particleCount();
  EXPECT_GT(left, 0);
  ps->Simulate(0.1f);
  EXPECT_LE(ps->particleCount(), left);
  ps->Simulate(0.5f);
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleTest, ANonLoopingBurstPlaysOnceThenEnds) {
  ps->loop = false;
  ps->duration = 0.2f;
  ps->rate = 10;
  ps->burstCount = 7;
  ps->Play();
  EXPECT_EQ(ps->particleCount(), 7);
  ps->Simulate(0.1f);
  ps->Simulate(0.1f);
  ps->Simulate(0.1f);  // past the duration: nothing more
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(ps->isPlaying());  // until its particles are gone
  EXPECT_EQ(ps->particleCount(), 9);
  ps->Simulate(1);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ParticleTest, RunsInTheFrameLoopAndIsBoundByName) {
  ps->maxParticles = 3;
  AuthoredEvent event;
  ASSERT_TRUE(event.AddCall(ps, "Play"));
  event.Invoke();
  EXPECT_TRUE(ps->isPlaying());
  world.Step(1);
  EXPECT_EQ(ps->particleCount(), 3);  // capped
  ASSERT_TRUE(event.AddCall(ps, "Stop"));
  event.Invoke();  // Play, then Stop
  EXPECT_FALSE(ps->isEmitting());
  // Colour runs from start to end over a particle's life.
  ps->startColor = {1, 0, 0, 1};
  ps->endColor = {0, 0, 1, 0};
  ParticleSystem::Particle half{{}, {}, 0.25f, 0.5f, 1};
  EXPECT_FLOAT_EQ(ps->ColorAt(half).r, 0.5f);
  EXPECT_FLOAT_EQ(ps->ColorAt(half).a, 0.5f);
}
