/*
 * Resolves a scene or asset name to a JSON file under a content root and turns that file into live
 * objects. Install hands the world a scene loader and the asset database an asset loader, both
 * bound to the same root. Scenes go to a SceneBuilder, while an asset is parsed by ReadFile,
 * created by its type name and filled through a reading Archive. Failures come back as a false or
 * null result with a message in `error`.
 */
#include "engine/serialize/SceneFiles.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/serialize/JsonFile.h"
#include "engine/serialize/SceneBuilder.h"

namespace engine {
namespace {

// Assets are shared definitions: they name other assets, never scene objects.
class AssetFileContext : public ArchiveContext {
 public:
  // Null is accepted as an empty reference; any other value is refused, and `out` is null either
  // way.
  bool ReadRef(const Json& value, const RefTarget&, Object*& out, std::string& error) override {
    out = nullptr;
    if (value.is_null()) return true;
    error = "an asset cannot refer to scene objects";
    return false;
  }
};

}  // namespace

void SceneFiles::Install(World& world, const std::string& contentRoot) {
  // The root is captured by copy because the loader is called after Install has returned.
  world.SetSceneLoader([contentRoot](World& w, const std::string& name, std::string& error) {
    return Load(w, contentRoot, name, error);
  });
  AssetDatabase::SetFileLoader([contentRoot](const std::string& name, std::string& error) {
    return LoadAsset(contentRoot, name, error);
  });
}

bool SceneFiles::Load(World& world, const std::string& contentRoot, const std::string& name,
                      std::string& error) {
  SceneBuilder builder(world, contentRoot);
  return builder.LoadScene(name, error);
}

std::unique_ptr<Asset> SceneFiles::LoadAsset(const std::string& contentRoot,
                                             const std::string& name, std::string& error) {
  Json doc;
  std::string file;
  if (!ReadFile(contentRoot, "asset", name, doc, file, error)) return nullptr;
  // "assetType" names the class when the asset has a field called "type" of its own.
  const char* typeKey = doc.is_object() && doc.contains("assetType") ? "assetType" : "type";
  if (!doc.is_object() || !doc.contains(typeKey) || !doc[typeKey].is_string()) {
    error = file + ": expected {\"type\": \"AssetType\", ...fields}";
    return nullptr;
  }
  std::string type = doc[typeKey].get<std::string>();
  std::unique_ptr<Asset> asset = AssetDatabase::Create(type);
  if (!asset) {
    error = file + ": unknown asset type \"" + type + "\"";
    return nullptr;
  }
  // An asset naming itself, directly or through others, would otherwise recurse forever.
  static std::vector<std::string> loading;
  // `loading` holds the names whose Serialize is still running. If A names B and B names A, it
  // holds A and B when A is requested again, and that request is refused.
  if (std::find(loading.begin(), loading.end(), name) != loading.end()) {
    error = file + ": assets refer to each other in a circle";
    return nullptr;
  }
  loading.push_back(name);
  // The type key is removed before fields are read, so it does not count as an unknown one. When
  // the key is "assetType", a "type" entry stays for the asset to read.
  doc.erase(typeKey);
  AssetFileContext context;
  Archive archive(Archive::Mode::Read, doc, context);
  // A standard exception becomes one more error, so control still reaches the pop_back. A name
  // left in `loading` would make its next load look circular.
  try {
    asset->Serialize(archive);
    archive.ReportUnknown();
  } catch (const std::exception& e) {
    context.errors.push_back(e.what());
  }
  loading.pop_back();
  if (!context.errors.empty()) {
    error = file + ": ";
    for (size_t i = 0; i < context.errors.size(); ++i) error += (i ? "; " : "") + context.errors[i];
    return nullptr;
  }
  return asset;
}

bool SceneFiles::ReadFile(const std::string& contentRoot, const std::string& kind,
                          const std::string& name, Json& out, std::string& file,
                          std::string& error) {
  // The name is checked before it becomes part of a path; `file` stays untouched when it is
  // refused.
  if (!IsPlainName(name)) {
    error = "\"" + name + "\" is not a plain " + kind + " name (letters, digits, '_' and '-' only)";
    return false;
  }
  file = contentRoot + "/" + kind + "s/" + name + ".json";
  if (!std::filesystem::is_regular_file(file)) {
    error = "no " + kind + " \"" + name + "\" (" + file + " not found)";
    return false;
  }
  return ReadJsonFile(file, out, error);
}

bool SceneFiles::IsPlainName(std::string_view name) {
  if (name.empty() || name.size() > 128) return false;
  // Explicit ranges keep the test independent of the locale, and non-ASCII bytes fail.
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
  });
}

std::string SceneFiles::ContentRoot(const std::string& fromCommandLine) {
  if (!fromCommandLine.empty()) return fromCommandLine;
  // A variable that is set but empty counts as unset.
  if (const char* env = std::getenv("MEADOW_CONTENT"); env && *env) return env;
  // Beside the executable: a build tree links content/ there, an installed game keeps it
  // in its share/ folder. No path of the machine that built it is compiled in.
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  std::filesystem::path dir = exe.parent_path();
  // A candidate counts only if it has a scenes folder. For /opt/game/bin/app these are
  // /opt/game/bin/content, then /opt/game/share/meadow/content.
  for (const auto& candidate :
       {dir / "content", dir.parent_path() / "share" / "meadow" / "content"})
    if (std::filesystem::is_directory(candidate / "scenes", ec)) return candidate.string();
  return (dir.parent_path() / "share" / "meadow" / "content").string();
}

uint64_t SceneFiles::DerivedId(std::string_view key) {
  // FNV-1a: fixed across runs, compilers and platforms, unlike std::hash.
  uint64_t h = 1469598103934665603ull;
  // Bytes are taken as unsigned so that values above 127 do not sign-extend into the hash.
  for (unsigned char c : key) {
    h ^= c;
    h *= 1099511628211ull;
  }
  // The remainder is 0 to kIdLimit - 2, so adding 1 gives 1 to kIdLimit - 1, never 0. Different
  // keys can still share a result.
  return h % (kIdLimit - 1) + 1;
}

}  // namespace engine
