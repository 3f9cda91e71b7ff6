#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/World.h"
#include "engine/serialize/Asset.h"

namespace engine {

// Scene, prefab and data-asset files under a content root:
//   scenes/NAME.json   a list of root objects
//   prefabs/NAME.json  one object
//   assets/NAME.json   {"type": "AssetType", ...fields}
// An object is {"name", "id"?, "active"?, "transform"?, "components"?, "children"?} or a
// prefab instance {"prefab", "name"?, "id"?, "active"?, "transform"?, "overrides"?,
// "components"?, "children"?}. Reference fields hold {"ref": "Root/Child", "component"?}
// or {"prefab": "Name", "component"?}; asset fields hold the asset's name.
class SceneFiles {
 public:
  // Makes the world load scenes (World::LoadScene) and the process load assets from
  // this content root.
  static void Install(World& world, const std::string& contentRoot);

  // Adds the scene's objects to the world. On failure nothing of the scene stays, no
  // component has woken, and `error` names the file and every problem, one per line.
  static bool Load(World& world, const std::string& contentRoot, const std::string& name,
                   std::string& error);

  // Reads one asset file (the asset database's loader).
  static std::unique_ptr<Asset> LoadAsset(const std::string& contentRoot, const std::string& name,
                                          std::string& error);

  // Letters, digits, '_' and '-' only: a name can never leave the content root.
  static bool IsPlainName(std::string_view name);

  // --content DIR when given, else $MEADOW_CONTENT, else the source tree's content/.
  static std::string ContentRoot(const std::string& fromCommandLine = {});

  // The identity of a scene object without an explicit id, from "scene:path".
  static uint64_t DerivedId(std::string_view key);
  // Scene files own the identities below this; run-time objects get the ones above.
  static constexpr uint64_t kIdLimit = 1ull << 40;
};

}  // namespace engine
