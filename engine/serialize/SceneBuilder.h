#pragma once

#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/scene/World.h"
#include "engine/serialize/Archive.h"

namespace engine {

class PrefabTemplates;

// One load of a scene file into a world. Every object and component is made first, then
// every field is read (so references may point forward), then the scene wakes in file
// order. Any problem undoes the whole load before anything wakes.
class SceneBuilder {
 public:
  SceneBuilder(World& world, std::string contentRoot);
  bool LoadScene(const std::string& name, std::string& error);

 private:
  class RefContext;

  // Where a file's references resolve: a scene's roots, or a prefab's own root.
  struct Scope {
    std::string file;
    std::string prefab;  // empty for the scene itself
    GameObject* root = nullptr;
  };
  struct PendingRead {
    Component* component;
    Json fields;
    std::string path;
    const Scope* scope;
  };
  struct PendingId {
    GameObject* object;
    std::string path;
    const Json* explicitId;  // nullptr: derived from the path
    const Scope* scope;
  };
  struct Problem {
    std::string file;
    std::string text;
  };
  struct PrefabFile {
    std::string file;
    Json json;
  };

  GameObject* Build(const Json& node, Transform* parent, const std::string& parentPath,
                    const Scope& scope, const std::string* name, bool withIds, int depth);
  // name: the name given where the prefab holding this use is itself used; it wins over
  // the use's own.
  GameObject* BuildInstance(const Json& node, Transform* parent, const std::string& parentPath,
                            const Scope& scope, const std::string* name, bool withIds, int depth);
  // active, transform, components, overrides (of a prefab use) and children of a node.
  void BuildParts(const Json& node, GameObject* object, const std::string& path, const Scope& scope,
                  bool instance, bool withIds, int depth);
  void BuildComponents(const Json& list, GameObject* object, const std::string& path,
                       const Scope& scope);
  void ApplyOverrides(const Json& overrides, GameObject* root, const std::string& path,
                      const Scope& scope);
  void ReadTransform(const Json& fields, GameObject* object, const std::string& path,
                     const Scope& scope);
  void AssignIds();
  void ReadFields();
  void Rollback();

  // The prefab's file, read once per load; nullptr with a problem when it is missing.
  const PrefabFile* Prefab(const std::string& name, std::string& error);
  // The world's template of a prefab, loading it on first use.
  GameObject* Template(const std::string& name, std::string& error);
  GameObject* Resolve(const Scope& scope, const std::string& path) const;
  std::string PathOf(const GameObject* object) const;
  std::string ChildPath(const Transform* parent, const std::string& parentPath,
                        const std::string& name);
  void Fail(const Scope& scope, std::string text);
  std::string Report(const std::string& file) const;

  World& world_;
  std::string contentRoot_;
  std::string scene_;
  PrefabTemplates& templates_;
  bool madeHolder_ = false;
  size_t created_ = 0;  // objects made by this load, templates included
  std::vector<GameObject*> roots_;  // the scene's roots, in file order
  std::vector<GameObject*> newTemplates_;
  std::deque<Scope> scopes_;
  std::deque<PendingRead> reads_;
  std::vector<PendingId> ids_;
  std::vector<Problem> problems_;
  std::unordered_map<std::string, PrefabFile> prefabs_;
  std::vector<std::string> building_;  // prefabs being built, outermost first
  std::unordered_map<const GameObject*, std::string> paths_;
  std::unordered_map<const Transform*, std::unordered_map<std::string, int>> siblings_;
};

}  // namespace engine
