/*
 * Builds nav meshes from floors, obstacles and scene settings, then probes them with
 * SamplePosition to see which ground is walkable. Components are filled through the archive as
 * scene data would fill them, and this has to happen before EnsureBuilt for the values to shape
 * the mesh. The same reading path shows that unknown field names are reported.
 */
#include "engine/serialize/Archive.h"
#include "tests/engine/nav/NavFixture.h"

using engine::NavSystem;

namespace {

class NavMeshTest : public test::NavFixture {
 protected:
  // Reads authored fields the way a scene file does; returns the problems met.
  std::vector<std::string> Read(engine::Component* c, engine::Json fields) {
    engine::ArchiveContext ctx;
    engine::Archive a(engine::Archive::Mode::Read, fields, ctx, c->TypeName());
    c->Serialize(a);
    // Has to follow Serialize, which is what marks fields as known; a leftover key such as "sped"
    // then ends up in the context's errors.
    a.ReportUnknown();
    return ctx.errors;
  }
};

TEST_F(NavMeshTest, SceneSettingsShapeTheNavMesh) {
  auto* settings = world.CreateObject("Nav")->AddComponent<engine::NavMeshSettings>();
  EXPECT_TRUE(Read(settings, {{"agentRadius", 0.8},
                              {"agentHeight", 1.8},
                              {"maxClimb", 0.3},
                              {"cellSize", 0.1},
                              {"cellHeight", 0.1},
                              {"maxSlope", 45}})
                  .empty());
  auto* floor = Floor({0, 0, 0}, {20, 20});
  EXPECT_TRUE(Read(floor, {{"center", {0, 0, 0}}, {"size", {20, 0.1, 20}}}).empty());
  // The box covers -1 to 1 in x and z and 0 to 1 in y, so the origin sampled below lies under it
  // and the answer must come from beside it.
  Obstacle({0, 0.5f, 0}, {2, 1, 2});
  NavSystem& nav = world.System<NavSystem>();
  ASSERT_TRUE(nav.EnsureBuilt());
  glm::vec3 p;
  ASSERT_TRUE(nav.SamplePosition({0, 0, 0}, 3, p)) << "the nearest point beside the station";
  // The larger of the two offsets, less the box's half-width of 1, is the distance to its side: a
  // point at x = 1.8 gives 0.8, the agent radius set above.
  float gap = std::max(std::abs(p.x), std::abs(p.z)) - 1;
  EXPECT_GE(gap, 0.75f) << "kept the scene's radius away from the obstacle";
  EXPECT_LE(gap, 1.0f);
  EXPECT_NEAR(p.y, 0, 0.05f) << "on the floor's top, not a cell above it";
  // With a reach of 0.5 from y = 1, the floor 1 m below is too far away, so only the box's top
  // could answer.
  EXPECT_FALSE(nav.SamplePosition({0, 1, 0}, 0.5f, p)) << "the top of the station is not walkable";
  EXPECT_FALSE(nav.SamplePosition({30, 0, 0}, 2, p)) << "nothing beyond the floor";
}

TEST_F(NavMeshTest, AgentFieldsReadFromASceneFile) {
  auto* a = Agent("Customer", {0, 0, 0});
  auto errors = Read(a, {{"speed", 2},
                         {"acceleration", 5},
                         {"angularSpeed", 360},
                         {"stoppingDistance", 0.5},
                         {"radius", 0.3},
                         {"height", 1.6}});
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(a->maxSpeed(), 2);
  EXPECT_EQ(a->stoppingDistance, 0.5f);
  EXPECT_FALSE(Read(a, {{"sped", 2}}).empty()) << "a misspelt field is reported";
}

TEST_F(NavMeshTest, RotatedAndRaisedFloorsAreWalkable) {
  // Despite its name the floor is level: 4 by 10 m, raised to y = 1 and turned about the vertical
  // axis.
  auto* ramp = Floor({0, 0, 0}, {4, 10}, 1.0f);
  ramp->transform()->SetEulerAngles({0, 45, 0});
  NavSystem& nav = world.System<NavSystem>();
  ASSERT_TRUE(nav.EnsureBuilt());
  glm::vec3 p;
  // Inside the unrotated box but not the rotated one, and the other way round.
  EXPECT_FALSE(nav.SamplePosition({1.8f, 1, -4.5f}, 0.2f, p));
  // The long axis now runs along the x = z diagonal. This point is about 4.24 m along it, within
  // the half-length of 5, but its x of 3 is outside the unturned half-width of 2.
  ASSERT_TRUE(nav.SamplePosition({3, 1, 3}, 0.2f, p));
  EXPECT_NEAR(p.y, 1, 0.05f);
}

}  // namespace
