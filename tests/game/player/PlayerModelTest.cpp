/*
 * Builds player models from an outfit's templates and checks that the rest of the player is
 * connected to the newest one. Customize puts a model under modelParent, and the controller then
 * gets its animator and the holder its hand marker. The ragdoll switch searches the same parent
 * for bones, so it has to find them again after a rebuild. Error messages are collected by a log
 * sink, which lets the failure tests compare the exact text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/JointedBody.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Animator.h"
#include "game/core/ObjectsHolder.h"
#include "game/player/CharacterData.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerCustomization.h"
#include "game/player/RagDollController.h"
#include "tests/game/GameWorld.h"

namespace {

using engine::GameObject;
using engine::Transform;

// A player with a stack, a ragdoll switch whose hips root is the model's parent, and an
// outfit made of templates kept under an inactive holder: a body (animator, a hips bone
// with a leg, and a "+ Head" bone), a head, a hat and the stack's base marker.
class PlayerModelTest : public test::GameWorld {
 protected:
  PlayerModelTest() {
    // The sink holds a pointer to this fixture, so the destructor has to remove it before `errors`
    // is destroyed; a later log call would otherwise write to a dead vector.
    engine::Log::SetSink([this](engine::LogLevel level, const std::string& text) {
      if (level == engine::LogLevel::Error) errors.push_back(text);
    });
    GameObject* templates = Object("Templates");
    templates->SetActive(false);
    body = Object("Body", templates);
    body->AddComponent<engine::Animator>();
    GameObject* hips = Bone("Hips", body, nullptr);
    Bone("LegL", hips, hips);
    // Carries the name under which the outfit looks for the bone that receives the head and hat.
    Bone("+ Head", hips, hips);
    head = Object("Head", templates);
    hat = Object("Hat", templates);
    marker = Object("Hands", templates)->transform();

    player = Object("Player");
    player->AddComponent<engine::Rigidbody>();
    mainCollider = player->AddComponent<engine::CapsuleCollider>();
    player->AddComponent<CharacterData>()->InventoryCapacity = 4;
    holder = player->AddComponent<ObjectsHolder>();
    controller = player->AddComponent<PlayerController>();
    modelParent = Object("Model", player)->transform();
    ragdoll = player->AddComponent<RagDollController>();
    // The ragdoll root is the model's parent and not a model, so it stays valid when a model is
    // replaced.
    ragdoll->hipsRoot = modelParent;
    outfit = Object("Outfit", player)->AddComponent<PlayerCustomization>();
    outfit->body = body;
    outfit->head = head;
    outfit->headdress = hat;
    outfit->objectsPositionBase = marker;
    outfit->modelParent = modelParent;
    Frame();
  }
  ~PlayerModelTest() override { engine::Log::SetSink({}); }

  // Makes one ragdoll part in its animated state, with the collider off. Without connectTo the
  // bone has no joint partner, as for the hips, the root of the chain.
  GameObject* Bone(const std::string& name, GameObject* parent, GameObject* connectTo) {
    GameObject* g = Object(name, parent);
    auto* bone = g->AddComponent<engine::JointedBody>();
    if (connectTo) bone->connectedBody = connectTo->GetComponent<engine::JointedBody>();
    g->AddComponent<engine::SphereCollider>()->SetEnabled(false);
    return g;
  }
  std::vector<GameObject*> Models() const {
    std::vector<GameObject*> out;
    // Filters by name so that other children of the parent are not counted as models.
    for (Transform* c : modelParent->children())
      if (c->gameObject()->name() == PlayerCustomization::kModelName)
        out.push_back(c->gameObject());
    return out;
  }
  CollectableObject* Item() {
    auto* item = Object("Item")->AddComponent<CollectableObject>();
    item->objectSettings = &rose;
    return item;
  }

  ObjectSettings rose;
  std::vector<std::string> errors;
  GameObject *body, *head, *hat, *player;
  Transform *marker, *modelParent;
  engine::Collider* mainCollider;
  ObjectsHolder* holder;
  PlayerController* controller;
  RagDollController* ragdoll;
  PlayerCustomization* outfit;
};

TEST_F(PlayerModelTest, CustomizeFitsThePartsOntoTheHeadBoneAndHandsOverAnimatorAndStack) {
  outfit->Customize();
  ASSERT_EQ(Models().size(), 1u);
  GameObject* model = Models()[0];
  EXPECT_EQ(model->transform()->localScale(), glm::vec3(0.8f));
  // The path names each level below the model, so this also shows that the bone hierarchy was
  // kept.
  Transform* headBone = model->transform()->Find("Hips/+ Head");
  ASSERT_NE(headBone, nullptr);
  ASSERT_EQ(headBone->children().size(), 2u);  // the head and the hat; no face, no hair
  // The hand marker moves with the model, and the holder must stack on this copy, not on the
  // template.
  EXPECT_EQ(outfit->objectsInHandsPosition()->parent(), model->transform());
  EXPECT_EQ(holder->listBeginPosition.Get(), outfit->objectsInHandsPosition());
  ASSERT_EQ(controller->playerAnimators.size(), 1u);
  EXPECT_EQ(controller->playerAnimators[0].Get(), model->GetComponent<engine::Animator>());
  EXPECT_TRUE(errors.empty());
}

TEST_F(PlayerModelTest, ASecondCustomizeLeavesOneModelAndKeepsTheCarriedItemsInTheNewHands) {
  outfit->Customize();
  ASSERT_TRUE(controller->TakeResource(Item(), glm::vec3(1)));
  ASSERT_TRUE(controller->TakeResource(Item(), glm::vec3(1)));
  Frame();
  // The hat template stands in as the head, which is enough to make the outfit differ.
  outfit->head = hat;  // another look
  outfit->Customize();
  world.Step(0.5f);

  ASSERT_EQ(Models().size(), 1u);
  int markers = 0;
  // Counts the copies of the "Hands" template; a second one would mean that a rebuild added a
  // marker without dropping the old one.
  for (Transform* c : Models()[0]->transform()->children())
    markers += c->gameObject()->name() == "Hands(Clone)";
  EXPECT_EQ(markers, 1);
  ASSERT_EQ(holder->ObjectsCountInHand(), 2);
  for (auto& item : holder->objects()) {
    // Fails if a carried item was destroyed together with the old model; the next check wants it
    // moved under the new marker.
    ASSERT_TRUE(item);
    EXPECT_EQ(item->transform()->parent(), outfit->objectsInHandsPosition());
  }
}

TEST_F(PlayerModelTest, ABrokenBodyLogsTheErrorAndLeavesNoModel) {
  struct Case {
    const char* name;
    const char* headName;
    bool animator;
    std::string error;
  };
  // The row without an animator has to stay last: it removes the component from the template
  // itself, so no later row could build its good model first.
  const Case cases[] = {
      {"no head bone", "Skull", true,
       "Cannot find head object with name Skull, in the player_model_female object."},
      {"no animator", "+ Head", false,
       "Cannot find Animator component, on the player_model_female object!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    errors.clear();
    outfit->Customize();  // a good model first: it must go too
    outfit->headObjectName = c.headName;
    if (!c.animator) world.DestroyImmediate(body->GetComponent<engine::Animator>());
    outfit->Customize();
    // Exactly one entry, so the good build before it logged no error and the failing one logged no
    // follow-up.
    EXPECT_EQ(errors, std::vector<std::string>{c.error});
    EXPECT_TRUE(modelParent->children().empty());
    EXPECT_EQ(outfit->model(), nullptr);
    outfit->headObjectName = "+ Head";
  }
}

TEST_F(PlayerModelTest, WithoutABodyOrAHeadNothingChanges) {
  outfit->Customize();
  GameObject* model = Models()[0];
  outfit->head = nullptr;
  outfit->Customize();
  // Compares the object itself, not just the count: a missing part must be noticed before the old
  // model is removed, unlike a broken body, which leaves none.
  EXPECT_EQ(Models(), std::vector<GameObject*>{model});
}

TEST_F(PlayerModelTest, TheRagdollSwitchesAnimatorRootAndBonesOfTheCurrentModel) {
  outfit->Customize();  // built after the switch found its bones: they are found again
  Frame();
  auto* animator = Models()[0]->GetComponent<engine::Animator>();
  auto* rootBody = player->GetComponent<engine::Rigidbody>();
  // Both rounds use the same model, and each ends with the ragdoll off, so the second starts from
  // the same state as the first.
  for (bool disableMain : {true, false}) {
    SCOPED_TRACE(disableMain ? "root switched" : "root left alone");
    ragdoll->needDisableMainColliderAndRigidbody = disableMain;
    ragdoll->ChangeRagDollState(true);
    // The hips, the leg and the head bone. The player's own rigidbody is not in this list and is
    // checked separately.
    ASSERT_EQ(ragdoll->rigidBodies.size(), 3u);
    EXPECT_FALSE(animator->enabled());
    EXPECT_EQ(mainCollider->enabled(), !disableMain);
    // With the option on, the root turns kinematic and its collider goes off, so neither disturbs
    // the falling bones. With it off, both stay as they were.
    EXPECT_EQ(rootBody->isKinematic, disableMain);
    for (auto& bone : ragdoll->rigidBodies) EXPECT_FALSE(bone->isKinematic);
    for (auto& collider : ragdoll->colliders) EXPECT_TRUE(collider->enabled());

    ragdoll->ChangeRagDollState(false);
    EXPECT_TRUE(animator->enabled());
    EXPECT_TRUE(mainCollider->enabled());
    // Switching back leaves the root simulated in both rounds, while the bones return to kinematic
    // so that the animator can move them.
    EXPECT_FALSE(rootBody->isKinematic);
    for (auto& bone : ragdoll->rigidBodies) EXPECT_TRUE(bone->isKinematic);
    for (auto& collider : ragdoll->colliders) EXPECT_FALSE(collider->enabled());
  }
}

TEST_F(PlayerModelTest, TheThrowGivesTheRootOneImpulsePerBoneAndEachBoneItsOwn) {
  outfit->Customize();
  // A kinematic body ignores impulses, so the root has to stay dynamic for its velocity to show
  // the throw.
  ragdoll->needDisableMainColliderAndRigidbody = false;  // the root stays simulated
  ragdoll->EnableRagDoll();
  Frame();
  ragdoll->ApplyForceToRagDoll();
  world.Step(0.02f);
  auto* rootBody = player->GetComponent<engine::Rigidbody>();
  // Three impulses of 10 on a mass of 1 add up to 30.
  EXPECT_NEAR(rootBody->velocity.y, 30, 1e-3);  // three bones, unit mass
  // The bound lies below 10 because gravity and the joints between the bones may take a little of
  // each bone's own impulse.
  for (auto& bone : ragdoll->rigidBodies) EXPECT_GT(bone->velocity().y, 8);
}

}  // namespace
