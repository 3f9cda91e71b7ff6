/*
 * Tests three creative-mode tools: a grid that lays out its children, pickup points that hand
 * items to a player who walks in, and an eraser that clears part of a picture. The fixture's
 * builders set up a player, a pickup point and a flat picture, and WalkInto moves the player and
 * gives the triggers time to react. Taking a pickup also erases the picture beneath it, so the two
 * tools are tested together as well as apart. Log output is captured because the grid reports its
 * figures there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/ObjectsHolder.h"
#include "game/creative/CreativeGrid.h"
#include "game/creative/CreativeObject.h"
#include "game/creative/SpriteDraw.h"
#include "game/player/CharacterData.h"
#include "game/player/PlayerController.h"
#include "tests/game/GameWorld.h"

namespace {

using engine::GameObject;

class CreativeToolsTest : public test::GameWorld {
 protected:
  CreativeToolsTest() {
    engine::Log::SetSink(
        [this](engine::LogLevel, const std::string& text) { log.push_back(text); });
  }
  // The sink captures this fixture, so it has to be removed before the fixture is gone.
  ~CreativeToolsTest() override { engine::Log::SetSink({}); }

  // A player standing well away from the pickups, carrying up to `capacity`.
  PlayerController* Player(int capacity) {
    GameObject* g = Object("Player");
    g->transform()->SetPosition({0, 0, -10});
    g->AddComponent<engine::Rigidbody>()->isKinematic = true;
    g->AddComponent<engine::CapsuleCollider>()->center = {0, 1, 0};
    g->AddComponent<CharacterData>()->InventoryCapacity = capacity;
    g->AddComponent<ObjectsHolder>()->listBeginPosition = Object("Hands", g)->transform();
    return g->AddComponent<PlayerController>();
  }
  // A pickup point at `at` handing out copies of an inactive rose template.
  CreativeObject* Pickup(glm::vec3 at, bool respawn, float delay) {
    // One template serves the pickups of a test. It sits under an inactive parent, so it takes no
    // part in the scene itself, and its scale of 0.5 is the full size its copies grow to.
    if (!rose) {
      GameObject* templates = Object("Templates");
      templates->SetActive(false);
      rose = Object("Rose", templates)->AddComponent<CollectableObject>();
      rose->objectSettings = &roseSettings;
      rose->transform()->SetLocalScale(glm::vec3(0.5f));
    }
    GameObject* g = Object("Pickup");
    g->transform()->SetPosition(at);
    auto* zone = g->AddComponent<engine::BoxCollider>();
    zone->isTrigger = true;
    zone->center = {0, 0.5f, 0};
    auto* point = g->AddComponent<CreativeObject>();
    point->objectToSpawn = rose;
    point->objectToSpawnPosition = Object("Spot", g)->transform();
    point->objectToSpawnPosition->SetLocalPosition({0, 0.1f, 0});
    point->respawnObject = respawn;
    point->respawnDelay = delay;
    return point;
  }
  // A flat 10 x 10 picture of 100 x 100 opaque pixels centred at the origin.
  SpriteDraw* Picture(int eraser) {
    GameObject* g = Object("Picture");
    g->transform()->SetLocalEulerAngles({90, 0, 0});
    auto* sprite = g->AddComponent<engine::SpriteRenderer>();
    // 100 pixels at 10 per unit make 10 units, the same as the box below. Lying flat, the picture
    // has pixel x along world x and pixel y along world z.
    sprite->pictureWidth = sprite->pictureHeight = 100;
    sprite->pixelsPerUnit = 10;
    sprite->Paint();  // woke with the default picture
    auto* box = g->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    box->size = {10, 10, 0.02f};
    auto* draw = g->AddComponent<SpriteDraw>();
    draw->erSize = eraser;
    return draw;
  }
  // The short step gives the trigger under the new position time to respond before the caller
  // checks.
  void WalkInto(PlayerController* p, glm::vec3 at) {
    p->MoveToPosition(at);
    world.Step(0.05f);
  }
  // Erasing sets alpha to 0, and the picture starts opaque, so transparent pixels are the erased
  // ones.
  static int Erased(const SpriteDraw& d) {
    int n = 0;
    for (const engine::Color& c : d.colors()) n += c.a == 0;
    return n;
  }

  std::vector<std::string> log;
  ObjectSettings roseSettings;
  CollectableObject* rose = nullptr;
};

TEST_F(CreativeToolsTest, GridFillsColumnsTowardMinusZAndAdvancesTowardPlusX) {
  struct Case {
    float length, offset;
    int elements;
    int perColumn;
    const char* columnsLog;
  };
  // The logged columnsCount matches the length with halves rounded to even: 2.5 gives 2 and 3.5
  // gives 4. It is not the number of elements in a column: length 2.5 at spacing 1 holds 3, at 0,
  // 1 and 2, and length 3.5 at spacing 0.5 holds 7.
  const Case cases[] = {{30, 1, 31, 30, "columnsCount = 30"},
                        {2.5f, 1, 7, 3, "columnsCount = 2"},
                        {3.5f, 0.5f, 8, 7, "columnsCount = 4"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    log.clear();
    GameObject* g = Object("Grid");
    // The first element has a height of its own, so the check can tell that the others take theirs
    // from it.
    for (int i = 0; i < c.elements; ++i)
      Object("Element", g)->transform()->SetPosition({9, i == 0 ? 2.0f : 7.0f, 9});
    auto* grid = g->AddComponent<CreativeGrid>();
    grid->gridInitialPosition = Object("Corner")->transform();
    grid->gridInitialPosition->SetPosition({1, 0, 5});
    grid->gridLenght = c.length;
    grid->gridElementsOffset = c.offset;
    grid->InitializeGrid();
    ASSERT_EQ(grid->gridElements().size(), size_t(c.elements));
    // With 3 per column, element 4 has 4 / 3 = 1 and 4 % 3 = 1, so it stands at x = 1 + 1 = 2 and
    // z = 5 - 1 = 4.
    for (int i = 0; i < c.elements; ++i) {
      const glm::vec3 p = grid->gridElements()[i]->position();
      EXPECT_NEAR(p.x, 1 + c.offset * float(i / c.perColumn), 1e-4) << i;
      EXPECT_NEAR(p.y, 2, 1e-4) << i;  // the first element's height
      EXPECT_NEAR(p.z, 5 - c.offset * float(i % c.perColumn), 1e-4) << i;
    }
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0], "totalElements = " + std::to_string(c.elements));
    EXPECT_EQ(log[1], c.columnsLog);
    // The logged rowCapacity is the last index within a column, one less than the number of
    // elements it holds.
    EXPECT_EQ(log[2], "rowCapacity = " + std::to_string(c.perColumn - 1));
  }
}

TEST_F(CreativeToolsTest, AGridWithoutSpacingLaysNothingOut) {
  GameObject* g = Object("Grid");
  Object("Element", g)->transform()->SetPosition({9, 0, 9});
  auto* grid = g->AddComponent<CreativeGrid>();
  grid->gridInitialPosition = Object("Corner")->transform();
  // No number of elements per column follows from a spacing of zero, so the elements are still
  // collected but keep their places.
  grid->gridElementsOffset = 0;
  grid->InitializeGrid();
  EXPECT_EQ(grid->gridElements()[0]->position(), glm::vec3(9, 0, 9));
}

TEST_F(CreativeToolsTest, APickupPointHandsOutItsItemAndRespawnsOnlyWhenAsked) {
  PlayerController* player = Player(4);
  CreativeObject* once = Pickup({0, 0, 0}, false, 0);
  CreativeObject* again = Pickup({3, 0, 0}, true, 0.5f);
  world.Step(1.1f);  // spawned before the first frame, grown in a second
  ASSERT_NE(once->spawnedResource(), nullptr);
  EXPECT_NEAR(once->spawnedResource()->transform()->localScale().x, 0.5f, 1e-3);

  WalkInto(player, {0, 0, 0});
  EXPECT_EQ(player->ObjectsCountInHand(), 1);
  EXPECT_EQ(once->spawnedResource(), nullptr);
  WalkInto(player, {3, 0, 0});
  EXPECT_EQ(player->ObjectsCountInHand(), 2);

  // Longer than the 0.5 s respawn delay, so the second point has a new item while the first stays
  // empty.
  world.Step(0.6f);
  EXPECT_EQ(once->spawnedResource(), nullptr);
  EXPECT_NE(again->spawnedResource(), nullptr);
  // Leaving first makes the next step a fresh entry into the zone.
  WalkInto(player, {0, 0, -10});
  WalkInto(player, {0, 0, 0});  // back over the emptied point: nothing more
  EXPECT_EQ(player->ObjectsCountInHand(), 2);
}

TEST_F(CreativeToolsTest, AnItemTakenWhileGrowingComesAtFullSizeAndAFullStackDestroysIt) {
  PlayerController* player = Player(1);
  Pickup({0, 0, 0}, false, 0);
  CreativeObject* second = Pickup({3, 0, 0}, false, 0);
  Frame();
  WalkInto(player, {0, 0, 0});
  ASSERT_EQ(player->ObjectsCountInHand(), 1);
  // The item was taken moments after it spawned, so its one-second growth has to finish in the
  // player's hands.
  world.Step(1.2f);
  EXPECT_NEAR(player->holder()->objects()[0]->transform()->localScale().x, 0.5f, 1e-4);

  // The Ref turns false once its target is destroyed, which a raw pointer could not show.
  engine::Ref<CollectableObject> extra(second->spawnedResource());
  WalkInto(player, {3, 0, 0});
  EXPECT_EQ(player->ObjectsCountInHand(), 1);
  EXPECT_FALSE(extra);
  EXPECT_EQ(second->spawnedResource(), nullptr);
}

TEST_F(CreativeToolsTest, TakingAPickupErasesADiscOfThePictureUnderIt) {
  SpriteDraw* picture = Picture(3);
  PlayerController* player = Player(4);
  Pickup({-2.45f, 0, 1.05f}, false, 0);  // over pixel (25, 60)
  Frame();
  ASSERT_EQ(Erased(*picture), 0);
  WalkInto(player, {-2.45f, 0, 1.05f});
  // (-2.45 + 5) * 10 = 25.5 and (1.05 + 5) * 10 = 60.5, cut down to pixel (25, 60).
  EXPECT_EQ(picture->lastPos(), glm::ivec2(25, 60));
  // A radius-3 disc within [x-3, x+3) x [y-3, y+3): 27 pixels.
  EXPECT_EQ(Erased(*picture), 27);
  // Pixels are stored row by row, so the index is y * 100 + x. For x offsets -3 to 2 the disc
  // covers 1, 5, 5, 6, 5 and 5 pixels, 27 in total. Offset +3 lies outside the half-open range, so
  // pixel 28 stays opaque.
  EXPECT_EQ(picture->colors()[60 * 100 + 25].a, 0);
  EXPECT_EQ(picture->colors()[60 * 100 + 28].a, 1);
  EXPECT_EQ(picture->texture()->GetPixel(25, 60).a, 0);  // written back to the sprite
}

TEST_F(CreativeToolsTest, TheEraserKeepsInsideThePictureAndMissesDoNothing) {
  SpriteDraw* picture = Picture(4);
  Frame();
  // From the corner, x offsets 0 to 3 keep 4, 4, 4 and 3 pixels within radius 4, which makes 15.
  // The misses below must leave that count as it is.
  picture->ShowImagePart({-4.98f, 1, -4.98f}, {0, -1, 0});  // pixel (0, 0)
  EXPECT_EQ(Erased(*picture), 15);                 // the part of the disc inside the texture
  picture->ShowImagePart({20, 1, 0}, {0, -1, 0});  // beside the picture
  picture->ShowImagePart({0, 1, 0}, {0, 1, 0});    // looking away
  picture->ShowImagePart({0, 1, 0}, {0, 0, 0});    // no direction
  EXPECT_EQ(Erased(*picture), 15);
}

TEST_F(CreativeToolsTest, WithoutAPicturePickupsStillWork) {
  // No picture is created, so the pickup has to manage with a null SpriteDraw instance.
  PlayerController* player = Player(4);
  Pickup({0, 0, 0}, false, 0);
  Frame();
  WalkInto(player, {0, 0, 0});
  EXPECT_EQ(player->ObjectsCountInHand(), 1);
  EXPECT_EQ(SpriteDraw::Instance(), nullptr);
}

}  // namespace
