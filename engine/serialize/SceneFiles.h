#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/World.h"
#include "engine/serialize/Archive.h"
#include "engine/serialize/Asset.h"

namespace engine {

// Scene, prefab and data-asset files under a content root:
//   scenes/NAME.json   a list of root objects
//   prefabs/NAME.json  one object
//   assets/NAME.json   {"type": "AssetType", ...fields}, or {"assetType": ..., "type": field}
// An object is {"name", "id"?, "active"?, "transform"? {position, rotation (Euler
// degrees), scale}, "components"? [{"type", "enabled"?, ...fields}], "children"?}, or a
// use of a prefab {"prefab": "Name", "name"?, "id"?, "active"?, "transform"?,
// "components"?, "children"?, "overrides"?}. Overrides are addressed by the path of an
// object inside the prefab ("" for its root), then by component type:
//   "overrides": {"": {"Probe": {"count": 4}}, "Soil": {"active": false, "Transform": {...}}}
// Reference fields hold {"ref": "Root/Child", "component"?: "Type"} or
// {"prefab": "Name", "component"?} (the prefab's template); paths start at the scene's
// root list, or at the prefab's own root inside a prefab file. Asset fields hold the
// asset's name. Every scene object gets an identity: its "id" (a number below kIdLimit or
// a name) or one derived from the scene name and its path, where same-named siblings are
// told apart as "Shelf", "Shelf#1", ...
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

  // Reads kind/NAME.json ("scene", "prefab", "asset") under the content root; false with
  // a message when the name is not plain, the file is missing or it is not valid JSON.
  static bool ReadFile(const std::string& contentRoot, const std::string& kind,
                       const std::string& name, Json& out, std::string& file, std::string& error);

  // Letters, digits, '_' and '-' only: a name can never leave the content root.
  static bool IsPlainName(std::string_view name);

  // --content DIR when given, else $MEADOW_CONTENT, else content/ beside the executable
  // (a build tree), else ../share/meadow/content from it (an installed game).
  static std::string ContentRoot(const std::string& fromCommandLine = {});

  // The identity of a scene object without an explicit id, from "scene:path".
  static uint64_t DerivedId(std::string_view key);
  // Scene files own the identities below this; run-time objects get the ones above.
  static constexpr uint64_t kIdLimit = 1ull << 40;
  // The most objects one scene load may make (the game's main scene makes a few hundred).
  static constexpr size_t kMaxObjects = 20000;
};

}  // namespace engine
