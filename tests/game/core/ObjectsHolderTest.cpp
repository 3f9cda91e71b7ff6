/*
 * Checks how a character's carried column takes, refuses, lays out and gives up items, and how the
 * label, sound, haptics and tutorial follow. The fixture builds one character with a hand marker
 * and a label, plus an object holding the services that feedback goes to. Tests mostly call
 * AddToList and RemoveFromList and then step simulated time, because the count, parent and label
 * change within the call while positions slide there over later frames. A position is therefore
 * compared after Settle, and a check made after a single frame catches the slide still running.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/platform/Haptics.h"
#include "engine/render/WorldLabel.h"
#include "engine/tween/Tweens.h"
#include "game/core/CollectableObject.h"
#include "game/core/ObjectsHolder.h"
#include "game/feedback/AudioManager.h"
#include "game/feedback/VibrationController.h"
#include "game/player/CharacterData.h"
#include "game/ui/Tutorial.h"
#include "tests/game/GameWorld.h"

namespace {

constexpr float kEps = 1e-4f;

// A character with a capacity-4 column whose base marker sits 2 units up, and sound and
// haptic services that record what they play.
class ObjectsHolderTest : public test::GameWorld {
 protected:
  // Nothing here sets InventoryCapacity, so the capacity of 4 the tests rely on is what a new
  // CharacterData starts with.
  ObjectsHolderTest() {
    rose.type = Utils::ObjectType::Rose;
    honey.type = Utils::ObjectType::Honey;
    auto* character = Object("Character");
    data = character->AddComponent<CharacterData>();
    holder = character->AddComponent<ObjectsHolder>();
    auto* hands = Object("Hands", character);
    hands->transform()->SetLocalPosition({0, 2, 0.5f});
    holder->listBeginPosition = hands->transform();
    label = Object("Label", character)->AddComponent<engine::WorldLabel>();
    // None of the expected label texts equals this one, so a label the holder failed to write
    // shows up as a mismatch.
    label->text = "authored";
    holder->capacityText = label;
    holder->SetCharacterData(data);

    auto* services = Object("Services");
    main = services->AddComponent<engine::AudioSource>();
    audio = services->AddComponent<AudioManager>();
    audio->audioClips.emplace_back("CollectObject_Sound", "pickup", false, 1.0f);
    vibration = services->AddComponent<VibrationController>();
    vibration->pressets.push_back({"CollectObject_Vibration", 4, 0, 0, 0});
    // Haptics is reached through static calls and outlives the world of one test, so it is
    // switched on and its count cleared before each test starts.
    engine::Haptics::SetEnabled(true);
    engine::Haptics::ResetLog();
  }

  // The item keeps a pointer to `settings`, which must outlive it; the fixture's own members do.
  // The default spot is well away from the marker, so a slide has distance to cover.
  CollectableObject* Item(ObjectSettings& settings, glm::vec3 at = glm::vec3(5, 0, 5)) {
    auto* o = Object("Item");
    o->transform()->SetPosition(at);
    auto* item = o->AddComponent<CollectableObject>();
    item->objectSettings = &settings;
    item->baseValue = {0, 90, 0};
    return item;
  }
  // Lets the 0.2 s slides finish and the one-frame haptic busy window pass.
  void Settle() { world.Step(0.3f); }
  // Local to the parent, so this is a slot height only while the item hangs under the marker.
  float SlotY(CollectableObject* item) { return item->transform()->localPosition().y; }

  // Goods are told apart by the address of these objects, not by their content.
  ObjectSettings rose, honey;
  CharacterData* data;
  ObjectsHolder* holder;
  engine::WorldLabel* label;
  engine::AudioSource* main;
  AudioManager* audio;
  VibrationController* vibration;
};

TEST_F(ObjectsHolderTest, AddLaysItemsIntoSlotsWithScaleRotationAndFeedback) {
  holder->isPlayer = true;
  auto* item = Item(rose);
  // Parent, scale and rotation are in place as soon as the call returns; the position is what
  // takes time.
  ASSERT_TRUE(holder->AddToList(item, glm::vec3(0.5f)));
  EXPECT_EQ(item->transform()->parent(), holder->listBeginPosition.Get());
  EXPECT_NEAR(item->transform()->localScale().x, 0.5f, kEps);
  EXPECT_NEAR(item->transform()->localEulerAngles().y, 90, 0.01f);
  EXPECT_EQ(engine::Haptics::PlayedCount(), 1);
  EXPECT_TRUE(main->isPlaying());
  // Slides, not snaps: the item starts where it was.
  Frame();
  EXPECT_GT(glm::length(item->transform()->localPosition() - glm::vec3(0, 2, 0)), 0.1f);
  Settle();
  // Slot 1 lies at local height 2 + 1 * 1 = 3. The marker's z of 0.5 is not added, so both slots
  // have a local z of 0.
  auto* second = Item(rose);
  holder->AddToList(second, glm::vec3(1));
  Settle();
  // Slot i is at the marker's own local height plus i spacings.
  EXPECT_NEAR(glm::length(item->transform()->localPosition() - glm::vec3(0, 2, 0)), 0, kEps);
  EXPECT_NEAR(glm::length(second->transform()->localPosition() - glm::vec3(0, 3, 0)), 0, kEps);
}

TEST_F(ObjectsHolderTest, FullColumnRefusesAndLeavesTheItemAlone) {
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(holder->AddToList(Item(rose), glm::vec3(1)));
  EXPECT_TRUE(holder->HandsIsFull());
  auto* extra = Item(rose, {7, 0, 7});
  EXPECT_FALSE(holder->AddToList(extra, glm::vec3(1)));
  EXPECT_EQ(holder->ObjectsCountInHand(), 4);
  EXPECT_EQ(extra->transform()->parent(), nullptr);
  Settle();
  EXPECT_NEAR(glm::length(extra->transform()->position() - glm::vec3(7, 0, 7)), 0, kEps);
  // Four items now exceed a capacity of 2, so the refusal has to cover a count above the capacity
  // as well as one equal to it. Items already carried stay.
  data->InventoryCapacity = 2;  // a level clamped down on load shrinks the capacity
  EXPECT_FALSE(holder->AddToList(extra, glm::vec3(1)));
  EXPECT_EQ(holder->ObjectsCountInHand(), 4);
}

TEST_F(ObjectsHolderTest, LabelFollowsTheCount) {
  struct Case {
    bool showCount;
    int adds, removes;
    std::string text;
  };
  // A full column reads MAX whatever showCount says. Below that the count appears if it is
  // switched on, and an empty column shows nothing rather than 0/4.
  const Case cases[] = {
      {true, 4, 0, "MAX"},  {true, 4, 1, "3/4"}, {false, 4, 1, ""},
      {false, 4, 0, "MAX"}, {true, 1, 1, ""},    {true, 2, 0, "2/4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.adds) + " in, " + std::to_string(c.removes) + " out");
    // Empties the column left by the previous case; RemoveFromList returns null once nothing is
    // left, which ends the loop.
    while (holder->RemoveFromList()) {
    }
    // Set after the emptying loop, since removals rewrite the label too.
    label->text = "authored";
    holder->showCurrentObjectsCount = c.showCount;
    for (int i = 0; i < c.adds; ++i) holder->AddToList(Item(rose), glm::vec3(1));
    for (int i = 0; i < c.removes; ++i) holder->RemoveFromList();
    EXPECT_EQ(label->text, c.text);
  }
}

TEST_F(ObjectsHolderTest, LabelCanRideAboveTheColumn) {
  // Both settings go in before the adds because the label is placed during AddToList; no frame
  // runs before the check. The lift is (2 + 5) * 0.5 = 3.5, which on top of the marker's height of
  // 2 gives 5.5.
  holder->changeTextPosition = true;
  holder->objectsInListDistance = 0.5f;
  holder->AddToList(Item(rose), glm::vec3(1));
  holder->AddToList(Item(rose), glm::vec3(1));
  // Marker at world (0, 2, 0.5); 2 items + 5 spacings of 0.5 above it.
  EXPECT_NEAR(glm::length(label->transform()->position() - glm::vec3(0, 5.5f, 0.5f)), 0, kEps);
}

TEST_F(ObjectsHolderTest, RemovingAGoodTakesTheLowestAndTheRestSlideDown) {
  auto* r1 = Item(rose);
  auto* h1 = Item(honey);
  auto* r2 = Item(rose);
  for (auto* i : {r1, h1, r2}) holder->AddToList(i, glm::vec3(1));
  Settle();
  // Of the two roses in r1, h1, r2 the lower one goes. The honey then drops to slot 0 at height 2
  // and the remaining rose to slot 1 at height 3.
  EXPECT_EQ(holder->RemoveFromList(&rose), r1);
  // Stays under the marker until the caller re-parents it.
  EXPECT_EQ(r1->transform()->parent(), holder->listBeginPosition.Get());
  Settle();
  EXPECT_NEAR(SlotY(h1), 2, kEps);
  EXPECT_NEAR(SlotY(r2), 3, kEps);
  // "Last" is the bottom item here: the column is h1, r2 and the answer is honey. A removal
  // without a good takes that same item.
  EXPECT_EQ(holder->GetLastObjectSettings(), &honey);
  EXPECT_EQ(holder->RemoveFromList(), h1);
  EXPECT_EQ(holder->RemoveFromList(&rose), r2);
  EXPECT_TRUE(holder->HandsIsEmpty());
  EXPECT_EQ(holder->RemoveFromList(), nullptr);
  EXPECT_EQ(holder->RemoveFromList(&rose), nullptr);
}

TEST_F(ObjectsHolderTest, AnItemTakenMidSlideStaysWhereItsNewOwnerPutsIt) {
  auto* item = Item(rose);
  holder->AddToList(item, glm::vec3(1));
  // One frame leaves the slide unfinished. If removal did not stop it, it would go on pulling the
  // item toward height 2 under its new parent.
  Frame();
  ASSERT_EQ(holder->RemoveFromList(), item);
  auto* slot = Object("Shelf");
  slot->transform()->SetPosition({-4, 0, 0});
  item->transform()->SetParent(slot->transform(), false);
  item->transform()->SetLocalPosition({0, 0.5f, 0});
  Settle();
  EXPECT_NEAR(glm::length(item->transform()->localPosition() - glm::vec3(0, 0.5f, 0)), 0, kEps);
}

// Leaving the column stops only its slide: an item picked up while still growing on its
// bed grows to full size wherever it goes next.
TEST_F(ObjectsHolderTest, AnItemTakenWhileGrowingKeepsGrowing) {
  auto* item = Item(rose);
  item->transform()->SetLocalScale(glm::vec3(0));
  engine::Tweens::Scale(item->transform(), 1.0f, 1.0f);  // the bed's growth
  world.Step(0.3f);
  // Passing the scale of the moment means the add does not alter the size while the growth is
  // under way. By the end 0.3 + 0.3 + 1.0 = 1.6 s have passed, enough for a growth of one second.
  holder->AddToList(item, item->transform()->localScale());
  world.Step(0.3f);
  ASSERT_EQ(holder->RemoveFromList(), item);
  item->transform()->SetParent(Object("Shelf")->transform(), false);
  world.Step(1.0f);
  EXPECT_NEAR(item->transform()->localScale().x, 1, kEps);
}

TEST_F(ObjectsHolderTest, SameGoodMeansSameAssetNotSameType) {
  ObjectSettings otherRose;  // equal type, different asset
  otherRose.type = Utils::ObjectType::Rose;
  auto* item = Item(rose);
  EXPECT_TRUE(item->PropertyMatch(&rose));
  EXPECT_FALSE(item->PropertyMatch(&otherRose));
  EXPECT_FALSE(item->PropertyMatch(nullptr));
  // The match is a plain comparison of pointers, so an item without settings matches null.
  item->objectSettings = nullptr;
  EXPECT_TRUE(item->PropertyMatch(nullptr));
}

TEST_F(ObjectsHolderTest, RemovingAnUncarriedGoodChangesAndPlaysNothing) {
  holder->isPlayer = true;
  holder->AddToList(Item(rose), glm::vec3(1));
  Settle();
  // Silences the sound of the add, so that a playing source at the end could come only from the
  // failed removal.
  main->Stop();
  const std::string text = label->text;
  const int played = engine::Haptics::PlayedCount();
  EXPECT_EQ(holder->RemoveFromList(&honey), nullptr);
  EXPECT_EQ(holder->ObjectsCountInHand(), 1);
  EXPECT_EQ(label->text, text);
  EXPECT_EQ(engine::Haptics::PlayedCount(), played);
  EXPECT_FALSE(main->isPlaying());
}

TEST_F(ObjectsHolderTest, OnlyThePlayersColumnPlaysFeedback) {
  for (bool player : {false, true}) {
    SCOPED_TRACE(player ? "player" : "worker");
    holder->isPlayer = player;
    engine::Haptics::ResetLog();
    main->Stop();
    holder->AddToList(Item(rose), glm::vec3(1));
    EXPECT_EQ(main->isPlaying(), player);
    // The pause lets the haptic of the add pass before the removal asks for its own; without it
    // the player's count might not reach 2.
    Settle();
    main->Stop();
    holder->RemoveFromList();
    EXPECT_EQ(main->isPlaying(), player);
    Settle();
    EXPECT_EQ(engine::Haptics::PlayedCount(), player ? 2 : 0);
  }
}

TEST_F(ObjectsHolderTest, HoneyReportsTheTutorialStepForAnyHolder) {
  auto* tutorial = Object("Tutorial")->AddComponent<Tutorial>();
  tutorial->tutorialData = {{{}, Tutorial::TutorialPath::StopArrow, false},
                            {{}, Tutorial::TutorialPath::GoToExportMachine, true}};
  // The holder is not the player, which shows that the tutorial report does not depend on the flag
  // that gates sound and haptics. The rose goes first to show that it leaves the step at 0.
  holder->isPlayer = false;
  holder->AddToList(Item(rose), glm::vec3(1));
  EXPECT_EQ(tutorial->currentTutorialIndex, 0);
  holder->AddToList(Item(honey), glm::vec3(1));
  EXPECT_EQ(tutorial->currentTutorialIndex, 1);
}

TEST_F(ObjectsHolderTest, WithoutDataOrMarkerNothingIsTaken) {
  holder->SetCharacterData(nullptr);
  EXPECT_FALSE(holder->AddToList(Item(rose), glm::vec3(1)));
  // The data is put back first, so the next refusal is due to the missing marker alone.
  holder->SetCharacterData(data);
  holder->UpdateBeginPosition(nullptr);
  EXPECT_FALSE(holder->AddToList(Item(rose), glm::vec3(1)));
  EXPECT_FALSE(holder->AddToList(nullptr, glm::vec3(1)));
  EXPECT_TRUE(holder->HandsIsEmpty());
}

TEST_F(ObjectsHolderTest, CollectableMovesGlideOverAFifthOfASecond) {
  auto* item = Item(rose, {0, 0, 0});
  item->SetGlobalPosition({4, 0, 0});
  // Halfway through the 0.2 s glide the item must have left 0 and not yet reached 4. The wide
  // bounds leave the easing curve open, and 0.1 + 0.15 s then runs past the end.
  world.Step(0.1f);
  const float mid = item->transform()->position().x;
  EXPECT_GT(mid, 0.5f);
  EXPECT_LT(mid, 3.99f);
  world.Step(0.15f);
  EXPECT_NEAR(item->transform()->position().x, 4, kEps);
}

}  // namespace
