/*
 * Walks groups of nav agents over flat floors and checks when they report arrival, how they come
 * to rest and which path status they carry. A test lays out floors and agents, sets destinations
 * and then steps the world, since a new path is computed during a frame and not inside
 * SetDestination. The arrival helpers serve both as the stop condition for StepUntil and as the
 * text of a failure. Some tests keep stepping after arrival to show that the crowd has settled and
 * not just passed through an arrived state.
 */
#include <cmath>
#include <vector>

#include "tests/engine/nav/NavFixture.h"

using engine::NavAgent;
using engine::NavPathStatus;
using test::Flat;

namespace {

class NavCrowdTest : public test::NavFixture {
 protected:
  // Both flags are needed: an agent whose new path is still pending does not count as arrived,
  // whatever its end-of-path flag says.
  static bool Arrived(const NavAgent* a) { return a->reachedEndOfPath() && !a->pathPending(); }
  static int CountArrived(const std::vector<NavAgent*>& agents) {
    int n = 0;
    for (const NavAgent* a : agents) n += Arrived(a);
    return n;
  }
  // An empty list counts as arrived, because 0 equals 0.
  static bool AllArrived(const std::vector<NavAgent*>& agents) {
    return CountArrived(agents) == static_cast<int>(agents.size());
  }
  // The ones still walking, for failure messages.
  static std::string Walking(const std::vector<NavAgent*>& agents) {
    std::string out;
    for (const NavAgent* a : agents) {
      if (Arrived(a)) continue;
      glm::vec3 p = a->transform()->position(), e = a->pathEnd();
      out += engine::Str("\n  at (", p.x, ", ", p.z, ") end (", e.x, ", ", e.z, ") remaining ",
                         a->remainingDistance(), " pending ", a->pathPending());
    }
    return out;
  }
  // Compares each pair once, ignoring height. With fewer than two agents the result stays
  // INFINITY, so a minimum-distance check passes.
  static float ClosestPair(const std::vector<NavAgent*>& agents) {
    float closest = INFINITY;
    for (size_t i = 0; i < agents.size(); ++i)
      for (size_t j = i + 1; j < agents.size(); ++j)
        closest = std::min(
            closest, Flat(agents[i]->transform()->position(), agents[j]->transform()->position()));
    return closest;
  }
  // Frames during `seconds` in which not everybody reported arrival.
  int Lapses(const std::vector<NavAgent*>& agents, float seconds) {
    int lapses = 0;
    // The condition is never true, so StepUntil runs for the full time and calls the counter after
    // every frame. Three seconds at 1/60 s are about 180 samples, and a one-frame lapse still
    // counts.
    StepUntil([] { return false; }, seconds, [&] { lapses += !AllArrived(agents); });
    return lapses;
  }
};

// Customers of one desk all walk to its one customer place.
TEST_F(NavCrowdTest, AgentsSentToOnePointComeToRestAroundItAndReportArrival) {
  const glm::vec3 place(0, 0, 0);
  struct Case {
    const char* what;
    int walkers;
    bool heldOnPlace;
  } cases[] = {
      {"three, the place taken by one standing held", 3, true},
      {"three to a free place", 3, false},
      {"twelve to a free place", 12, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an empty scene, so agents at rest from the case before do not occupy
    // the place.
    world.ClearScene();
    Floor({0, 0, 0}, {20, 20});
    if (c.heldOnPlace) Agent("Held", place)->SetCanMove(false);
    std::vector<NavAgent*> walkers;
    for (int i = 0; i < c.walkers; ++i) {
      // Spreads the walkers evenly on a circle of 6 m, so they reach the place together from
      // different sides: 3 walkers stand 120 degrees apart, 12 stand 30 degrees apart.
      float angle = 2 * glm::pi<float>() * i / c.walkers;
      walkers.push_back(Agent("Customer", {6 * std::cos(angle), 0, 6 * std::sin(angle)}));
      walkers.back()->SetDestination(place);
    }
    ASSERT_TRUE(StepUntil([&] { return AllArrived(walkers); }, 10))
        << CountArrived(walkers) << " of " << walkers.size() << " arrived" << Walking(walkers);
    // The positions are taken before the three extra seconds, so the later comparison measures
    // movement after arrival.
    std::vector<glm::vec3> rest;
    for (NavAgent* a : walkers) rest.push_back(a->transform()->position());
    EXPECT_EQ(Lapses(walkers, 3), 0) << "the flags hold once at rest";
    for (size_t i = 0; i < walkers.size(); ++i) {
      EXPECT_LT(Flat(walkers[i]->transform()->position(), rest[i]), 0.3f) << "nobody drifts off";
      EXPECT_LT(Flat(rest[i], place), 2.5f) << "around the place, not anywhere";
    }
    // Two agents that just touch have centres two radii apart; the 0.1 m lets them overlap
    // slightly. A radius of 0.3 would demand at least 0.5 m.
    EXPECT_GE(ClosestPair(walkers), 2 * walkers[0]->radius - 0.1f);
  }
}

// A customer at its desk stops, then is sent to the same place again (clear, then set).
TEST_F(NavCrowdTest, SameDestinationAgainKeepsTheArrivalWithoutAGap) {
  Floor({0, 0, 0}, {20, 20});
  const glm::vec3 place(2, 0, 0);
  // Expects an agent that has already arrived at its destination. Both rounds use the same agent,
  // so the clearing round starts from the state that the plain one left.
  auto resendKeepsArrival = [&](NavAgent* a) {
    for (bool clearFirst : {false, true}) {
      SCOPED_TRACE(clearFirst ? "cleared, then set" : "set again");
      a->SetCanMove(false);
      world.Step(0.2f);
      a->SetCanMove(true);
      if (clearFirst) a->ClearPath();
      a->SetDestination(place);
      // Checked before a frame runs: SetDestination itself must leave the agent arrived with no
      // path pending, even when ClearPath came just before it.
      EXPECT_TRUE(Arrived(a)) << "at once, no frame of 'not there'";
      world.Frame(kFrame);
      EXPECT_TRUE(Arrived(a));
      EXPECT_EQ(a->pathStatus(), NavPathStatus::Complete);
    }
  };
  NavAgent* first = Agent("First", {-4, 0, 0});
  first->SetDestination(place);
  ASSERT_TRUE(StepUntil([&] { return Arrived(first); }, 10));
  resendKeepsArrival(first);

  NavAgent* second = Agent("Second", {-6, 0, 0});
  second->SetDestination(place);  // comes to rest against the first, short of the place
  ASSERT_TRUE(StepUntil([&] { return Arrived(second); }, 10));
  resendKeepsArrival(second);

  // Another place is a new walk.
  first->SetDestination(place + glm::vec3(0, 0, 3));
  // Tests the flag alone, since Arrived would also be false merely because the new path is
  // pending.
  EXPECT_FALSE(first->reachedEndOfPath());
}

// Stopped customers stand like posts while others walk between them.
TEST_F(NavCrowdTest, StoppedAgentsAreNotShovedByACrowdWalkingThrough) {
  Floor({0, 0, 0}, {20, 20});
  std::vector<NavAgent*> held;
  std::vector<glm::vec3> spots;
  // Nine posts stand across the middle at x = 0, from z = -6.4 to 6.4, with 1.6 m between centres.
  for (int i = -4; i <= 4; ++i) {
    spots.push_back({0, 0, i * 1.6f});
    held.push_back(Agent("Held", spots.back()));
    held.back()->SetCanMove(false);
  }
  std::vector<NavAgent*> walkers;
  for (int i = 0; i < 24; ++i) {
    // Both sides use the same twelve rows, from z = -7 to 6.75. The target has the opposite z, so
    // a walker starting at -7 heads for 7 and the routes cross among the posts.
    float z = -7 + (i % 12) * 1.25f;
    bool left = i < 12;
    walkers.push_back(Agent("Walker", {left ? -7.0f : 7.0f, 0, z}));
    walkers.back()->SetDestination({left ? 7.0f : -7.0f, 0, -z});
  }
  float drift = 0;
  // The largest offset over all frames is kept, so a post that is pushed and then slides back
  // still fails. StepUntil measures before it tests for arrival, so the last frame is included.
  bool all = StepUntil([&] { return AllArrived(walkers); }, 30,
                       [&] {
                         for (size_t i = 0; i < held.size(); ++i)
                           drift =
                               std::max(drift, Flat(held[i]->transform()->position(), spots[i]));
                       });
  // A timeout does not end the test here, so the drift is still checked when some walkers are
  // stuck.
  EXPECT_TRUE(all) << CountArrived(walkers) << " of " << walkers.size() << " arrived"
                   << Walking(walkers);
  EXPECT_LT(drift, 1e-3f);
}

// Two crowds swap the sides of a room: everybody gets there and the room settles.
TEST_F(NavCrowdTest, TwoHundredAgentsSwappingSidesOfARoomSettle) {
  Floor({0, 0, 0}, {16, 16});
  std::vector<NavAgent*> agents;
  std::vector<glm::vec3> spots;
  // Each side is a block of 10 by 10. Columns run from 0.5 to 7.25 m off the centre line and rows
  // from z = -6.75 to 6.75, which fits the floor's 8 m half-width. A target is the mirrored start,
  // so it is also where an agent of the other side begins.
  for (int side = 0; side < 2; ++side)
    for (int col = 0; col < 10; ++col)
      for (int row = 0; row < 10; ++row) {
        // Shoulder to shoulder along a row, an aisle between two rows.
        float x = 0.5f + col * 0.75f;
        float z = -6.75f + row * 1.5f;
        agents.push_back(Agent("Agent", {side ? x : -x, 0, z}));
        spots.push_back({side ? -x : x, 0, z});
        agents.back()->SetDestination(spots.back());
      }
  ASSERT_TRUE(StepUntil([&] { return AllArrived(agents); }, 60))
      << CountArrived(agents) << " of " << agents.size() << " arrived" << Walking(agents);
  EXPECT_EQ(Lapses(agents, 3), 0) << "settled: nobody starts walking again";
  float farthest = 0;
  for (size_t i = 0; i < agents.size(); ++i)
    farthest = std::max(farthest, Flat(agents[i]->transform()->position(), spots[i]));
  // Arrival does not mean standing exactly on the spot: in the crush an agent may stop up to 2 m
  // from it.
  EXPECT_LT(farthest, 2.0f);
}

TEST_F(NavCrowdTest, PathStatusTellsWhetherTheDestinationIsReached) {
  Floor({0, 0, 0}, {20, 20});
  // The main floor ends at x = 10 and the island begins at x = 27, so no path joins them. The
  // third target, x = 14, lies over the gap.
  Floor({30, 0, 0}, {6, 6});  // an island beyond a gap
  struct Case {
    const char* what;
    glm::vec3 target;
    NavPathStatus status;
  } cases[] = {
      {"on the floor", {5, 0, 3}, NavPathStatus::Complete},
      {"on an island", {30, 0, 0}, NavPathStatus::Partial},
      {"beside the floor", {14, 0, 0}, NavPathStatus::Partial},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NavAgent* a = Agent("Walker", {0, 0, 0});
    EXPECT_EQ(a->pathStatus(), NavPathStatus::None) << "no destination";
    a->SetDestination(c.target);
    EXPECT_EQ(a->pathStatus(), NavPathStatus::None) << "not computed yet";
    world.Frame(kFrame);
    EXPECT_EQ(a->pathStatus(), c.status);
    // A partial path has an end too, and the agent reports arrival there although the target was
    // not reached. Callers need pathStatus to tell the two apart.
    ASSERT_TRUE(StepUntil([a] { return Arrived(a); }, 20));
    EXPECT_EQ(a->pathStatus(), c.status) << "kept at the end";
    a->ClearPath();
    EXPECT_EQ(a->pathStatus(), NavPathStatus::None);
    // Removes the walker at once, so the next case's agent starts at the origin without company.
    world.DestroyImmediate(a->gameObject());
  }
}

// No floor is created, so there is nothing to build a mesh from, and half a second of stepping
// must not turn the request into a path.
TEST_F(NavCrowdTest, PathStatusIsNoneWithoutANavMesh) {
  NavAgent* a = Agent("Walker", {0, 0, 0});
  a->SetDestination({3, 0, 0});
  world.Step(0.5f);
  EXPECT_EQ(a->pathStatus(), NavPathStatus::None);
}

}  // namespace
