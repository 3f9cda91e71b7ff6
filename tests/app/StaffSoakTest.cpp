#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/save/SaveStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/serialize/SceneFiles.h"
#include "tests/support/StaffedShop.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A save of the first shop with every station bought and every worker hired.
void HireEveryone(const fs::path& saveDir) {
  std::string error;
  ASSERT_TRUE(engine::SaveStore::OpenMain(saveDir, &error)) << error;
  {
    engine::World world;
    engine::SceneFiles::Install(world, std::string(MEADOW_SOURCE_DIR) + "/content");
    ASSERT_TRUE(world.LoadSceneNow("main", &error)) << error;
    world.Step(0.1f);
    ASSERT_TRUE(test::StaffTheFirstShop(world, error)) << error;
  }
  engine::SaveStore::CloseMain();
}

// The player's part while the staff runs the shop: collecting the desk's money, nothing
// else. From the shop's teleport point up the shop to the cash desk's pile (legs at the
// player's 4 m/s, clear of the stations), then every half minute out against the back wall
// and into the pile's pad again, which sends the pile flying to the player. The export
// machine's money is left lying (and kept over the restarts).
std::string CollectingScript(const fs::path& file, double seconds) {
  json script = {{{"t", 1.0}, {"axis", {0, 1}}},
                 {{"t", 1.0 + 5.4 / 4}, {"axis", {1, 0}}},
                 {{"t", 1.0 + 7.45 / 4}, {"axis", {0, 1}}},
                 {{"t", 1.0 + 11.15 / 4}, {"axis", {0, 0}}}};
  for (double t = 30; t + 2 < seconds; t += 30) {
    script.push_back({{"t", t}, {"axis", {0, 1}}});
    script.push_back({{"t", t + 1.5}, {"axis", {0, -1}}});
    script.push_back({{"t", t + 1.5 + 1.05 / 4}, {"axis", {0, 0}}});
  }
  std::ofstream(file) << script.dump();
  return file.string();
}

class StaffSoak : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("meadow_staff_soak_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "save");
  }
  void TearDown() override { fs::remove_all(dir); }

  // One headless run of the main scene on the save; its report.
  json Run(double seconds, const std::string& script = {}) {
    const fs::path report = dir / "r.json";
    fs::remove(report);
    std::string command = std::string(MEADOW_BINARY) + " --headless --scene main --seed 3" +
                          " --seconds " + std::to_string(seconds) + " --content '" +
                          MEADOW_SOURCE_DIR + "/content' --save-dir '" + (dir / "save").string() +
                          "' --report '" + report.string() + "'";
    if (!script.empty()) command += " --play-script '" + script + "'";
    command += " >/dev/null 2>'" + (dir / "err.txt").string() + "'";
    const int raw = std::system(command.c_str());
    std::ifstream err(dir / "err.txt");
    const std::string errors((std::istreambuf_iterator<char>(err)), {});
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << errors;
    EXPECT_EQ(errors, "") << "no warning nor error is printed";
    std::ifstream in(report);
    json doc = json::parse(in, nullptr, false);
    EXPECT_TRUE(doc.is_object()) << "no report written";
    return doc.is_object() ? doc : json::object();
  }

  fs::path dir;
};

}  // namespace

namespace {

// Two game hours of the first shop run by its staff, in four launches on one save: every
// worker keeps delivering in each, every item and every unit of money is accounted for.
TEST_F(StaffSoak, TheFirstShopRunsByItselfForTwoGameHours) {
  HireEveryone(dir / "save");
  for (int part = 0; part < 4; ++part) {
    SCOPED_TRACE("half hour " + std::to_string(part + 1));
    const double seconds = 1800;
    const json r = Run(seconds, CollectingScript(dir / "collect.json", seconds));
    const json goods = r.value("goods", json::object());
    EXPECT_EQ(goods.value("balance", -1), 0) << goods.dump();
    EXPECT_EQ(goods.value("elsewhere", -1), 0) << goods.dump();
    const json money = r.value("moneyAccount", json::object());
    EXPECT_EQ(money.value("balance", -1.0), 0) << money.dump();
    EXPECT_EQ(money.value("pickupsBalance", -1), 0) << money.dump();
    EXPECT_GT(money.value("collected", 0.0), 0) << "the player collects the money";
    std::printf("half hour %d: %s %s\n", part + 1, goods.dump().c_str(), money.dump().c_str());
    for (const json& w : r.value("workers", json::array()))
      std::printf("  %s: %d deliveries\n", w.value("worker", "").c_str(), w.value("deliveries", 0));
    std::printf("  %d sales; logic frame p99 %.3f ms\n", r["sales"].value("count", 0),
                r["frames"].value("p99Ms", 0.0));
    // Carriers count their hand-overs; the cashier its desk's sales. Wrapping orders are
    // rare (one in twenty), so the wrapper is only asked to stand at its desk.
    int hired = 0;
    for (const json& w : r.value("workers", json::array())) {
      const std::string post = w.value("worker", "");
      if (post.rfind("FlowerMarket/", 0) != 0) continue;
      ++hired;
      EXPECT_TRUE(w.value("hired", false)) << w.dump();
      if (post == "FlowerMarket/CashierPost" || post == "FlowerMarket/WrapperPost") continue;
      EXPECT_GE(w.value("deliveries", 0), 20) << w.dump();
    }
    EXPECT_GE(r["sales"].value("count", 0), 20);
    EXPECT_EQ(hired, 5);
    EXPECT_EQ(r["log"].value("warnings", -1), 0);
    EXPECT_EQ(r["log"].value("errors", -1), 0);
  }
}

}  // namespace
