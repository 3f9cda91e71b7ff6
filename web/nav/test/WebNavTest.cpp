/*
 * Walks agents over small floors through the JavaScript navigation bridge and checks where they
 * end, what state they report and how many handles the bridge still holds. Each test lays floors
 * and obstacles, sets destinations and steps the world until the agents arrive or time runs out.
 * The bridge is one global object, globalThis.meadowNav, shared by all the tests. The two tests
 * that hide or break it therefore keep their results in locals, put the bridge back, and only then
 * check them.
 */
#include <emscripten.h>

#include <cmath>
#include <vector>

#include "engine/nav/web/include/NavWebDetour.h"
#include "tests/engine/nav/NavFixture.h"

using engine::NavAgent;
using engine::NavPathStatus;
using test::Flat;

namespace {

// The browser's navigation against the navigation package: what only the bridge can get
// wrong (crowd slots reused, state mirrored between the two modules, handles freed).
class WebNavTest : public test::NavFixture {
 protected:
  // An agent with a path request still open does not count as arrived, whatever its end-of-path
  // flag says.
  static bool Arrived(const NavAgent* a) { return a->reachedEndOfPath() && !a->pathPending(); }
  engine::NavSystem& nav() { return world.System<engine::NavSystem>(); }
  // Meshes, queries and crowds the bridge holds.
  static int Held() {
    // The count belongs to the global bridge, not to this fixture's world.
    return EM_ASM_INT({ return globalThis.meadowNav.held(); });
  }
};

TEST_F(WebNavTest, NavigationRunsOnTheWasmPackage) {
  Floor({0, 0, 0}, {20, 20});
  ASSERT_TRUE(nav().EnsureBuilt()) << nav().buildError();
  // A successful build alone proves little, because agents can also walk without the package; the
  // mesh handle is 0 then.
  EXPECT_GT(nav().navMesh()->handle, 0) << "built by the package, not by the stand-in";
}

TEST_F(WebNavTest, APackageBuildFailureIsReportedWithItsReason) {
  Floor({0, 0, 0}, {4, 4});
  // The obstacle covers 6 x 6 on a 4 x 4 floor, reaching 1 past each edge, so nothing walkable
  // remains.
  Obstacle({0, 0.5f, 0}, {6, 1, 6});
  EXPECT_FALSE(nav().EnsureBuilt());
  EXPECT_NE(nav().buildError().find("no walkable area is left"), std::string::npos)
      << nav().buildError();
  EXPECT_EQ(CountMessages("Navmesh not built"), 1);
}

TEST_F(WebNavTest, FiftyAgentsSentToOnePlaceAllArrive) {
  Floor({0, 0, 0}, {30, 30});
  Obstacle({0, 0.5f, 4}, {6, 1, 1});  // a counter between most of them and the place
  const glm::vec3 place(0, 0, 0);
  std::vector<NavAgent*> agents;
  for (int i = 0; i < 50; ++i) {
    float angle = 2 * glm::pi<float>() * i / 50;
    // The agents start evenly spaced on a circle of radius 11, inside the floor's edge at 15.
    agents.push_back(Agent("Customer", {11 * std::cos(angle), 0, 11 * std::sin(angle)}));
    agents.back()->SetDestination(place);
  }
  auto all = [&] {
    for (NavAgent* a : agents)
      if (!Arrived(a)) return false;
    return true;
  };
  ASSERT_TRUE(StepUntil(all, 30));
  for (NavAgent* a : agents) {
    EXPECT_EQ(a->pathStatus(), NavPathStatus::Complete);
    // Fifty agents cannot all stand on one point, so the check allows a packed group around it.
    EXPECT_LT(Flat(a->transform()->position(), place), 5.0f) << "around the place";
  }
}

TEST_F(WebNavTest, AgentsRemovedMidPathLeaveTheOthersWalking) {
  Floor({0, 0, 0}, {20, 20});
  // The wall covers z from -3 to 3 and the walkers start at z from -4 to 3, so most of the
  // straight lines across are blocked.
  Obstacle({0, 0.5f, 0}, {1, 1, 6});
  std::vector<NavAgent*> agents;
  for (int i = 0; i < 8; ++i) {
    agents.push_back(Agent("Walker", {-6, 0, -4 + i * 1.0f}));
    agents.back()->SetDestination({6, 0, -4 + i * 1.0f});
  }
  world.Step(0.5f);
  // Half go mid-path: destroyed, switched off; a newcomer takes a freed crowd slot.
  world.DestroyImmediate(agents[1]->gameObject());
  world.DestroyImmediate(agents[4]->gameObject());
  agents[6]->SetEnabled(false);
  NavAgent* late = Agent("Late", {-6, 0, 4});
  late->SetDestination({6, 0, 4});
  // Agents 1 and 4 are destroyed and their pointers must not be touched again; agent 6 is switched
  // off and would never arrive.
  std::vector<NavAgent*> walking = {agents[0], agents[2], agents[3], agents[5], agents[7], late};
  ASSERT_TRUE(StepUntil(
      [&] {
        for (NavAgent* a : walking)
          if (!Arrived(a)) return false;
        return true;
      },
      20));
  for (NavAgent* a : walking) EXPECT_GT(a->transform()->position().x, 5.0f) << "beyond the wall";
  EXPECT_LT(Flat(late->transform()->position(), {6, 0, 4}), 0.5f)
      << "the newcomer walks its own path, not the one left in its slot";
  // No new destination is set: the agent has to resume the walk it had when it was switched off.
  agents[6]->SetEnabled(true);
  EXPECT_TRUE(StepUntil([&] { return Arrived(agents[6]); }, 20)) << "back on again, walks on";
}

TEST_F(WebNavTest, RebuildsFreeWhatTheyReplace) {
  Floor({0, 0, 0}, {20, 20});
  NavAgent* a = Agent("Walker", {-5, 0, 0});
  a->SetDestination({5, 0, 0});
  world.Frame(kFrame);
  // Taken after one frame with a walking agent, so the count already includes what a running scene
  // needs.
  int held = Held();
  for (int i = 0; i < 20; ++i) {
    // The blocks are 0.5 deep and 0.5 apart, so they join into a wall from z = -6.25 to 3.75. It
    // ends up across the walker's straight line at z = 0, and the walker must still arrive after
    // the last rebuild.
    Obstacle({0, 0.5f, -6 + i * 0.5f}, {0.5f, 1, 0.5f});
    world.Frame(kFrame);
  }
  EXPECT_EQ(Held(), held) << "one mesh, query and crowd, however often it is rebuilt";
  EXPECT_TRUE(StepUntil([a] { return Arrived(a); }, 10));
  world.ClearScene();
  world.Frame(kFrame);
  EXPECT_EQ(Held(), 0) << "nothing left once the scene is gone";
}

TEST_F(WebNavTest, WithoutThePackageAgentsWalkStraightOverTheFloor) {
  // The bridge is moved aside before the floor exists, so this world's mesh is built without it.
  EM_ASM({
    globalThis.meadowNavHidden = globalThis.meadowNav;
    delete globalThis.meadowNav;
  });
  Floor({0, 0, 0}, {20, 20});
  NavAgent* a = Agent("Walker", {-5, 0, 0});
  a->SetDestination({5, 0, 3});
  bool arrived = StepUntil([a] { return Arrived(a); }, 10);
  // Read while the bridge is still hidden, so the handle shows what the agents really walked on.
  bool standIn = nav().navMesh() && nav().navMesh()->handle == 0;
  NavAgent* off = Agent("Beside", {0, 0, 0});
  // The floor is 20 wide around the origin and ends at x = 10, which leaves this target 4 beyond
  // it.
  off->SetDestination({14, 0, 0});
  bool partial = StepUntil([off] { return Arrived(off); }, 10);
  EM_ASM({
    globalThis.meadowNav = globalThis.meadowNavHidden;
    delete globalThis.meadowNavHidden;
  });
  EXPECT_TRUE(standIn);
  EXPECT_TRUE(arrived);
  EXPECT_LT(Flat(a->transform()->position(), {5, 0, 3}), 0.2f);
  EXPECT_EQ(a->pathStatus(), NavPathStatus::Complete);
  EXPECT_TRUE(partial) << "a target beside the floor ends at its edge";
  EXPECT_EQ(off->pathStatus(), NavPathStatus::Partial);
  EXPECT_NEAR(off->transform()->position().x, 10, 0.2f);
}

TEST_F(WebNavTest, WhenThePackageFailsMidWalkAgentsWalkOnStraight) {
  Floor({0, 0, 0}, {20, 20});
  NavAgent* a = Agent("Walker", {-5, 0, 0});
  a->SetDestination({5, 0, 2});
  world.Step(0.5f);
  // The agent must still be on its way, or the failure set up next would hit no walk at all.
  ASSERT_FALSE(Arrived(a));
  // clang-format off
  EM_ASM({
    const impl = globalThis.meadowNav.impl;
    impl.savedUpdate = impl.updateCrowd;
    impl.updateCrowd = function() { throw new Error('a trap in the package'); };
  });
  // clang-format on
  bool arrived = StepUntil([a] { return Arrived(a); }, 10);
  // Read before the restore below, which clears the flag.
  bool broken = EM_ASM_INT({ return globalThis.meadowNav.broken ? 1 : 0; });
  // Both the function and the flag go back, since later tests use the same bridge.
  EM_ASM({
    const b = globalThis.meadowNav;
    b.impl.updateCrowd = b.impl.savedUpdate;
    b.broken = false;
  });
  EXPECT_TRUE(broken);
  EXPECT_TRUE(arrived) << "nobody freezes";
  // Arriving is not enough: the walk must end at the destination set before the failure.
  EXPECT_LT(Flat(a->transform()->position(), {5, 0, 2}), 0.2f);
}

}  // namespace
