#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <unordered_map>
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
class PhysicsSystem : public WorldSystem {
 public:
  explicit PhysicsSystem(World&) {}

  void FixedStep(World& world) override;
  void OnSceneUnload(World&) override { pairs_.clear(); }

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
    Shape shape;
    Bounds bounds;
  };
  struct Pair {
    Ref<Collider> first, second;  // the trigger side first
    uint32_t firstSerial, secondSerial;
    uint64_t seen;  // step in which the overlap was last found
  };
  enum class Call { Exit, Enter, Stay };
  struct Event {
    Call call;
    uint64_t key;
    Ref<Collider> first, second;
    uint32_t firstSerial, secondSerial;
  };

  void MoveBodies(float dt);
  void Gather();
  void BuildBodyGrid();
  // Visits the entries whose bounds intersect `b`.
  template <class F>
  void Around(const Bounds& b, F&& visit) {
    staticGrid_.Query(b, [&](int s) { visit(statics_[s]); });
    bodyGrid_.Query(b, [&](int k) { visit(moving_[k]); });
  }
  bool PushOut();
  void FindOverlaps();
  void Deliver(const Event& e);
  void Notify(Call call, Collider& receiver, Collider& other);
  bool Current(Collider* c, uint32_t serial) const;
  template <class T>
  static void AddTo(std::vector<T*>& list, T* item);
  template <class T>
  static void RemoveFrom(std::vector<T*>& list, T* item);

  std::vector<Collider*> colliders_;
  std::vector<Rigidbody*> bodies_;
  uint32_t nextSerial_ = 1;
  std::unordered_map<uint64_t, Pair> pairs_;
  uint64_t step_ = 0;
  double lastFixedTime_ = -1;

  // Scratch of one step, kept to reuse its memory.
  std::vector<Entry> entries_;
  std::vector<std::vector<int>> bodyEntries_;  // by body slot
  std::vector<bool> moved_;                    // by body slot
  std::vector<int> statics_, moving_;          // entries without and with a body
  std::vector<std::pair<const Collider*, Bounds>> signature_, builtSignature_;
  BroadphaseGrid staticGrid_, bodyGrid_;
  std::vector<Event> events_;
  std::vector<Ref<Component>> targets_;  // the receivers of one delivery
};

}  // namespace engine
