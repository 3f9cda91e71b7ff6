#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

namespace engine {

class Archive;

// A shared authored record (the definition of one good, say) kept in a file of its own and
// referenced by name. Two references to one asset are the same object.
class Asset {
 public:
  virtual ~Asset() = default;
  const std::string& name() const { return name_; }
  virtual void Serialize(Archive&) {}

 private:
  friend class AssetDatabase;
  std::string name_;
};

// Every loaded asset, by name, for the life of the process.
class AssetDatabase {
 public:
  // Reads the asset file named `name` (first use) or returns the one already loaded;
  // nullptr with a message when it cannot be loaded.
  static Asset* Load(const std::string& name, std::string& error);
  static Asset* Find(const std::string& name);
  // Adds an asset made in code (tests); replaces none that exists and returns the one kept.
  static Asset* Add(const std::string& name, std::unique_ptr<Asset> asset);
  static void Clear();

  // How an asset file is read; installed by the scene-file loader.
  using FileLoader =
      std::function<std::unique_ptr<Asset>(const std::string& name, std::string& error)>;
  static void SetFileLoader(FileLoader loader);

  // Asset classes by their name in files.
  template <class T>
  static bool RegisterType(const std::string& typeName) {
    Types()[typeName] = [] { return std::unique_ptr<Asset>(new T()); };
    return true;
  }
  static std::unique_ptr<Asset> Create(const std::string& typeName);

 private:
  static std::unordered_map<std::string, std::function<std::unique_ptr<Asset>()>>& Types();
};

}  // namespace engine

#define MEADOW_ASSET(Type)                                    \
  [[maybe_unused]] static const bool meadow_asset_##Type##_ = \
      ::engine::AssetDatabase::RegisterType<Type>(#Type)
