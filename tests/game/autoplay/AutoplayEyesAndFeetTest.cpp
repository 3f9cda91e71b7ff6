#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/physics/BoxCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/autoplay/Perception.h"
#include "game/autoplay/Steering.h"
#include "tests/support/ShippedGame.h"

// The numbers the autoplayer reads off labels, as the game prints them.
TEST(AutoplayPerception, ReadsTheNumberOnALabel) {
  struct Case {
    const char* label;
    int number;
  } cases[] = {
      {"<sprite=0>\n40", 40},     // a purchase pad
      {"<sprite=0>125", 125},     // the wallet
      {"<sprite=0>3/6", 3},       // a vitrine: the count, not the capacity
      {"Hire <sprite=0>60", 60},  // a hire button with its price
      {"150\n<sprite=0>", 150},   // an upgrade button
      {"MAX", -1},                // nothing left to buy
      {"", -1},
      {"<sprite=12>", -1},  // a tag's digits are not the label's
  };
  for (const Case& c : cases) EXPECT_EQ(Perception::NumberOn(c.label), c.number) << c.label;
  // An absurd number stays a large positive one rather than wrapping round.
  EXPECT_GT(Perception::NumberOn("99999999999999999999"), 0);
  EXPECT_EQ(Perception::PlainText("<b>Rose pump</b>\nworks by itself"),
            "Rose pump works by itself");
}

namespace {

// A walled room with a counter between the start and the goal.
struct Room {
  engine::World world;
  void Wall(glm::vec3 at, glm::vec3 size, bool trigger = false) {
    engine::GameObject* g = world.CreateObject("wall");
    g->transform()->SetPosition(at);
    auto* box = g->AddComponent<engine::BoxCollider>();
    box->size = size;
    box->isTrigger = trigger;
  }
  Room() {
    world.MakeCurrent();
    Wall({0, 0.5f, 6}, {12, 1, 0.2f});
    Wall({0, 0.5f, -6}, {12, 1, 0.2f});
    Wall({6, 0.5f, 0}, {0.2f, 1, 12});
    Wall({-6, 0.5f, 0}, {0.2f, 1, 12});
    Wall({-1, 0.5f, 0}, {8, 1, 1});       // the counter, open on the right
    Wall({0, 0.5f, 3}, {3, 1, 3}, true);  // a zone on the floor: walked through
  }
  // Walks in small steps as the stick would; the spots passed on the way.
  std::vector<glm::vec3> Walk(Steering& feet, glm::vec3 from, glm::vec3 to, float near) {
    std::vector<glm::vec3> way{from};
    for (int i = 0; i < 2000; ++i) {
      const glm::vec2 d = feet.Toward(from, to, near);
      if (glm::length(d) == 0) break;
      from += 0.05f * glm::vec3(d.x, 0, d.y);
      way.push_back(from);
    }
    return way;
  }
};

}  // namespace

TEST(AutoplaySteering, WalksAroundACounterToTheFarSideAndStops) {
  Room room;
  Steering feet;
  feet.Map(room.world);
  ASSERT_TRUE(feet.mapped());
  const glm::vec3 start(-2, 0, -3), goal(-2, 0, 3);
  std::vector<glm::vec3> way = room.Walk(feet, start, goal, 0.2f);
  EXPECT_LT(glm::length(way.back() - goal), 0.2f + 0.06f) << "stopped short of the goal";
  for (const glm::vec3& p : way) {
    // Never through the counter (x in -5..3, z in -0.5..0.5), nor through a wall.
    const bool inCounter = p.x > -5 && p.x < 3 && std::abs(p.z) < 0.5f;
    ASSERT_FALSE(inCounter) << "walked through the counter at " << p.x << ", " << p.z;
    ASSERT_LT(std::max(std::abs(p.x), std::abs(p.z)), 5.9f);
  }
  // Already there: the stick is let go.
  EXPECT_EQ(feet.Toward(goal, goal, 0.2f), glm::vec2(0));
}

TEST(AutoplaySteering, AGoalInsideASolidIsApproachedAsCloseAsItGoes) {
  Room room;
  Steering feet;
  feet.Map(room.world);
  // The middle of the counter: the walk ends beside it, it does not push on forever.
  std::vector<glm::vec3> way = room.Walk(feet, {-2, 0, -3}, {-2, 0, 0}, 0.2f);
  EXPECT_LT(way.size(), 2000u) << "never stopped";
  // Beside the counter: its half depth, the clearance and a cell or two of the map.
  EXPECT_LT(glm::length(way.back() - glm::vec3(-2, 0, 0)),
            0.5f + Steering::kClearance + 2 * Steering::kCell);
}

namespace {

class AutoplayEyes : public test::ShippedGame {
 protected:
  // Loose notes seen within `r` metres of `at`.
  static int NotesNear(const SeenWorld& seen, glm::vec3 at, float r) {
    int n = 0;
    for (const glm::vec3& m : seen.money) n += glm::length(m - at) < r;
    return n;
  }
};

}  // namespace

// Between two surveys of the scene a look still sees the money made or taken in play.
TEST_F(AutoplayEyes, SeeMoneyMadeAndTakenBetweenTwoSurveys) {
  Load();
  Perception eyes;
  SeenWorld seen;
  eyes.Look(*world, seen);
  ASSERT_TRUE(seen.ready);
  // The start-money pile lies inside the scene, not at its top.
  EXPECT_GE(NotesNear(seen, {-3, 0, 0.5f}, 2), 10);

  engine::GameObject* pile = world->Find("StartMoney/Money");
  ASSERT_NE(pile, nullptr);
  const glm::vec3 spot(2, 0, 3);
  engine::GameObject* note = world->Instantiate(pile, spot, glm::quat(1, 0, 0, 0));
  world->Step(0.1f);
  eyes.Look(*world, seen);
  EXPECT_EQ(NotesNear(seen, spot, 0.1f), 1) << "a note laid in play is seen at once";

  world->Destroy(note);
  world->Destroy(pile);
  world->Step(0.1f);
  eyes.Look(*world, seen);
  EXPECT_EQ(NotesNear(seen, spot, 0.1f), 0) << "a note picked up is gone from sight";
  EXPECT_EQ(NotesNear(seen, {-4.2f, 0, 0.2f}, 0.05f), 0);
  EXPECT_LT(world->time().time, Perception::kSurveyEvery) << "all of it before a new survey";
}
