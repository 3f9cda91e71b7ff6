/*
 * Owns the loaded assets by name and hands out raw pointers to them. Load tries the store first,
 * then the installed file loader, and keeps the result through Add; a failed load is not
 * remembered, so the next request tries again.
 */
#include "engine/serialize/Asset.h"

namespace engine {
namespace {
struct Store {
  std::unordered_map<std::string, std::unique_ptr<Asset>> assets;
  AssetDatabase::FileLoader loader;
};
Store& S() {
  static Store s;
  return s;
}
}  // namespace

Asset* AssetDatabase::Load(const std::string& name, std::string& error) {
  if (Asset* a = Find(name)) return a;
  if (!S().loader) {
    error = "no asset named \"" + name + "\"";
    return nullptr;
  }
  auto asset = S().loader(name, error);
  if (!asset) return nullptr;
  return Add(name, std::move(asset));
}

Asset* AssetDatabase::Find(const std::string& name) {
  auto it = S().assets.find(name);
  return it == S().assets.end() ? nullptr : it->second.get();
}

// If the name is taken, the new asset is destroyed on return, so callers must go on with the
// returned pointer.
Asset* AssetDatabase::Add(const std::string& name, std::unique_ptr<Asset> asset) {
  auto [it, inserted] = S().assets.emplace(name, nullptr);
  if (inserted) {
    asset->name_ = name;
    it->second = std::move(asset);
  }
  return it->second.get();
}

// Destroys the assets, so pointers obtained earlier dangle. The loader and registered types
// remain.
void AssetDatabase::Clear() {
  S().assets.clear();
}
void AssetDatabase::SetFileLoader(FileLoader loader) {
  S().loader = std::move(loader);
}

std::unique_ptr<Asset> AssetDatabase::Create(const std::string& typeName) {
  auto it = Types().find(typeName);
  return it == Types().end() ? nullptr : it->second();
}

// Built on first use, because MEADOW_ASSET registers types during static initialization, in no
// fixed order across source files.
std::unordered_map<std::string, std::function<std::unique_ptr<Asset>()>>& AssetDatabase::Types() {
  static std::unordered_map<std::string, std::function<std::unique_ptr<Asset>()>> types;
  return types;
}

}  // namespace engine
