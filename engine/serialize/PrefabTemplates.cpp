/*
 * Hands out loaded templates by name and makes the inactive holder when first asked; loading a
 * template that Find lacks is left to its caller.
 */
#include "engine/serialize/PrefabTemplates.h"

namespace engine {

GameObject* PrefabTemplates::Find(const std::string& name) const {
  auto it = templates_.find(name);
  return it == templates_.end() ? nullptr : it->second.Get();
}

Transform* PrefabTemplates::Holder() {
  if (!holder_) {
    GameObject* holder = world_.CreateObject("[Prefab templates]");
    holder->SetActive(false);
    holder->DontDestroyOnLoad();
    holder_ = holder;
  }
  return holder_->transform();
}

}  // namespace engine
