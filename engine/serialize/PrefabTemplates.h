#pragma once

#include <string>
#include <unordered_map>

#include "engine/scene/World.h"

namespace engine {

// The prefab templates of one world: each prefab file is loaded once, under an inactive
// holder that survives scene loads, so templates never wake and finds never see them,
// while Instantiate of a template gives an active copy.
class PrefabTemplates : public WorldSystem {
 public:
  explicit PrefabTemplates(World& world) : world_(world) {}

  // The template loaded under that name; nullptr when there is none (yet).
  GameObject* Find(const std::string& name) const;
  // The holder, made on first use.
  Transform* Holder();
  bool HasHolder() const { return holder_ != nullptr; }
  void Add(const std::string& name, GameObject* root) { templates_[name] = root; }

 private:
  World& world_;
  Ref<GameObject> holder_;
  std::unordered_map<std::string, Ref<GameObject>> templates_;
};

}  // namespace engine
