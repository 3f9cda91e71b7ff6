#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/nav/NavAgent.h"
#include "engine/render/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/serialize/SceneFiles.h"
#include "game/player/CharacterData.h"
#include "game/shop/CassaObject.h"
#include "game/shop/MagazineManager.h"
#include "game/staff/WorkerBehaviour.h"
#include "game/staff/WorkerObject.h"
#include "game/stations/PompObject.h"
#include "tests/support/TempSave.h"

namespace {

namespace fs = std::filesystem;

// The shipped worker prefabs placed in a small scene of shipped stations: a content root
// of its own that shares the game's prefabs and assets.
class WorkerPrefab : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path content = fs::path(MEADOW_SOURCE_DIR) / "content";
    fs::create_directories(root / "scenes");
    fs::create_directory_symlink(content / "prefabs", root / "prefabs");
    fs::create_directory_symlink(content / "assets", root / "assets");
    std::ofstream(root / "scenes" / "staff.json") << R"([
      {"name": "Floor", "components": [{"type": "NavFloor", "size": [16, 0.1, 16],
                                        "center": [0, -0.05, 0]}]},
      {"name": "Shop", "components": [{"type": "MagazineManager", "magazineName": "Shop"}],
       "children": [
         {"prefab": "CashDesk", "name": "CashDesk", "transform": {"position": [3, 0, 4]}},
         {"prefab": "WrapDesk", "name": "WrapDesk", "transform": {"position": [-3, 0, 4]}},
         {"prefab": "RosePump", "name": "RosePump", "transform": {"position": [0, 0, -3]}},
         {"name": "Wait", "transform": {"position": [5, 0, -5]}},
         {"prefab": "CashierPost", "name": "CashierPost", "transform": {"position": [-4, 0, -4]},
          "overrides": {"": {"WorkerObject": {"magazineManager": {"ref": "Shop", "component": "MagazineManager"}}}}},
         {"prefab": "WrapperPost", "name": "WrapperPost", "transform": {"position": [-5, 0, -5]},
          "overrides": {"": {"WorkerObject": {"magazineManager": {"ref": "Shop", "component": "MagazineManager"}}}}},
         {"prefab": "RosePlacerPost", "name": "RosePlacerPost", "transform": {"position": [4, 0, -6]},
          "overrides": {"": {"WorkerObject": {"magazineManager": {"ref": "Shop", "component": "MagazineManager"}}},
                        "Worker": {"WorkerBehaviour": {"pomp": {"ref": "Shop/RosePump", "component": "PompObject"},
                                                       "waitingPosition": {"ref": "Shop/Wait"}}}}}
       ]},
      {"name": "Registry", "components": [{"type": "Magazines", "magazineObjects": [
         {"magazineObject": {"ref": "Shop/CashDesk", "component": "CassaObject"}, "bought": true},
         {"magazineObject": {"ref": "Shop/WrapDesk", "component": "CassaObject"}, "bought": true},
         {"magazineObject": {"ref": "Shop/RosePump", "component": "PompObject"}, "bought": true},
         {"magazineObject": {"ref": "Shop/CashierPost", "component": "WorkerObject"}},
         {"magazineObject": {"ref": "Shop/WrapperPost", "component": "WorkerObject"}},
         {"magazineObject": {"ref": "Shop/RosePlacerPost", "component": "WorkerObject"}}
       ]}]}
    ])";
    engine::SceneFiles::Install(world, root.string());
    std::string error;
    ASSERT_TRUE(world.LoadSceneNow("staff", &error)) << error;
    world.Frame(0.02f);
  }
  void TearDown() override { fs::remove_all(root); }

  test::TempSave save;
  fs::path root = fs::temp_directory_path() / ("meadow-staff-" + std::to_string(getpid()));
  engine::World world;
};

// Hidden until hired; hired, each worker appears and takes its place: the cashier and the
// wrapper at their desks, the rose placer at its pump, watering.
TEST_F(WorkerPrefab, HiredWorkersAppearAndTakeTheirPlaces) {
  auto* cash = world.Find("Shop/CashDesk")->GetComponent<CassaObject>();
  auto* wrap = world.Find("Shop/WrapDesk")->GetComponent<CassaObject>();
  auto* pump = world.Find("Shop/RosePump")->GetComponent<PompObject>();
  std::vector<WorkerBehaviour*> workers;
  for (const char* name : {"Shop/CashierPost", "Shop/WrapperPost", "Shop/RosePlacerPost"}) {
    auto* post = world.Find(name)->GetComponent<WorkerObject>();
    ASSERT_NE(post->GetWorker(), nullptr) << name;
    EXPECT_FALSE(post->GetWorker()->gameObject()->activeInHierarchy()) << name;
    post->OnBuy();
    EXPECT_TRUE(post->GetWorker()->gameObject()->activeInHierarchy()) << name;
    workers.push_back(post->GetWorker());
  }
  EXPECT_FLOAT_EQ(workers[2]->Data()->MovementSpeed, 2.8f);
  EXPECT_EQ(workers[2]->Data()->InventoryCapacity, 5);
  auto still = [](WorkerBehaviour* w) { return !w->workerAnimator->GetBool("Movement"); };
  bool placed = false;
  for (int i = 0; i < 600 && !placed; ++i) {
    world.Frame(0.02f);
    placed = cash->casierOnPosition() && wrap->casierOnPosition() && pump->fill() > 0 &&
             still(workers[0]) && still(workers[1]) && still(workers[2]);
  }
  EXPECT_TRUE(placed);
  EXPECT_EQ(workers[2]->state(), Utils::WorkerState::Watering);
}

}  // namespace
