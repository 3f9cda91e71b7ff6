// The save store's record reader: stored text, then its fields into a component.
// The first line names the registered component type the record is loaded into (any other
// line picks one by its bytes), so every component's fields meet hostile records; the rest
// is the stored text.
#include <algorithm>

#include "engine/save/RecordReader.h"
#include "engine/scene/ComponentType.h"
#include "engine/scene/World.h"
#include "fuzz/FuzzSupport.h"

namespace {

struct Setup {
  engine::World world;
  std::vector<std::string> types = engine::ComponentRegistry::Names();
  engine::GameObject* target = nullptr;

  Setup() {
    fuzz::Quiet();
    fuzz::ForgetSaves();
    std::sort(types.begin(), types.end());
    // Objects for stored references to find, with components of several types.
    for (uint64_t id = 1; id <= 4; ++id) {
      engine::GameObject* g = world.CreateObject("Object" + std::to_string(id));
      g->SetActive(false);
      world.AssignId(g, id);
      for (size_t t = id; t < types.size(); t += 7)
        g->AddComponent(*engine::ComponentRegistry::Find(types[t]));
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Setup setup;
  if (setup.types.empty()) return 0;
  std::string_view text = fuzz::Text(data, size);
  size_t newline = std::min(text.find('\n'), text.size());
  std::string_view name = text.substr(0, newline);
  text.remove_prefix(std::min(newline + 1, text.size()));
  auto named = std::lower_bound(setup.types.begin(), setup.types.end(), name);
  const std::string& type =
      named != setup.types.end() && *named == name
          ? *named
          : setup.types[std::hash<std::string_view>{}(name) % setup.types.size()];
  engine::Json record;
  std::string error;
  if (!engine::RecordReader::Parse(text, record, error)) return 0;
  // Inactive, so nothing of the game wakes: only the reading is under test.
  engine::GameObject* holder = setup.world.CreateObject("Holder");
  holder->SetActive(false);
  if (engine::Component* c = holder->AddComponent(*engine::ComponentRegistry::Find(type)))
    engine::RecordReader::Apply(record, "FUZZ_SAVEKEY", *c);
  setup.world.DestroyImmediate(holder);
  return 0;
}
