#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/ComponentType.h"
#include "engine/scene/Transform.h"

namespace engine {

// A node of the scene: a name, an active flag, a transform (always the first component)
// and an ordered list of components.
class GameObject final : public Object {
 public:
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  uint64_t id() const { return id_; }
  World& world() const { return *world_; }
  Transform* transform() const { return transform_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  // Bumped every time the object stops being active in the hierarchy; routines and
  // other timed work remember it to know they were stopped.
  uint32_t deactivations() const { return deactivations_; }

  // Survives scene loads (a root object only, like its children).
  void DontDestroyOnLoad();
  bool survivesSceneLoad() const { return survives_; }

  // Adds a component; nullptr when it destroyed itself (or its object) as it woke.
  template <class T>
  T* AddComponent() {
    return static_cast<T*>(Attach(std::make_unique<T>(), ComponentRegistry::Of<T>()));
  }
  // Adds a component of a registered type by name; nullptr for an unknown name.
  Component* AddComponent(const std::string& typeName);
  Component* AddComponent(const ComponentType& type);

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
    return out;
  }
  // Depth-first in hierarchy order, this object first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    Walk(includeInactive, [&](const GameObject& o) {
      found = o.GetComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    Walk(includeInactive, [&](const GameObject& o) {
      for (T* t : o.GetComponents<T>()) out.push_back(t);
      return true;
    });
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (Transform* t = transform_; t; t = t->parent())
      if (T* c = t->gameObject()->GetComponent<T>()) return c;
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  int IndexOf(const Component* c) const;
  // Slash-separated path of names from the root ("Shop/Vitrine/Zone").
  std::string Path() const;

 private:
  friend class World;
  friend class Component;
  friend class Transform;
  GameObject() = default;

  Component* Attach(std::unique_ptr<Component> c, const ComponentType& type);
  // Visits this object and its descendants (skipping inactive ones unless asked) until
  // the visitor returns false. Returns false when stopped.
  template <class F>
  bool Walk(bool includeInactive, F&& visit) const {
    if (!includeInactive && !activeInHierarchy()) return true;
    if (!visit(*this)) return false;
    for (Transform* child : transform_->children())
      if (!child->gameObject()->Walk(includeInactive, visit)) return false;
    return true;
  }

  World* world_ = nullptr;
  std::string name_;
  uint64_t id_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyed_ = false;  // set as its teardown begins, before any hook runs
  bool survives_ = false;
  bool awoken_ = false;
  uint32_t deactivations_ = 0;
  uint32_t nextOrder_ = 0;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  size_t slot_ = 0;  // index in the world's object table
};

}  // namespace engine
