// Scene, prefab and asset loader. The input holds up to three files split by lines of
// "//--" (a comment, so each part stays readable JSON): a scene, a prefab "Fuzz" and an
// asset "Fuzz", laid over a copy of the game's content. The scene is loaded (so it wakes)
// into a fresh world and the asset read on its own.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/serialize/Asset.h"
#include "engine/serialize/SceneFiles.h"
#include "fuzz/FuzzSupport.h"

namespace fs = std::filesystem;

namespace {

fs::path MakeRoot() {
  fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  fs::path root = base / ("meadow-fuzz-" + std::to_string(::getpid()));
  fs::remove_all(root);
  for (const char* kind : {"scenes", "prefabs", "assets"}) {
    fs::create_directories(root / kind);
    for (auto& e : fs::directory_iterator(fs::path(MEADOW_CONTENT) / kind))
      fs::copy_file(e.path(), root / kind / e.path().filename());
  }
  return root;
}

void Write(const fs::path& file, std::string_view text) {
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(text.data(), text.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fs::path root = [] {
    fuzz::Quiet();
    return MakeRoot();
  }();
  static const fs::path files[] = {root / "scenes/fuzz.json", root / "prefabs/Fuzz.json",
                                   root / "assets/Fuzz.json"};
  // The last part keeps the rest, separators and all.
  constexpr std::string_view split = "\n//--\n";
  std::string_view rest = fuzz::Text(data, size), parts[3];
  size_t count = 0;
  while (count < 3) {
    size_t end = count < 2 ? rest.find(split) : rest.npos;
    parts[count++] = rest.substr(0, end);
    if (end == rest.npos) break;
    rest.remove_prefix(end + split.size());
  }
  for (size_t i = 0; i < 3; ++i) {
    if (i < count)
      Write(files[i], parts[i]);
    else
      fs::remove(files[i]);
  }
  fuzz::ForgetSaves();
  engine::AssetDatabase::Clear();
  std::string error;
  engine::SceneFiles::LoadAsset(root.string(), "Fuzz", error);
  engine::AssetDatabase::Clear();
  {
    engine::World world;
    engine::SceneFiles::Install(world, root.string());
    world.LoadSceneNow("fuzz", &error);
  }
  engine::AssetDatabase::Clear();
  return 0;
}
