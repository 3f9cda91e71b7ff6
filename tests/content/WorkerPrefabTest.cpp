/*
 * Loads a small scene of shop stations, hires three workers through their posts and steps the
 * world in 0.02 s frames until they are seen at work. Buying a post is what makes its worker
 * active; from then on the test gives no orders and only polls the stations and the workers'
 * state. Both waits have a frame limit, so a worker that gets stuck fails an expectation instead
 * of hanging the run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/nav/NavAgent.h"
#include "engine/render/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/serialize/SceneFiles.h"
#include "game/player/CharacterData.h"
#include "game/shop/CassaObject.h"
#include "game/shop/MagazineManager.h"
#include "game/staff/WorkerBehaviour.h"
#include "game/staff/WorkerObject.h"
#include "game/stations/ObjectVitrine.h"
#include "game/stations/PompObject.h"
#include "tests/support/FixedSeed.h"
#include "tests/support/TempSave.h"

namespace {

// The shipped worker prefabs in a small scene of shipped stations.
class WorkerPrefab : public ::testing::Test {
 protected:
  void SetUp() override {
    test::SeedTheGame();
    engine::SceneFiles::Install(world, root);
    std::string error;
    ASSERT_TRUE(world.LoadSceneNow("staff", &error)) << error;
    world.Frame(0.02f);
  }

  // Members are destroyed in reverse order, so the world goes first, while the save and the root
  // path still exist.
  test::TempSave save;
  const std::string root = std::string(MEADOW_FIXTURES) + "/staff";
  engine::World world;
};

// Hidden until hired; hired, each worker appears and takes its place: the cashier and the
// wrapper at their desks, the rose placer at its pump, watering.
TEST_F(WorkerPrefab, HiredWorkersAppearAndTakeTheirPlaces) {
  auto* cash = world.Find("Shop/CashDesk")->GetComponent<CassaObject>();
  auto* wrap = world.Find("Shop/WrapDesk")->GetComponent<CassaObject>();
  auto* pump = world.Find("Shop/RosePump")->GetComponent<PompObject>();
  std::vector<WorkerBehaviour*> workers;
  // The order of the names fixes the indices used below: 0 is the cashier, 1 the wrapper, 2 the
  // rose placer.
  for (const char* name : {"Shop/CashierPost", "Shop/WrapperPost", "Shop/RosePlacerPost"}) {
    auto* post = world.Find(name)->GetComponent<WorkerObject>();
    ASSERT_NE(post->GetWorker(), nullptr) << name;
    EXPECT_FALSE(post->GetWorker()->gameObject()->activeInHierarchy()) << name;
    post->OnBuy();
    EXPECT_TRUE(post->GetWorker()->gameObject()->activeInHierarchy()) << name;
    workers.push_back(post->GetWorker());
  }
  EXPECT_FLOAT_EQ(workers[2]->Data()->MovementSpeed, 2.8f);
  EXPECT_EQ(workers[2]->Data()->InventoryCapacity, 5);
  auto still = [](WorkerBehaviour* w) { return !w->workerAnimator->GetBool("Movement"); };
  bool placed = false;
  // At most 600 frames of 0.02 s, 12 seconds of world time. Every condition must hold in the same
  // frame, so a worker just passing its place does not count.
  for (int i = 0; i < 600 && !placed; ++i) {
    world.Frame(0.02f);
    placed = cash->casierOnPosition() && wrap->casierOnPosition() && pump->fill() > 0 &&
             still(workers[0]) && still(workers[1]) && still(workers[2]);
  }
  EXPECT_TRUE(placed);
  EXPECT_EQ(workers[2]->state(), Utils::WorkerState::Watering);

  // The placer alone keeps the vitrine stocked: watered, harvested and carried over.
  auto* vitrine = world.Find("Shop/RoseVitrine")->GetComponent<ObjectVitrine>();
  // Up to 3000 frames, 60 seconds of world time, ending early at the sixth item.
  for (int i = 0; i < 60 * 50 && vitrine->currentCount() < 6; ++i) world.Frame(0.02f);
  EXPECT_GE(vitrine->currentCount(), 6);
  EXPECT_GE(workers[2]->deliveries(), 6);
}

}  // namespace
