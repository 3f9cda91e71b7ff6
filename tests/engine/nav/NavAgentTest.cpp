/*
 * Walks agents over a navmesh built from simple floors and obstacles and checks where they go and
 * what they report. Setting a destination only marks a path as pending; the next frame computes
 * it, and later frames move the agent's transform. Tests therefore set up the scene, give a
 * destination and step the world, either for a fixed time or until a condition holds, often
 * watching each frame on the way. Distances are mostly measured flat, without height, and with
 * some slack for steering.
 */
#include <cmath>

#include "tests/engine/nav/NavFixture.h"

using engine::NavAgent;
using engine::NavSystem;
using test::Flat;

namespace {

class NavAgentTest : public test::NavFixture {
 protected:
  void SetUp() override {
    NavFixture::SetUp();
    // Centred on the origin, so the edges lie at 10 and -10.
    Floor({0, 0, 0}, {20, 20});
  }
  bool Arrive(NavAgent* a, float seconds = 15) {
    // Gives false when the time runs out. The second condition keeps a path still being computed
    // from counting as an arrival.
    return StepUntil([a] { return a->reachedEndOfPath() && !a->pathPending(); }, seconds);
  }
};

// Looks at x and z only, with size as the full extent. A point exactly on the border is outside.
bool Inside(glm::vec3 p, glm::vec3 center, glm::vec3 size) {
  glm::vec3 d = glm::abs(p - center);
  return d.x < size.x / 2 && d.z < size.z / 2;
}

TEST_F(NavAgentTest, WalksAroundAnObstacleAndArrives) {
  const glm::vec3 wallAt(0, 0.5f, 0), wallSize(1, 1, 8);
  Obstacle(wallAt, wallSize);
  NavAgent* a = Agent("Walker", {-5, 0, 0});
  a->SetDestination({5, 0, 0});
  float walked = 0;
  glm::vec3 last = a->transform()->position();
  bool entered = false;
  bool arrived = StepUntil([a] { return a->reachedEndOfPath(); }, 20,
                           [&] {
                             glm::vec3 p = a->transform()->position();
                             walked += Flat(p, last);
                             last = p;
                             // Grown by the radius on each side, less 0.05 across, so that
                             // brushing along the margin does not count as entering.
                             entered |=
                                 Inside(p, wallAt, wallSize + glm::vec3(2 * a->radius - 0.05f));
                           });
  ASSERT_TRUE(arrived);
  EXPECT_FALSE(entered) << "kept out of the obstacle and its radius margin";
  // Straight through would be 10. The wall ends at z = 4, so going round takes at least 2 * sqrt(5
  // * 5 + 4 * 4), about 12.8.
  EXPECT_GT(walked, 12.0f) << "went round, not through";
  EXPECT_LT(Flat(a->transform()->position(), {5, 0, 0}), 0.15f);
}

TEST_F(NavAgentTest, ObstacleAddedLaterIsWalkedAround) {
  NavAgent* a = Agent("Walker", {-5, 0, 0});
  // One frame runs before the wall exists, so the wall has to be taken in afterwards.
  world.Frame(kFrame);
  auto* wall = Obstacle({0, 0.5f, 0}, {1, 1, 8});
  a->SetDestination({5, 0, 0});
  bool entered = false;
  ASSERT_TRUE(StepUntil([a] { return a->reachedEndOfPath(); }, 20,
                        [&] {
                          entered |= Inside(a->transform()->position(),
                                            wall->transform()->position(), wall->size);
                        }));
  EXPECT_FALSE(entered);
  EXPECT_TRUE(world.System<NavSystem>().hasNavMesh());
}

TEST_F(NavAgentTest, FlagsBeforeDuringAndAfterAWalk) {
  NavAgent* a = Agent("Walker", {-3, 0, 0});
  world.Frame(kFrame);
  EXPECT_FALSE(a->reachedEndOfPath()) << "no destination: not at the end of anything";
  EXPECT_FALSE(a->pathPending());
  EXPECT_FALSE(a->hasPath());
  // Infinite rather than 0, so that comparing it with a stopping distance cannot make an idle
  // agent look arrived.
  EXPECT_TRUE(std::isinf(a->remainingDistance()));

  a->SetDestination({3, 0, 0});
  EXPECT_TRUE(a->pathPending()) << "computed at the next crowd update";
  EXPECT_FALSE(a->reachedEndOfPath());
  // Readable at once, although no path has been computed for it yet.
  EXPECT_EQ(a->destination(), glm::vec3(3, 0, 0));

  world.Frame(kFrame);
  EXPECT_FALSE(a->pathPending());
  EXPECT_TRUE(a->hasPath());
  EXPECT_FALSE(a->reachedEndOfPath());
  EXPECT_NEAR(a->remainingDistance(), 6, 0.2f);

  world.Step(0.5f);
  EXPECT_GT(glm::length(a->velocity()), 1.0f);
  EXPECT_GT(a->transform()->forward().x, 0.9f) << "turned toward the walk";
  EXPECT_LT(a->remainingDistance(), 5.5f);

  ASSERT_TRUE(Arrive(a));
  EXPECT_LE(a->remainingDistance(), 0.1f);
  world.Step(1);
  EXPECT_TRUE(a->reachedEndOfPath()) << "stays arrived";

  a->ClearPath();
  EXPECT_FALSE(a->reachedEndOfPath()) << "a cleared path has no end to be at";
  EXPECT_FALSE(a->hasPath());
  EXPECT_FALSE(a->pathPending());

  // Sent again to where it stands (customers do this at a desk): arrives at the next update.
  a->SetDestination(a->transform()->position());
  // Even with no way to go, the end is not reported before the path is computed.
  EXPECT_FALSE(a->reachedEndOfPath());
  world.Frame(kFrame);
  EXPECT_TRUE(a->reachedEndOfPath());
}

TEST_F(NavAgentTest, StoppingDistanceEndsTheWalkEarly) {
  NavAgent* a = Agent("Walker", {-3, 0, 0});
  a->stoppingDistance = 1.0f;
  a->SetDestination({3, 0, 0});
  ASSERT_TRUE(Arrive(a));
  float gap = Flat(a->transform()->position(), {3, 0, 0});
  EXPECT_LE(gap, 1.0f);
  // The lower bound shows that the agent really stopped early instead of walking on to the target.
  EXPECT_GT(gap, 0.5f);
  world.Step(1);
  EXPECT_TRUE(a->reachedEndOfPath());
}

// Each destination cannot be reached; the agent ends at the nearest point and says so.
TEST_F(NavAgentTest, UnreachableTargetEndsAtTheNearestPoint) {
  // The island covers x from 27 to 33 while the main floor ends at 10, so no path joins them.
  Floor({30, 0, 0}, {6, 6});  // an island beyond a gap
  // Walkable ground ends 0.35 short of the floor's edge, which puts the nearest point at x = 9.65
  // for the first two targets. The third is straight below, so the agent is already there.
  struct Case {
    const char* what;
    glm::vec3 target, nearest;
  } cases[] = {
      {"beside the floor", {14, 0, 0}, {10 - 0.35f, 0, 0}},
      {"on an island", {30, 0, 0}, {10 - 0.35f, 0, 0}},
      {"far below the floor", {0, -40, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NavAgent* a = Agent("Walker", {0, 0, 0});
    a->SetDestination(c.target);
    ASSERT_TRUE(Arrive(a, 20));
    EXPECT_LT(Flat(a->transform()->position(), c.nearest), 0.3f);
    // Turned round: this waits 3 seconds for the report to flip, and running out of time is the
    // good result.
    bool steady = !StepUntil([a] { return !a->reachedEndOfPath() || a->pathPending(); }, 3);
    EXPECT_TRUE(steady) << "keeps reporting the end instead of re-planning for ever";
    // Removed so that the next case starts on a free spot with a single agent.
    world.DestroyImmediate(a->gameObject());
  }
}

TEST_F(NavAgentTest, NonFiniteDestinationIsIgnoredWithAWarning) {
  NavAgent* a = Agent("Walker", {0, 0, 0});
  a->SetDestination({3, 0, 0});
  // The bad value must be dropped before it replaces the destination set just above.
  a->SetDestination({NAN, 0, 0});
  EXPECT_EQ(CountMessages("not a number"), 1);
  EXPECT_TRUE(Arrive(a)) << "keeps the last good destination";
  EXPECT_FALSE(a->Warp({0, INFINITY, 0}));
}

TEST_F(NavAgentTest, MayMoveOffStopsAtOnceAndKeepsThePath) {
  NavAgent* a = Agent("Walker", {-5, 0, 0});
  a->SetDestination({5, 0, 0});
  world.Step(1);
  // Makes sure the agent is walking, or the zero velocity below would prove nothing.
  ASSERT_GT(glm::length(a->velocity()), 1.0f);
  a->SetCanMove(false);
  EXPECT_EQ(a->velocity(), glm::vec3(0)) << "zero velocity at once";
  glm::vec3 held = a->transform()->position();
  // Another agent walking into it does not push it either.
  NavAgent* other = Agent("Other", held + glm::vec3(3, 0, 0));
  // Aims exactly at the held agent, so the two must meet.
  other->SetDestination(held);
  world.Step(2);
  EXPECT_LT(glm::distance(a->transform()->position(), held), 1e-3f);
  EXPECT_TRUE(a->hasPath());
  EXPECT_FALSE(a->reachedEndOfPath());
  // Cleared and moved aside, so that it does not stand in the way of the resumed walk.
  other->ClearPath();
  other->Warp({0, 0, 8});

  a->SetCanMove(true);
  world.Frame(kFrame);
  // Steering must go on from the held place, not from where the agent would have been without the
  // halt.
  EXPECT_LT(glm::distance(a->transform()->position(), held), 0.1f) << "resumes without a jump";
  ASSERT_TRUE(Arrive(a));
  EXPECT_LT(Flat(a->transform()->position(), {5, 0, 0}), 0.15f);
}

TEST_F(NavAgentTest, AgentsCrossingHeadOnDoNotOverlap) {
  // A narrow aisle, so that they must pass close by.
  Obstacle({0, 0.5f, 1.7f}, {8, 1, 1.6f});
  // The inner faces stand at 1.7 - 0.8 = 0.9 on either side, which leaves an aisle 1.8 wide and 8
  // long.
  Obstacle({0, 0.5f, -1.7f}, {8, 1, 1.6f});
  NavAgent* a = Agent("A", {-6, 0, 0});
  NavAgent* b = Agent("B", {6, 0, 0});
  a->SetDestination({6, 0, 0});
  b->SetDestination({-6, 0, 0});
  float closest = INFINITY;
  bool both = StepUntil(
      [&] { return a->reachedEndOfPath() && b->reachedEndOfPath(); }, 20,
      [&] {
        closest = std::min(closest, Flat(a->transform()->position(), b->transform()->position()));
      });
  EXPECT_TRUE(both);
  // Centres closer than the two radii together would mean overlap; 0.1 is allowed for soft
  // contact.
  EXPECT_GE(closest, a->radius + b->radius - 0.1f);
}

TEST_F(NavAgentTest, BlockedAgentPushesButNeverThroughAHeldOne) {
  Obstacle({0, 0.5f, 1.7f}, {8, 1, 1.6f});
  Obstacle({0, 0.5f, -1.7f}, {8, 1, 1.6f});
  NavAgent* held = Agent("Held", {0, 0, 0});
  // Held in the middle of the aisle, right on the walker's straight way.
  held->SetCanMove(false);
  NavAgent* a = Agent("Walker", {-6, 0, 0});
  a->SetDestination({6, 0, 0});
  world.Step(1);
  int replans = 0;
  float closest = INFINITY;
  // The condition never holds, so this runs the full 5 seconds and only the callback for each
  // frame matters.
  StepUntil([] { return false; }, 5,
            [&] {
              replans += a->pathPending();
              closest = std::min(closest,
                                 Flat(a->transform()->position(), held->transform()->position()));
            });
  EXPECT_GE(closest, a->radius + held->radius - 0.1f);
  EXPECT_FALSE(a->reachedEndOfPath());
  // Still on the side it came from: it has neither slipped past nor gone through.
  EXPECT_LT(a->transform()->position().x, held->transform()->position().x);
}

TEST_F(NavAgentTest, TimeScaleZeroFreezesAgents) {
  NavAgent* a = Agent("Walker", {-5, 0, 0});
  a->SetDestination({5, 0, 0});
  world.Step(0.5f);
  glm::vec3 at = a->transform()->position();
  world.time().timeScale = 0;
  world.Step(1);
  // Compared exactly, because with no time passing there must not be even a small correction.
  EXPECT_EQ(a->transform()->position(), at);
  world.time().timeScale = 1;
  EXPECT_TRUE(Arrive(a));
}

TEST_F(NavAgentTest, MovedWhileDisabledStartsFromWhereItStands) {
  NavAgent* a = Agent("Walker", {-5, 0, 0});
  a->SetDestination({5, 0, 0});
  world.Step(0.5f);
  a->SetEnabled(false);
  // Moved behind the navigation's back: once enabled again, the agent must start from the
  // transform and not from its last walked place.
  a->transform()->SetPosition({0, 0, 6});
  world.Step(0.5f);
  EXPECT_EQ(a->transform()->position(), glm::vec3(0, 0, 6)) << "not driven while disabled";
  a->SetEnabled(true);
  world.Frame(kFrame);
  EXPECT_LT(Flat(a->transform()->position(), {0, 0, 6}), 0.1f);
  // The destination given before the agent was disabled still holds.
  ASSERT_TRUE(Arrive(a));
  EXPECT_LT(Flat(a->transform()->position(), {5, 0, 0}), 0.15f);
}

TEST_F(NavAgentTest, PositionSetByCodeIsAWarp) {
  NavAgent* a = Agent("Walker", {-5, 0, 0});
  a->SetDestination({5, 0, 0});
  world.Step(0.5f);
  // No call to Warp: the changed transform alone must be noticed, and the agent must not be pulled
  // back to its old path.
  a->transform()->SetPosition({4, 0, 4});
  world.Frame(kFrame);
  EXPECT_LT(Flat(a->transform()->position(), {4, 0, 4}), 0.1f);
  ASSERT_TRUE(Arrive(a));
}

TEST_F(NavAgentTest, SceneUnloadDropsTheNavMeshAndASurvivorWalksOnTheNext) {
  NavAgent* a = Agent("Manager", {-5, 0, 0});
  // Keeps the agent alive through ClearScene, which removes the floor.
  a->gameObject()->DontDestroyOnLoad();
  a->SetDestination({5, 0, 0});
  world.Step(0.5f);
  world.ClearScene();
  glm::vec3 at = a->transform()->position();
  world.Step(0.5f);
  EXPECT_FALSE(world.System<NavSystem>().hasNavMesh());
  EXPECT_EQ(a->transform()->position(), at);
  EXPECT_FALSE(a->reachedEndOfPath());

  Floor({0, 0, 0}, {20, 20});
  // Nobody sets the destination again, so the agent must have kept it while there was no navmesh.
  ASSERT_TRUE(Arrive(a));
  EXPECT_LT(Flat(a->transform()->position(), {5, 0, 0}), 0.15f);
}

// Uses the plain fixture, since the other one lays a floor in SetUp.
class NavNoFloorTest : public test::NavFixture {};

TEST_F(NavNoFloorTest, AgentWarnsOnceAndStays) {
  NavAgent* a = Agent("Customer", {1, 0, 2});
  a->SetDestination({5, 0, 5});
  world.Step(1);
  EXPECT_EQ(CountMessages("Customer"), 1) << "one warning naming the agent";
  EXPECT_EQ(CountMessages("no navmesh"), 1);
  EXPECT_EQ(a->transform()->position(), glm::vec3(1, 0, 2));
  EXPECT_FALSE(a->reachedEndOfPath());
  EXPECT_FALSE(a->hasPath());
  // There is no ground to place the agent on, so the move is refused and reported by the return
  // value.
  EXPECT_FALSE(a->Warp({2, 0, 2}));
  EXPECT_EQ(a->velocity(), glm::vec3(0));

  // Floor arrives later (a rebuild): the agent walks after all.
  Floor({0, 0, 0}, {20, 20});
  // Uses the destination from the start of the test, again without a new call.
  EXPECT_TRUE(StepUntil([a] { return a->reachedEndOfPath(); }, 10));
}

TEST_F(NavNoFloorTest, BadSettingsReportAndBuildNothing) {
  auto* s = world.CreateObject("Nav")->AddComponent<engine::NavMeshSettings>();
  // A cell size of 0 cannot divide the floor into cells, so the build must be refused.
  s->cellSize = 0;
  Floor({0, 0, 0}, {10, 10});
  Agent("Customer", {0, 0, 0})->SetDestination({3, 0, 0});
  world.Step(0.5f);
  EXPECT_FALSE(world.System<NavSystem>().hasNavMesh());
  // Half a second is many frames, so a total of 2 also shows that neither message is repeated on
  // each of them.
  EXPECT_EQ(CountMessages("invalid settings"), 2) << "one build error, one agent warning";
}

}  // namespace
