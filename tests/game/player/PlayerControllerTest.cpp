/*
 * Drives a player through the joystick, keyboard and gamepad and checks heading, speed, effects
 * and the holding pose, then the upgrade rules of CharacterData on their own. Most player tests
 * deflect the stick, step the world so that the controller turns and moves the character, and read
 * the transform. Because the character walks where it faces, distance is measured after the turn
 * has settled wherever the exact speed matters. The pose tests compare what the holder accepts or
 * hands out with a flag on the animators.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/input/InputFeed.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/ObjectsHolder.h"
#include "game/player/CharacterData.h"
#include "game/player/PlayerController.h"
#include "game/ui/UIPanel.h"
#include "tests/game/player/JoystickWorld.h"

namespace {

constexpr float kEps = 1e-3f;

// The player, at the origin turned 10 degrees, walking 2 units a second, with a
// capacity-4 column, two animators, dust particles and a footstep source.
class PlayerControllerTest : public test::JoystickWorld {
 protected:
  PlayerControllerTest() {
    engine::Input::Feed().Reset();
    rose.type = Utils::ObjectType::Rose;
    tulip.type = Utils::ObjectType::Tulip;
    player = Object("Player");
    // A non-zero start turn tells adding the stick's heading from replacing it: stick right must
    // give 100 degrees, not 90.
    player->transform()->SetLocalEulerAngles({0, 10, 0});
    data = player->AddComponent<CharacterData>();
    data->MovementSpeed = 2;
    body = player->AddComponent<engine::Rigidbody>();
    // A kinematic body is not pulled down by gravity, so the height stays 0 without a floor.
    body->isKinematic = true;
    holder = player->AddComponent<ObjectsHolder>();
    holder->listBeginPosition = Object("Hands", player)->transform();
    footsteps = player->AddComponent<engine::AudioSource>();
    footsteps->SetClip("footsteps");
    controller = player->AddComponent<PlayerController>();
    // Taken by reference so that the array slots are filled; the test and the controller then look
    // at the same two animators.
    for (auto*& a : animators) {
      a = Object("Model", player)->AddComponent<engine::Animator>();
      controller->playerAnimators.emplace_back(a);
    }
    dust = Object("Dust", player)->AddComponent<engine::ParticleSystem>();
    // With this off, playing dust can only mean that the controller started it.
    dust->playOnAwake = false;
    controller->moveParticles = dust;
    Frame();
  }
  ~PlayerControllerTest() override { engine::Input::Feed().Reset(); }

  float Heading() const { return player->transform()->localEulerAngles().y; }
  glm::vec3 Position() const { return player->transform()->position(); }
  // Distance walked in one second of physics steps.
  float WalkOneSecond() {
    const glm::vec3 from = Position();
    world.Step(1.0f);
    return glm::length(Position() - from);
  }
  bool Holding(int i = 0) const { return animators[i]->GetBool("ObjectsInHands"); }
  CollectableObject* Item(ObjectSettings& s) {
    auto* item = Object("Item")->AddComponent<CollectableObject>();
    // Items of one kind share one settings object, and GiveResource takes its address to choose
    // which carried item to return.
    item->objectSettings = &s;
    return item;
  }

  ObjectSettings rose, tulip;
  engine::GameObject* player;
  CharacterData* data;
  engine::Rigidbody* body;
  ObjectsHolder* holder;
  engine::AudioSource* footsteps;
  PlayerController* controller;
  engine::Animator* animators[2];
  engine::ParticleSystem* dust;
};

TEST_F(PlayerControllerTest, HeadingIsAddedToTheStartingTurn) {
  struct Case {
    glm::vec2 offset;
    float heading;
  };
  // Headings run clockwise from stick up: right is 90, down 180, and {-60, -60} is down-left,
  // -135, so the expected turn there is 10 - 135 = -125.
  const Case cases[] = {{{0, 100}, 0}, {{100, 0}, 90}, {{0, -100}, 180}, {{-60, -60}, -135}};
  for (const Case& c : cases) {
    Deflect(c.offset);
    world.Step(0.1f);
    const float expected = 10 + c.heading;
    // The angle may be read back as 235 where -125 is expected; the remainder folds the difference
    // of 360 to 0.
    const float diff = std::remainder(Heading() - expected, 360.0f);
    EXPECT_NEAR(diff, 0, 0.05f) << c.offset.x << "," << c.offset.y;
    Release();
  }
  // At rest the character keeps its last heading.
  world.Step(0.1f);
  EXPECT_NEAR(std::remainder(Heading() - (10 - 135), 360.0f), 0, 0.05f);
}

TEST_F(PlayerControllerTest, WalksWhereItFacesAfterTheTurn) {
  Deflect({100, 0});  // world +x, plus the starting 10 degrees
  const glm::vec3 from = Position();
  world.Step(1.0f);
  const glm::vec3 walked = Position() - from;
  // 10 + 90 degrees. Heading 0 faces +z, so x takes the sine and z the cosine: about 1.97 and
  // -0.35 after one second at speed 2.
  const float a = glm::radians(100.0f);
  EXPECT_NEAR(walked.x, 2 * std::sin(a), 0.05f);
  EXPECT_NEAR(walked.z, 2 * std::cos(a), 0.05f);
  EXPECT_NEAR(walked.y, 0, kEps);
}

TEST_F(PlayerControllerTest, SpeedFactorFollowsTheDeflectionOnlyWhenAsked) {
  struct Case {
    bool slowSmall;
    float deflection;
    float factor;
  };
  // With slowSmall set, the factors equal the deflection plus 0.3, capped at 1: 0.2 gives 0.5, and
  // 0.7 already gives full speed. Without it, even a small deflection walks at full speed.
  const Case cases[] = {{true, 0.5f, 0.8f}, {true, 0.7f, 1.0f},  {true, 0.2f, 0.5f},
                        {true, 1.0f, 1.0f}, {false, 0.5f, 1.0f}, {false, 0.2f, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.slowSmall << " " << c.deflection);
    joystick->ChangePLayerSpeed = c.slowSmall;
    Deflect({0, 100 * c.deflection});
    world.Step(0.1f);  // the turn settles
    EXPECT_NEAR(WalkOneSecond(), 2 * c.factor, 0.05f);
    Release();
  }
}

TEST_F(PlayerControllerTest, DustFootstepsAndMovementFollowWalking) {
  Deflect({0, 100});
  world.Step(0.1f);
  EXPECT_TRUE(dust->isPlaying());
  EXPECT_TRUE(footsteps->isPlaying());
  for (auto* a : animators) EXPECT_EQ(a->GetFloat("Movement"), 1);
  // Both animators and both effects have to be switched back, not just left to run out.
  Release();
  world.Step(0.1f);
  EXPECT_FALSE(dust->isPlaying());
  EXPECT_FALSE(footsteps->isPlaying());
  for (auto* a : animators) EXPECT_EQ(a->GetFloat("Movement"), 0);
}

TEST_F(PlayerControllerTest, SavedSoundOffWalksWithDustButSilently) {
  // Saved after the fixture's first frame, so the footsteps must depend on the setting as it is
  // when walking starts.
  save().SetBool("SOUND_SAVEKEY", false);
  Deflect({0, 100});
  world.Step(0.1f);
  EXPECT_TRUE(dust->isPlaying());
  EXPECT_FALSE(footsteps->isPlaying());
}

TEST_F(PlayerControllerTest, KeyboardSteersWithoutAJoystick) {
  // The joystick sits on this object, so the controller is left with a missing joystick and has to
  // take its direction from the keys.
  world.DestroyImmediate(baseObject);
  engine::Input::Feed().KeyDown(engine::Key::A);
  world.Step(1.0f);
  EXPECT_LT(Position().x, -1);
  EXPECT_NEAR(std::remainder(Heading() - (10 - 90), 360.0f), 0, 0.05f);
}

TEST_F(PlayerControllerTest, KeysAndStickDoNotWalkBehindAPanelThatTakesTheInput) {
  world.DestroyImmediate(baseObject);
  auto* panelObject = Object("Settings");
  auto* group = panelObject->AddComponent<engine::PanelGroup>();
  // The panel starts hidden, and SwitchPanelHard then opens it without a fade.
  group->alpha = 0;
  auto* panel = panelObject->AddComponent<UIPanel>();
  panel->SwitchPanelHard();  // open, blocking input
  Frame();
  for (bool stick : {false, true}) {
    if (stick)
      engine::Input::Feed().GamepadStick(1, 0);
    else
      engine::Input::Feed().KeyDown(engine::Key::D);
    const glm::vec3 from = Position();
    world.Step(0.5f);
    EXPECT_NEAR(glm::length(Position() - from), 0, kEps) << (stick ? "stick" : "keys");
    // Clears the held key, so that the stick round tests the stick alone.
    engine::Input::Feed().Reset();
  }
  // Closed (or only fading out), the same key walks again.
  panel->SwitchPanel(0.5f);
  engine::Input::Feed().KeyDown(engine::Key::D);
  // The walk covers the same half second as the fade, so it shows that a closing panel gives the
  // input back before it is gone. Full speed would cover about 1 unit.
  world.Step(0.5f);
  EXPECT_GT(Position().x, 0.3f);
}

TEST_F(PlayerControllerTest, TakeAndGiveKeepTheHoldingPoseInStep) {
  EXPECT_TRUE(controller->CanTake());
  // Giving from empty hands still writes the pose, unlike a request for an item that is not
  // carried while others are.
  EXPECT_EQ(controller->GiveResource(), nullptr);  // empty: pose set to not holding
  EXPECT_FALSE(Holding());
  auto* r = Item(rose);
  auto* t = Item(tulip);
  ASSERT_TRUE(controller->TakeResource(r, glm::vec3(1)));
  ASSERT_TRUE(controller->TakeResource(t, glm::vec3(1)));
  EXPECT_TRUE(Holding(0) && Holding(1));
  EXPECT_EQ(controller->ObjectsCountInHand(), 2);

  ObjectSettings lavender;
  EXPECT_EQ(controller->GiveResource(&lavender), nullptr);  // not carried: pose unchanged
  EXPECT_TRUE(Holding());
  // The rose is still held, so the pose may only drop with the next call, which hands out the last
  // item.
  EXPECT_EQ(controller->GiveResource(&tulip), t);
  EXPECT_TRUE(Holding());
  EXPECT_EQ(controller->GiveResource(), r);
  EXPECT_FALSE(Holding(0) || Holding(1));
}

TEST_F(PlayerControllerTest, FullHandsRefuseAndKeepThePose) {
  data->InventoryCapacity = 1;
  ASSERT_TRUE(controller->TakeResource(Item(rose), glm::vec3(1)));
  EXPECT_FALSE(controller->CanTake());
  // The first take has already raised the flag; it is lowered by hand so that a refused take which
  // sets it again would be noticed.
  for (auto* a : animators) a->SetBool("ObjectsInHands", false);
  EXPECT_FALSE(controller->TakeResource(Item(rose), glm::vec3(1)));
  EXPECT_FALSE(Holding());  // a refused take does not set the pose
}

TEST_F(PlayerControllerTest, MoveToPositionPlacesAtOnce) {
  controller->MoveToPosition({5, 0, -3});
  // Read before any step, so the transform itself must have moved and not just a target for the
  // next physics step.
  EXPECT_NEAR(glm::length(Position() - glm::vec3(5, 0, -3)), 0, kEps);
  world.Step(0.1f);  // the body does not pull it back
  EXPECT_NEAR(glm::length(Position() - glm::vec3(5, 0, -3)), 0, kEps);
}

TEST_F(PlayerControllerTest, AddAnimatorLeavesExactlyThatOne) {
  auto* rebuilt = Object("NewModel", player)->AddComponent<engine::Animator>();
  controller->AddAnimator(rebuilt);
  ASSERT_EQ(controller->playerAnimators.size(), 1u);
  // Each call flips the pose. The fixture's two animators must not follow, since they are no
  // longer in the list.
  controller->TakeObjectTest();
  EXPECT_TRUE(rebuilt->GetBool("ObjectsInHands"));
  EXPECT_FALSE(Holding());
  controller->TakeObjectTest();
  EXPECT_FALSE(rebuilt->GetBool("ObjectsInHands"));
}

TEST(CharacterDataTest, UpgradeBonusesMatchLoadedLevels) {
  engine::World world;
  struct Level {
    int level;
    float speed;
    int capacity;
    float price;
  };
  // Base speed 3, capacity 4; upgrade 100 + 25 per level bought.
  const Level levels[] = {{0, 3, 4, 100}, {1, 3, 5, 125}, {2, 4, 6, 150}, {3, 4, 7, 175}};
  auto* played = world.CreateObject("Worker")->AddComponent<CharacterData>();
  played->MovementSpeed = 3;
  played->hirePrice = 40;
  played->upgradePrice = 100;
  played->nextUpgradeCostOffset = 25;
  EXPECT_EQ(played->GetActualPrice(false), 40);
  for (const Level& l : levels) {
    SCOPED_TRACE(l.level);
    EXPECT_EQ(played->currentUpgrades, l.level);
    EXPECT_FLOAT_EQ(played->MovementSpeed, l.speed);
    EXPECT_EQ(played->InventoryCapacity, l.capacity);
    EXPECT_FLOAT_EQ(played->GetActualPrice(true), l.price);
    auto* loaded = world.CreateObject("Loaded")->AddComponent<CharacterData>();
    // The base speed is set before InitializeUpgrades, which adds the bonus to it: level 2 gives 3
    // + 1 = 4, the same as two bought upgrades.
    loaded->MovementSpeed = 3;
    loaded->currentUpgrades = l.level;
    loaded->InitializeUpgrades();
    EXPECT_FLOAT_EQ(loaded->MovementSpeed, l.speed);
    EXPECT_EQ(loaded->InventoryCapacity, l.capacity);
    // Moves on to the next row's level. The fourth call comes at level 3 and must change nothing,
    // which the checks after the loop confirm.
    played->Upgrade();
  }
  // At the maximum nothing changes.
  EXPECT_EQ(played->currentUpgrades, 3);
  EXPECT_FLOAT_EQ(played->MovementSpeed, 4);
  EXPECT_EQ(played->InventoryCapacity, 7);
}

TEST(CharacterDataTest, LevelAboveTheMaximumIsClampedWithItsBonus) {
  engine::World world;
  auto* data = world.CreateObject("Worker")->AddComponent<CharacterData>();
  data->currentUpgrades = 5;  // saved before the maximum was lowered
  data->InitializeUpgrades();
  // Already at the maximum after clamping, so this adds nothing: capacity is 4 + 3 = 7, not 4 + 5.
  data->Upgrade();
  EXPECT_EQ(data->currentUpgrades, 3);
  EXPECT_FLOAT_EQ(data->MovementSpeed, 2);
  EXPECT_EQ(data->InventoryCapacity, 7);
}

}  // namespace
