/*
 * Provides the world, object builders and trigger log shared by the physics tests. Boxes and
 * players carry a recorder that turns trigger callbacks into text entries, which tests then
 * inspect or count. Movement comes from a component that asks its body to move on each fixed step,
 * so collision handling can still alter the result. Each test gets its own world, but the log
 * outlives it and is cleared in SetUp.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/World.h"

namespace test {

// Trigger calls as "receiver.Enter:other".
inline std::vector<std::string>& TriggerLog() {
  // One log serves the whole test program, so entries stay until something clears them.
  static std::vector<std::string> log;
  return log;
}

class TriggerRecorder : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider& o) override { Note("Enter", o); }
  void OnTriggerStay(engine::Collider& o) override { Note("Stay", o); }
  void OnTriggerExit(engine::Collider& o) override { Note("Exit", o); }
  void Note(const char* what, engine::Collider& o) {
    // The object that received the call comes first: a box "zone" entered by "player" logs
    // "zone.Enter:player".
    TriggerLog().push_back(gameObject()->name() + "." + what + ":" + o.gameObject()->name());
  }
};

// Walks its body by a fixed velocity through MovePosition every fixed step.
class Walker : public engine::Component {
 public:
  glm::vec3 velocity{0};
  void FixedUpdate() override {
    // Starts from the position the body actually has, so a blocked walker tries the same short
    // step again and builds up no lead. Without a Rigidbody it does nothing.
    if (auto* body = gameObject()->GetComponent<engine::Rigidbody>())
      body->MovePosition(transform()->position() + velocity * world().time().fixedDeltaTime);
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  // A derived fixture that overrides SetUp has to call this one, or it sees entries from earlier
  // tests.
  void SetUp() override { TriggerLog().clear(); }

  // A static box; a trigger zone when `trigger`.
  engine::GameObject* Box(const std::string& name, glm::vec3 at, glm::vec3 size, bool trigger) {
    // No Rigidbody is added, which is what makes the box static.
    auto* g = world.CreateObject(name);
    g->transform()->SetPosition(at);
    auto* box = g->AddComponent<engine::BoxCollider>();
    box->size = size;
    box->isTrigger = trigger;
    g->AddComponent<TriggerRecorder>();
    return g;
  }
  // A kinematic body with a sphere; it walks when given a velocity.
  engine::GameObject* Player(glm::vec3 at, glm::vec3 velocity, float radius = 0.25f) {
    auto* g = world.CreateObject("player");
    g->transform()->SetPosition(at);
    g->AddComponent<engine::Rigidbody>()->isKinematic = true;
    g->AddComponent<engine::SphereCollider>()->radius = radius;
    // A zero velocity leaves the Walker out altogether, so such a player has no component to set
    // in motion later.
    if (velocity != glm::vec3(0)) g->AddComponent<Walker>()->velocity = velocity;
    g->AddComponent<TriggerRecorder>();
    return g;
  }
  // Runs whole fixed steps (one per frame).
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Frame(world.time().fixedDeltaTime);
  }
  // Matches whole entries, so receiver, event and other name must all be given exactly.
  static int Count(const std::string& entry) {
    return static_cast<int>(std::count(TriggerLog().begin(), TriggerLog().end(), entry));
  }

  engine::World world;
};

}  // namespace test
