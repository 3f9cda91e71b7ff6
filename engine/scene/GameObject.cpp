/*
 * Attaches components to scene objects and switches both on and off. Attaching gives a component
 * its owner, type record and rising order before the World may wake it, so its hooks can already
 * use them. The active and enabled switches store their flag first, then leave the consequences to
 * the World.
 */
#include "engine/scene/GameObject.h"

#include "engine/scene/World.h"

namespace engine {

GameObject::~GameObject() {
  // Runs before the members are released, so handles to this object already read null while its
  // components are being destroyed.
  MarkDestroyed();
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active || destroyed_) return;
  activeSelf_ = active;
  // A root has no parent to hold it inactive, so it counts as being under an active one.
  Transform* p = transform_->parent();
  world_->RefreshActive(this, p ? p->gameObject()->activeInHierarchy() : true);
}

void GameObject::DontDestroyOnLoad() {
  transform_->root()->gameObject()->survives_ = true;
}

Component* GameObject::AddComponent(const std::string& typeName) {
  const ComponentType* type = ComponentRegistry::Find(typeName);
  return type ? AddComponent(*type) : nullptr;
}

Component* GameObject::AddComponent(const ComponentType& type) {
  if (!type.create) return nullptr;
  return Attach(type.create(), type);
}

Component* GameObject::Attach(std::unique_ptr<Component> c, const ComponentType& type) {
  c->gameObject_ = this;
  c->type_ = &type;
  c->order_ = nextOrder_++;
  Component* raw = c.get();
  components_.push_back(std::move(c));
  // A non-null result therefore does not mean Awake has run: on an inactive object the component
  // is returned still asleep.
  if (raw == transform_ || destroyed_ || !activeInHierarchy_) return raw;
  World::Pass pass(*world_);  // its Awake may destroy it: look before the memory goes
  world_->AwakeComponent(raw);
  return raw->Alive() ? raw : nullptr;
}

int GameObject::IndexOf(const Component* c) const {
  for (size_t i = 0; i < components_.size(); ++i)
    if (components_[i].get() == c) return static_cast<int>(i);
  return -1;
}

std::string GameObject::Path() const {
  std::string path = name_;
  for (Transform* t = transform_->parent(); t; t = t->parent())
    path = t->gameObject()->name() + "/" + path;
  return path;
}

Transform* Component::transform() const {
  return gameObject_->transform();
}
World& Component::world() const {
  return gameObject_->world();
}
const std::string& Component::TypeName() const {
  return type_->name;
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled || destroyed_) return;
  enabled_ = enabled;
  // The new flag is kept even when nothing is told to the World here, as under an inactive object.
  if (!gameObject_ || !gameObject_->activeInHierarchy() || !awoken_) return;
  if (enabled)
    gameObject_->world().EnableComponent(this);
  else
    gameObject_->world().DisableComponent(this);
}

}  // namespace engine
