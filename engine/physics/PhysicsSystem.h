#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/physics/BroadphaseGrid.h"
#include "engine/physics/Shape.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

namespace engine {

class Collider;
class Rigidbody;
struct RaycastHit;

// Moves the bodies, pushes them out of solid colliders and reports trigger overlaps, once
// per fixed step (after FixedUpdate).
//
// Triggers: a pair reports when at least one collider is a trigger and at least one has a
// Rigidbody. OnTriggerEnter comes in the first step of an overlap, OnTriggerStay in every
// later step while it lasts, OnTriggerExit in the first step without it. In one step every
// exit is delivered before any enter or stay, so a walker leaves one zone before it enters
// the next. Each call goes to the enabled components of the trigger's object first (and of
// its body's object, when that is another one), then to those of the other collider.
//
// The end of a contact, one rule: disabling either side's collider or body, deactivating
// or destroying either object ends the contact at once (inside that call, while the
// leaving collider still exists) with an OnTriggerExit to each side that remains. A side
// whose object stays active (only its collider or body was switched off, or its collider
// destroyed) hears the exit too; a side deactivated or destroyed hears nothing more. An
// enter that has begun reaches both sides in full before that exit, even when a handler of
// one side takes a side away, so a count kept by enter and exit is always right. A scene
// unload drops every contact without exits.
//
// Static colliders (no body) that keep still are filed in a grid that lasts from step to
// step; one that moves (a bobbing pickup) is handled with the bodies until it has stood
// still for a while. World shapes are cached by the colliders until their transform or
// fields change, so a still collider costs almost nothing per step.
class PhysicsSystem : public WorldSystem {
 public:
  explicit PhysicsSystem(World&) {}

  void FixedStep(World& world) override;
  void OnSceneUnload(World&) override;

  glm::vec3 gravity{0, -9.81f, 0};

  void Add(Collider* collider);
  void Remove(Collider* collider);
  void Add(Rigidbody* body);
  void Remove(Rigidbody* body);
  const std::vector<Collider*>& colliders() const { return colliders_; }
  size_t overlapCount() const { return pairs_.size(); }

  // Queries over the enabled colliders as they stand now.
  std::vector<Collider*> OverlapSphere(const glm::vec3& point, float radius,
                                       bool includeTriggers) const;
  bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
               RaycastHit& hit, bool includeTriggers) const;

 private:
  struct Entry {
    Collider* collider;
    Rigidbody* body;  // nullptr: static
  };
  enum class Call { Exit, Enter, Stay };
  enum class Heard : uint8_t { Nothing, Enter, Exit };
  struct Pair {
    uint64_t key;
    Ref<Collider> side[2];  // the trigger side first
    uint32_t serial[2];
    Ref<GameObject> bodyObject[2];  // a side's body's object when it is another one
    Heard heard[2] = {Heard::Nothing, Heard::Nothing};
    uint64_t seen = 0;   // step in which the overlap was last found
    bool apart = false;  // found apart: its exit is due
  };
  struct Event {
    Call call;
    uint64_t key;
  };
  // One side's delivery of a call under way; the end of its contact finishes it.
  struct Delivery {
    uint64_t key;
    int side;
    Call call;
    Ref<Collider> other;
    std::vector<Ref<Component>> targets;
    size_t next = 0;
    bool done = false;
  };

  Rigidbody* BodyOf(Collider* c);
  void MoveBodies(float dt);
  void Gather();
  void Unsettle(Collider* c);
  void FileStill();
  void BuildBodyGrid();
  // Visits the entries whose bounds intersect `b`, with their index among the moving ones
  // (-1 for one filed as still).
  template <class F>
  void Around(const Bounds& b, F&& visit) {
    stillGrid_.Query(b, [&](int s) {
      if (Collider* c = still_[s]) visit(Entry{c, nullptr}, -1);
    });
    movingGrid_.Query(b, [&](int k) { visit(moving_[k], k); });
  }
  bool PushOut();
  void FindOverlaps();
  Pair* FindPair(uint64_t key);
  void ErasePair(uint64_t key);
  void Deliver(const Event& e);
  // Tells one side of a pair (live or just ended) of a call.
  void Tell(const Pair& p, int side, Call call);
  void Run(Delivery& d);
  void EndContactsOf(Collider* c, bool sideStays);
  void End(uint64_t key, const Collider* leaving, bool leavingStays);
  bool Current(Collider* c, uint32_t serial) const;
  template <class T>
  static void AddTo(std::vector<T*>& list, T* item);
  template <class T>
  static void RemoveFrom(std::vector<T*>& list, T* item);

  std::vector<Collider*> colliders_;
  std::vector<Rigidbody*> bodies_;
  uint32_t nextSerial_ = 1;
  uint32_t bodyEpoch_ = 1;   // rises whenever a body comes or goes
  std::vector<Pair> pairs_;  // sorted by key
  uint64_t step_ = 0;
  double lastFixedTime_ = -1;

  // Static colliders that stand still, filed in a grid kept from step to step. A slot of
  // one that moved or went away is left empty until the grid is filed again.
  std::vector<Collider*> still_;
  int stillHoles_ = 0;
  bool stillDue_ = false;  // some collider is ready to be filed as still
  uint64_t stillFiledAt_ = 0;
  BroadphaseGrid stillGrid_;

  // Scratch of one step, kept to reuse its memory.
  std::vector<Entry> moving_;                  // bodies' colliders and moving statics
  std::vector<std::vector<int>> bodyEntries_;  // by body slot: indices into moving_
  std::vector<bool> moved_;                    // by body slot
  BroadphaseGrid movingGrid_;
  std::vector<Event> events_, delivering_;
  std::vector<Delivery*> deliveries_;                    // under way, innermost last
  std::vector<std::vector<Ref<Component>>> targetPool_;  // by delivery depth
};

}  // namespace engine
