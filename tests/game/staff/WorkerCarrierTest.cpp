/*
 * Checks a carrying worker without a running shop: the tests call the worker directly and read
 * back its answers, its state and the animator's flag. The items lie in an ObjectsHolder, whose
 * room comes from CharacterData. How full that stack is decides whether the worker can take more
 * and, for a placer, which state a full vitrine sends it to.
 */
#include <gtest/gtest.h>

#include "engine/render/Animator.h"
#include "game/core/ObjectsHolder.h"
#include "game/player/CharacterData.h"
#include "game/staff/WorkerBehaviour.h"
#include "tests/game/GameWorld.h"

namespace {

// A placer with a capacity-2 stack.
class WorkerCarrierTest : public test::GameWorld {
 protected:
  WorkerCarrierTest() {
    auto* o = Object("Worker");
    data = o->AddComponent<CharacterData>();
    data->InventoryCapacity = 2;
    holder = o->AddComponent<ObjectsHolder>();
    holder->listBeginPosition = Object("Hands", o)->transform();
    // The holder needs the data for its limit; with a capacity of 2 the third item is refused.
    holder->SetCharacterData(data);
    animator = o->AddComponent<engine::Animator>();
    worker = o->AddComponent<WorkerBehaviour>();
    worker->workerType = Utils::WorkerType::Placer;
    worker->objectsHolder = holder;
    worker->workerAnimator = animator;
  }
  // Each item points at the fixture's settings object, so items given the same object count as the
  // same good.
  CollectableObject* Item(ObjectSettings& s) {
    auto* item = Object("Item")->AddComponent<CollectableObject>();
    item->objectSettings = &s;
    return item;
  }
  bool Holding() const { return animator->GetBool("ObjectsInHands"); }

  ObjectSettings rose, cocoa;
  CharacterData* data;
  ObjectsHolder* holder;
  engine::Animator* animator;
  WorkerBehaviour* worker;
};

TEST_F(WorkerCarrierTest, TakesUntilFullAndGivesBackWithThePose) {
  EXPECT_TRUE(worker->CanTake());
  auto* a = Item(rose);
  EXPECT_TRUE(worker->TakeResource(a, glm::vec3(1)));
  EXPECT_TRUE(Holding());
  EXPECT_TRUE(worker->TakeResource(Item(rose), glm::vec3(1)));
  EXPECT_FALSE(worker->CanTake());
  EXPECT_FALSE(worker->TakeResource(Item(rose), glm::vec3(1)));
  EXPECT_EQ(worker->ObjectsCountInHand(), 2);
  EXPECT_EQ(worker->GiveResource(&cocoa), nullptr);
  // Two roses are held and the one taken first comes back; the unmet request for cocoa left the
  // stack alone.
  EXPECT_EQ(worker->GiveResource(&rose), a);
  EXPECT_TRUE(Holding());
  worker->GiveResource(&rose);
  EXPECT_FALSE(Holding());
}

TEST_F(WorkerCarrierTest, BoundToAGoodItTakesOnlyThatGood) {
  EXPECT_TRUE(worker->CheckBeforeTakeResource(&rose));
  worker->resourceToTarget = &cocoa;
  EXPECT_FALSE(worker->CheckBeforeTakeResource(&rose));
  EXPECT_TRUE(worker->CheckBeforeTakeResource(&cocoa));
}

TEST_F(WorkerCarrierTest, StationNotificationsMoveTheState) {
  using S = Utils::WorkerState;
  worker->VitrineIsEmpty();  // not waiting: nothing
  EXPECT_EQ(worker->state(), S::FillVitrine);
  worker->VitrineIsFull();  // partly filled stack: collect more
  EXPECT_EQ(worker->state(), S::CollectObject);
  worker->TakeResource(Item(rose), glm::vec3(1));
  worker->TakeResource(Item(rose), glm::vec3(1));
  worker->VitrineIsFull();  // full stack: wait for room
  EXPECT_EQ(worker->state(), S::Waiting);
  worker->VitrineIsEmpty();
  EXPECT_EQ(worker->state(), S::FillVitrine);
  worker->FindNextTargetFiller();
  EXPECT_EQ(worker->state(), S::CollectObject);

  // The stack still holds 2 of 2, which sent the placer to Waiting; for this type the same notice
  // leaves CollectObject in place.
  worker->workerType = Utils::WorkerType::CottonFiller;  // stays at a full vitrine
  worker->VitrineIsEmpty();
  worker->VitrineIsFull();
  EXPECT_EQ(worker->state(), S::CollectObject);
  EXPECT_TRUE(worker->MatchType(Utils::WorkerType::CottonFiller));
  EXPECT_FALSE(worker->MatchType(Utils::WorkerType::Filler));
}

}  // namespace
