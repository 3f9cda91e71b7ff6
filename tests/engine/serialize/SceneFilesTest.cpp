/*
 * Loads scenes, prefabs and assets from JSON and checks both the objects that result and the
 * messages for faulty content. The fixture installs a content root on a world, each test loads a
 * scene by its plain name, and probe components expose what was read, linked and woken. Loading is
 * all or nothing: the failing cases expect a message and a world without objects. The identity
 * tests rely on ids being computed from scene names and paths, so that separate loads agree.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "engine/serialize/Archive.h"
#include "engine/serialize/AuthoredEvent.h"
#include "engine/serialize/SceneFiles.h"
#include "tests/engine/save/TempDir.h"
#include "tests/support/Recorder.h"

using engine::Archive;
using engine::GameObject;
using engine::Ref;
using engine::SceneFiles;
using engine::Transform;
using engine::World;
using test::Journal;

namespace {

class SceneTestAsset : public engine::Asset {
 public:
  int cost = 0;
  std::string label;
  // Written in JSON as another asset's name, which is what lets asset files refer to each other in
  // a circle.
  SceneTestAsset* next = nullptr;
  void Serialize(Archive& a) override { a("cost", cost)("label", label)("next", next); }
};
// Makes the type known under its class name, the text an asset file gives as its "type".
MEADOW_ASSET(SceneTestAsset);

// Has a field for each kind of reference the loader resolves: object, component, transform, prefab
// template, asset and authored call. The keys in Serialize are the ones scene files use and error
// messages quote.
class SceneProbe : public engine::Component {
 public:
  int count = 0;
  float speed = 0;
  std::string label;
  Ref<GameObject> target;
  Ref<SceneProbe> peer;
  Ref<Transform> spot;
  Ref<GameObject> spawn;
  SceneTestAsset* settings = nullptr;
  engine::AuthoredEvent onPing;
  int pings = 0;
  // Not serialized. It stays -1 when there was no peer at Awake, which tells that case apart from
  // a peer whose count was still 0.
  int peerCountAtAwake = -1;

  void Ping() { ++pings; }

  void Serialize(Archive& a) override {
    a("count", count)("speed", speed)("label", label)("target", target)("peer", peer);
    a("spot", spot)("spawn", spawn)("settings", settings)("onPing", onPing);
  }
  void Awake() override {
    // Looks at another object's field during Awake, so the value shows whether that object had
    // already been read.
    if (peer) peerCountAtAwake = peer->count;
    Journal().push_back(gameObject()->name() + ".Awake");
  }
};
MEADOW_COMPONENT(SceneProbe);
MEADOW_METHOD(SceneProbe, Ping);

class SceneMarker : public engine::Component {
 public:
  int value = 0;
  void Serialize(Archive& a) override { a("value", value); }
};
MEADOW_COMPONENT(SceneMarker);

class SceneFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Journal().clear();
    // The asset database is shared by all worlds, so assets loaded by an earlier test would
    // otherwise still be there. Install must come before any load, as it tells the world where its
    // content lies.
    engine::AssetDatabase::Clear();
    SceneFiles::Install(world, MEADOW_FIXTURES);
  }
  // Null when the object is missing and also when it has no probe.
  SceneProbe* Probe(const char* path) {
    GameObject* g = Object(path);
    return g ? g->GetComponent<SceneProbe>() : nullptr;
  }
  GameObject* Object(const char* path) {
    // Splits the path at its first slash: "Shop/Till" gives the root name "Shop" and leaves "Till"
    // for the search below it. Without a slash, substr takes the whole text.
    size_t slash = std::string_view(path).find('/');
    for (Transform* r : world.roots()) {
      if (r->gameObject()->name() != std::string_view(path).substr(0, slash)) continue;
      if (slash == std::string_view::npos) return r->gameObject();
      // When the rest of the path fails under one root, the loop goes on, since another root may
      // have the same name.
      if (Transform* t = r->Find(path + slash + 1)) return t->gameObject();
    }
    return nullptr;
  }
  World world;
};

TEST_F(SceneFilesTest, ObjectsTransformsAndFieldsAreRead) {
  std::string error;
  ASSERT_TRUE(world.LoadSceneNow("basic", &error)) << error;
  GameObject* shop = Object("Shop");
  ASSERT_TRUE(shop);
  EXPECT_EQ(shop->transform()->localPosition(), glm::vec3(1, 2, 3));
  // Rotations are stored as quaternions, so the angle is compared with a tolerance while the
  // position is exact.
  EXPECT_NEAR(shop->transform()->localEulerAngles().y, 90, 1e-3);
  SceneProbe* probe = Probe("Shop");
  EXPECT_EQ(probe->count, 3);
  EXPECT_FLOAT_EQ(probe->speed, 1.5f);
  EXPECT_EQ(probe->label, "shop");
  ASSERT_EQ(shop->transform()->childCount(), 3);
  EXPECT_TRUE(shop->transform()->GetChild(0)->gameObject()->activeSelf());
  EXPECT_FALSE(shop->transform()->GetChild(1)->gameObject()->activeSelf());
  auto* marker = Object("Shop/Till")->GetComponent<SceneMarker>();
  // The component is switched off by the scene file, yet its fields are still read.
  EXPECT_FALSE(marker->enabled());
  EXPECT_EQ(marker->value, 9);
}

TEST_F(SceneFilesTest, ReferencesPointForwardAndEveryFieldIsReadBeforeAnyAwake) {
  ASSERT_TRUE(world.LoadSceneNow("basic"));
  SceneProbe* shop = Probe("Shop");
  SceneProbe* player = Probe("Player");
  // Shop comes before Player in the scene, so these references name objects that did not exist yet
  // when their text was read.
  EXPECT_EQ(shop->target.Get(), Object("Player"));
  EXPECT_EQ(shop->peer.Get(), player);
  EXPECT_EQ(shop->spot.Get(), Object("Shop/Shelf")->transform());
  EXPECT_EQ(player->peer.Get(), shop);
  player->onPing.Invoke();
  EXPECT_EQ(shop->pings, 1) << "authored calls bind to objects named by path";
  // The shop wakes first, yet already sees the player's authored count.
  EXPECT_EQ(shop->peerCountAtAwake, 11);
  // Objects wake in file order with each parent before its children. The Soil entries belong to
  // BedA and Bed; the hidden prefab template adds none.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Shop.Awake", "Player.Awake", "BedA.Awake",
                                                 "Soil.Awake", "Bed.Awake", "Soil.Awake"}));
}

// The scene uses the same prefab twice, once with overrides and once plainly. The plain use must
// keep count 1 and soil value 1, which shows that overrides of one use do not reach the prefab or
// its other uses.
TEST_F(SceneFilesTest, PrefabInstancesTakeOverridesAndAddedChildren) {
  ASSERT_TRUE(world.LoadSceneNow("basic"));
  SceneProbe* bed = Probe("BedA");
  ASSERT_TRUE(bed);
  EXPECT_EQ(bed->count, 40);
  EXPECT_EQ(bed->label, "bed") << "fields not overridden keep the prefab's values";
  EXPECT_EQ(bed->target.Get(), Object("BedA")) << "references inside a prefab stay inside the copy";
  // Each copy's peer leads to its own Soil, although both uses come from the same text.
  EXPECT_EQ(bed->peer.Get(), Probe("BedA/Soil"));
  EXPECT_EQ(Object("BedA")->transform()->localPosition(), glm::vec3(5, 0, 0));
  EXPECT_EQ(Object("BedA/Soil")->GetComponent<SceneMarker>()->value, 2);
  EXPECT_EQ(Object("BedA/Soil")->transform()->localScale(), glm::vec3(2));
  EXPECT_TRUE(Object("BedA/Sign"));
  SceneProbe* plain = Probe("Bed");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->count, 1);
  EXPECT_EQ(plain->peer.Get(), Probe("Bed/Soil"));
  EXPECT_EQ(Object("Bed/Soil")->GetComponent<SceneMarker>()->value, 1);
}

// LabelledBed's root is a use of Bed named "LabelledBed".
TEST_F(SceneFilesTest, APrefabBuiltOnAnotherTakesTheNameWrittenWhereItIsUsed) {
  std::string error;
  ASSERT_TRUE(world.LoadSceneNow("nested_prefab", &error)) << error;
  // Three layers meet here: Bed, LabelledBed built on it, and the scene's use named Corner.
  // LabelledBed used plainly keeps count 1, so the 40 is set where Corner is used.
  SceneProbe* corner = Probe("Corner");
  ASSERT_TRUE(corner) << "the use's name wins over the inner prefab's";
  EXPECT_EQ(corner->count, 40);
  EXPECT_EQ(corner->label, "labelled") << "both levels of overrides apply";
  EXPECT_EQ(Object("Corner/Soil")->GetComponent<SceneMarker>()->value, 3);
  EXPECT_EQ(corner->peer.Get(), Probe("Corner/Soil"));
  // The id comes from the scene's name and the object's name at its use, so an object built from
  // nested prefabs gets one id like any other.
  EXPECT_EQ(world.FindById(SceneFiles::DerivedId("nested_prefab:Corner")), corner->gameObject());
  SceneProbe* plain = Probe("LabelledBed");
  ASSERT_TRUE(plain) << "without a name at the use, the outer prefab's own";
  EXPECT_EQ(plain->count, 1);
  EXPECT_EQ(plain->peer.Get(), Probe("LabelledBed/Soil"));
  EXPECT_EQ(world.roots().size(), 2u);
}

TEST_F(SceneFilesTest, AssetReferencesShareOneObject) {
  ASSERT_TRUE(world.LoadSceneNow("basic"));
  SceneTestAsset* a = Probe("Shop")->settings;
  ASSERT_TRUE(a);
  // Compares pointers: both probes hold the same asset object, so a change made through one is
  // seen by the other.
  EXPECT_EQ(a, Probe("Player")->settings);
  EXPECT_EQ(a->cost, 5);
  EXPECT_EQ(a->label, "rose");
  EXPECT_EQ(a->name(), "Rose");
}

TEST_F(SceneFilesTest, PrefabFieldHoldsAHiddenTemplateThatInstantiatesActive) {
  ASSERT_TRUE(world.LoadSceneNow("basic"));
  GameObject* spawn = Probe("Shop")->spawn.Get();
  ASSERT_TRUE(spawn);
  EXPECT_FALSE(spawn->activeInHierarchy());
  // The six are Shop, Player, BedA, Bed and the two Soils. The template has two more probes, on
  // its root and its Soil, which must not be counted.
  EXPECT_EQ(world.FindObjectsOfType<SceneProbe>().size(), 6u) << "finds never see templates";
  EXPECT_FALSE(world.Find("Bed/Soil") == spawn->transform()->Find("Soil")->gameObject());

  Journal().clear();
  GameObject* copy = world.Instantiate(spawn);
  ASSERT_TRUE(copy);
  EXPECT_TRUE(copy->activeInHierarchy());
  EXPECT_EQ(Journal(), (std::vector<std::string>{"Bed(Clone).Awake", "Soil.Awake"}));
  // The template's reference to its own root has to follow into each copy.
  EXPECT_EQ(copy->GetComponent<SceneProbe>()->target.Get(), copy);
  // The limit divides the ids: those from scene files lie below it, those handed out at run time
  // at or above it, so the two kinds cannot collide.
  EXPECT_GE(copy->id(), SceneFiles::kIdLimit) << "run-time copies keep run-time ids";

  // One template per world, kept across scene loads.
  ASSERT_TRUE(world.LoadSceneNow("basic"));
  EXPECT_EQ(Probe("Shop")->spawn.Get(), spawn);
}

TEST_F(SceneFilesTest, IdentitiesAreStableAcrossRunsAndDistinct) {
  // Maps every object of the scene to its id. The sibling index in the key, as in "Shelf@1", keeps
  // two siblings of the same name from overwriting each other's entry.
  auto collect = [](World& w) {
    std::map<std::string, uint64_t> ids;
    // A std::function, because the walk calls itself and needs a name it can capture.
    std::function<void(Transform*, const std::string&)> walk = [&](Transform* t,
                                                                   const std::string& at) {
      std::string path =
          at + "/" + t->gameObject()->name() + "@" + std::to_string(t->GetSiblingIndex());
      ids[path] = t->gameObject()->id();
      for (Transform* c : t->children()) walk(c, path);
    };
    // Roots that survive a scene load belong to the world and not to the scene, so their ids are
    // left out.
    for (Transform* r : w.roots())
      if (!r->gameObject()->survivesSceneLoad()) walk(r, "");
    return ids;
  };
  ASSERT_TRUE(world.LoadSceneNow("basic"));
  auto first = collect(world);
  std::map<std::string, uint64_t> second;
  {
    World other;
    SceneFiles::Install(other, MEADOW_FIXTURES);
    ASSERT_TRUE(other.LoadSceneNow("basic"));
    second = collect(other);
  }
  // Creating the second world made it the current one, so the fixture's world has to be put back.
  world.MakeCurrent();
  EXPECT_EQ(first, second);
  std::set<uint64_t> distinct;
  for (auto& [path, id] : first) {
    EXPECT_LT(id, SceneFiles::kIdLimit) << path;
    distinct.insert(id);
  }
  EXPECT_EQ(distinct.size(), first.size()) << "same-named siblings get different ids";
  // Shows the three sources of an id: a number in the file is used as it stands, a text id is
  // hashed behind "id:", and an object without either uses its scene and path. "#1" marks the
  // second sibling of that name.
  EXPECT_EQ(Object("Shop")->id(), 77u);
  EXPECT_EQ(world.FindById(SceneFiles::DerivedId("id:second-bed")), Object("Bed"));
  EXPECT_EQ(world.FindById(SceneFiles::DerivedId("basic:Shop/Shelf#1")),
            Object("Shop")->transform()->GetChild(1)->gameObject());
}

struct BadScene {
  const char* scene;
  std::vector<std::string> expected;  // substrings of the message
};

class SceneFilesBadInput : public SceneFilesTest, public ::testing::WithParamInterface<BadScene> {};

// An object count of zero covers templates too, so even prefabs read before the fault was found
// must be removed again. The empty journal shows that problems are found before the first Awake.
TEST_P(SceneFilesBadInput, FailsWithOneClearMessageAndLeavesTheWorldEmpty) {
  const BadScene& bad = GetParam();
  std::string error;
  EXPECT_FALSE(world.LoadSceneNow(bad.scene, &error));
  for (auto& part : bad.expected) EXPECT_NE(error.find(part), std::string::npos) << error;
  EXPECT_EQ(world.objectCount(), 0u) << "no half scene, no stray template";
  EXPECT_TRUE(Journal().empty()) << "nothing woke";
}

// Each case lists the parts its message must contain, all of them. Messages name the file, the
// object and the field, and a prefab cycle prints its whole chain. The last case is refused for
// its name, before any file is looked for.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneFilesBadInput,
    ::testing::Values(
        BadScene{"bad_json", {"scenes/bad_json.json:3:19: invalid JSON"}},
        BadScene{"unknown_type",
                 {"unknown_type.json: Shop: components[0]: unknown component type \"Nope\""}},
        BadScene{"unknown_field", {"unknown_field.json: Shop: SceneProbe.cuont: unknown field"}},
        BadScene{"wrong_type", {"Shop: SceneProbe.count: expected a 32-bit integer, got a string"}},
        BadScene{"missing_ref", {"Shop: SceneProbe.target: no object at \"Nowhere\""}},
        BadScene{"missing_prefab", {"Shop: no prefab \"Ghost\"", "prefabs/Ghost.json not found"}},
        BadScene{"missing_template", {"Shop: SceneProbe.peer: no prefab \"Ghost\""}},
        BadScene{"missing_asset", {"Shop: SceneProbe.settings: no asset \"Tulip\""}},
        BadScene{"bad_asset", {"SceneProbe.settings: ", "assets/BadCost.json: cost: expected"}},
        BadScene{"asset_path",
                 {"SceneProbe.settings: \"../assets/Rose\" is not a plain asset name"}},
        BadScene{"asset_cycle", {"assets/CycleA.json: assets refer to each other in a circle"}},
        BadScene{"bad_override", {"Bed: overrides[\"Roots\"]: no such object in the prefab"}},
        BadScene{"prefab_cycle", {"prefab LoopA contains itself (LoopA > LoopB > LoopA)"}},
        BadScene{"duplicate_id", {"B: id 5 is already used by \"A\""}},
        BadScene{"nosuch", {"no scene \"nosuch\"", "scenes/nosuch.json not found"}},
        BadScene{"../fixtures/scenes/basic", {"is not a plain scene name"}}),
    [](const auto& info) {
      // Test names may hold only letters and digits here, so "bad_json" becomes "badjson". The
      // cast matters because isalnum is undefined for negative char values.
      std::string name;
      for (char c : std::string(info.param.scene))
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
      return name;
    });

TEST_F(SceneFilesTest, EveryProblemOfAFileIsListedOnItsOwnLine) {
  std::string error;
  ASSERT_FALSE(world.LoadSceneNow("many_problems", &error));
  std::string file = std::string(MEADOW_FIXTURES) + "/scenes/many_problems.json";
  std::string prefab = std::string(MEADOW_FIXTURES) + "/prefabs/BadBed.json";
  // Compares the whole text, so order and layout count as well: the file and the number of
  // problems first, then one indented line for each. The problem inside the prefab is counted with
  // the scene's own but carries the path of the prefab's file.
  EXPECT_EQ(error, file +
                       ": 4 problems\n"
                       "  (root list): an object needs a \"name\" string\n"
                       "  Shop: SceneProbe.count: expected a 32-bit integer, got a string\n"
                       "  Shop: SceneProbe.speed: expected a number, got a boolean\n"
                       "  " +
                       prefab +
                       ": BadBed: SceneMarker.value: expected a 32-bit "
                       "integer, got an array");
  EXPECT_EQ(world.objectCount(), 0u);
}

// Content that a damaged or hostile download might hold, written to a content root of its
// own: each load fails with a message naming the file, and nothing of it stays.
struct HostileContent {
  const char* name;
  std::map<std::string, std::string> files;  // relative path -> text
  std::vector<std::string> expected;
  // GoogleTest finds this friend through its argument type and prints the name alone; otherwise a
  // failure could print texts with 100000 levels of nesting.
  friend void PrintTo(const HostileContent& c, std::ostream* os) { *os << c.name; }
};

// Wraps "null" in the given number of layers: Nested(2, "[", "]") gives "[[null]]".
std::string Nested(int levels, const std::string& open, const std::string& close) {
  std::string out;
  for (int i = 0; i < levels; ++i) out += open;
  out += "null";
  for (int i = 0; i < levels; ++i) out += close;
  return out;
}

// Ten prefabs, each holding ten copies of the next: ten billion objects if nothing stops it.
std::map<std::string, std::string> MultiplyingPrefabs() {
  std::map<std::string, std::string> files{{"scenes/s.json", R"([{"prefab": "M0"}])"}};
  for (int i = 0; i < 10; ++i) {
    std::string children;
    // The check on i leaves M9 without children. Otherwise it would name M10, which is not among
    // the files, and the load could fail for a missing prefab instead of for its size.
    for (int c = 0; c < 10 && i < 9; ++c)
      children += std::string(c ? ", " : "") + "{\"prefab\": \"M" + std::to_string(i + 1) + "\"}";
    files["prefabs/M" + std::to_string(i) + ".json"] =
        R"({"name": "M", "components": [{"type": "SceneMarker"}], "children": [)" + children + "]}";
  }
  return files;
}

class HostileSceneFiles : public ::testing::TestWithParam<HostileContent> {};

TEST_P(HostileSceneFiles, FailWithAClearMessageInsteadOfCrashing) {
  // Declared before the world, so the directory is removed only after the world using it is gone.
  test::TempDir root;
  for (auto& [path, text] : GetParam().files) {
    // An ofstream does not create directories, and without them the write would fail silently. The
    // stream is a temporary, so each file is closed and complete before the load begins.
    std::filesystem::create_directories((root / path).parent_path());
    std::ofstream(root / path) << text;
  }
  World world;
  engine::AssetDatabase::Clear();
  SceneFiles::Install(world, root.path());
  std::string error;
  EXPECT_FALSE(world.LoadSceneNow("s", &error));
  for (auto& part : GetParam().expected) EXPECT_NE(error.find(part), std::string::npos) << error;
  // A single problem is reported on one line, without the count and indented list used for
  // several. A line break would mean that the same fault was reported again on its way up.
  EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 0) << "one problem, once: " << error;
  EXPECT_EQ(world.objectCount(), 0u);
}

// The numbers fail at different stages. 1e999 and 1e400 exceed a double, so the parser refuses
// them and gives line and column. 1e300 fits a double but not a float, whose maximum is about
// 3.4e38, so only reading the field finds it and the message names the field. The nesting cases go
// far beyond the limit of 256 levels.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostileSceneFiles,
    ::testing::Values(
        HostileContent{"NumberBeyondADouble",
                       {{"scenes/s.json", "[\n  {\"name\": \"A\", \"active\": [1e999]}]"}},
                       {"scenes/s.json:2:28: invalid JSON: number overflow parsing '1e999'"}},
        HostileContent{
            "NumberBeyondADoubleInAnAsset",
            {{"scenes/s.json",
              R"([{"name": "A", "components": [{"type": "SceneProbe", "settings": "Big"}]}])"},
             {"assets/Big.json", R"({"type": "SceneTestAsset", "cost": 1e400})"}},
            {"SceneProbe.settings: ", "assets/Big.json:1:36: invalid JSON: number overflow"}},
        HostileContent{
            "NumberBeyondAFloat",
            {{"scenes/s.json",
              R"([{"name": "A", "components": [{"type": "SceneProbe", "speed": 1e300}]}])"}},
            {"A: SceneProbe.speed: number out of range"}},
        HostileContent{"FieldNestedTooDeep",
                       {{"scenes/s.json",
                         R"([{"name": "A", "components": [{"type": "SceneProbe", "target": )" +
                             Nested(100000, R"({"ref": )", "}") + "}]}]"}},
                       {"scenes/s.json: invalid JSON: nested deeper than 256 levels"}},
        HostileContent{"ListsNestedTooDeep",
                       {{"scenes/s.json", Nested(100000, "[", "]")}},
                       {"scenes/s.json: invalid JSON: nested deeper than 256 levels"}},
        HostileContent{"PrefabsThatMultiply",
                       MultiplyingPrefabs(),
                       {"prefabs/M", "the scene makes more than 20000 objects"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SceneFileNames, OnlyPlainNamesAreAccepted) {
  for (const char* ok : {"loader", "main_2", "Shop-A"})
    EXPECT_TRUE(SceneFiles::IsPlainName(ok)) << ok;
  // Dots, slashes, backslashes, spaces and the empty name are refused, so a name can neither leave
  // its folder nor bring its own file extension.
  for (const char* bad : {"", "../x", "/etc/passwd", "a b", "a.json", "scenes/main", "..", "a\\b"})
    EXPECT_FALSE(SceneFiles::IsPlainName(bad)) << bad;
}

TEST(SceneFileNames, ContentRootPrefersCommandLineThenEnvironment) {
  const char* saved = std::getenv("MEADOW_CONTENT");
  // The text is copied because setenv may invalidate the pointer from getenv. Afterwards saved is
  // only tested for null, to know whether there was a value.
  std::string keep = saved ? saved : "";
  setenv("MEADOW_CONTENT", "/from/env", 1);
  EXPECT_EQ(SceneFiles::ContentRoot("/from/cli"), "/from/cli");
  EXPECT_EQ(SceneFiles::ContentRoot(), "/from/env");
  // With neither an argument nor the variable, the last fallback is searched for.
  unsetenv("MEADOW_CONTENT");
  // The build tree links the source content beside its executables.
  std::filesystem::path found = SceneFiles::ContentRoot();
  EXPECT_EQ(found.filename(), "content");
  // Compares which directory is meant rather than the text of the path, since the one found may be
  // reached through a link.
  EXPECT_TRUE(
      std::filesystem::equivalent(found, std::filesystem::path(MEADOW_SOURCE_DIR) / "content"))
      << found;
  // Puts the variable back for later tests in this process. If it was not set before, the unsetenv
  // above has already restored that state.
  if (saved) setenv("MEADOW_CONTENT", keep.c_str(), 1);
}

}  // namespace
