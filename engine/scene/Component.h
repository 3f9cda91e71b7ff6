#pragma once

#include <string>

#include "engine/scene/Object.h"

namespace engine {

class Archive;
class Collider;
class GameObject;
class Transform;
class World;
struct ComponentType;

// Base of every behaviour on a scene object. The engine calls the hooks at the moments of
// the frame loop: Awake and OnEnable when the object first becomes active, Start once before
// the first Update, OnDisable when it stops being active and enabled, OnDestroy last.
class Component : public Object {
 public:
  ~Component() override = default;

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  World& world() const;
  const ComponentType& type() const { return *type_; }
  const std::string& TypeName() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, and its object active in the hierarchy.
  bool isActiveAndEnabled() const;

  // Reads or writes the authored fields (scene files, Instantiate, save records).
  virtual void Serialize(Archive&) {}

  // Lifecycle hooks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}

 protected:
  Component() = default;

 private:
  friend class GameObject;
  friend class World;

  GameObject* gameObject_ = nullptr;
  const ComponentType* type_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool destroyed_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
  uint32_t order_ = 0;          // of attachment on its object, rising
  // A slot of -2 - n remembers that n was left in the list epoch vacatedEpoch_, so a
  // component switched off and on within a frame takes its turn back.
  int updateSlot_ = -1, fixedSlot_ = -1, lateSlot_ = -1, startSlot_ = -1;
  uint32_t vacatedEpoch_ = 0;
};

}  // namespace engine
