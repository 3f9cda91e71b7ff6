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
#include "tests/support/FixedSeed.h"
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

// The player's part while the staff runs the shop: collecting the cash desk's money, nothing
// else. Legs are axis-aligned at the player's 4 m/s, clear of the stations and the workers'
// places. From the shop's teleport point up to the desk's pile; then every half minute out
// against the back wall and the left wall (so a shove by a passing worker or customer
// costs nothing), back along the wall to the pile's column and into its pad, which sends
// the pile flying to the player. The export machine's money is left lying; its pile is kept
// over the restarts.
std::string CollectingScript(const fs::path& file, double seconds) {
  struct Leg {
    float x, z;
    double length;  // metres, or seconds when `timed`
    bool timed = false;
  };
  json script = json::array();
  auto walk = [&](double t, std::initializer_list<Leg> legs) {
    for (const Leg& leg : legs) {
      script.push_back({{"t", t}, {"axis", {leg.x, leg.z}}});
      t += leg.timed ? leg.length : leg.length / 4;
    }
    script.push_back({{"t", t}, {"axis", {0, 0}}});
  };
  walk(1, {{0, 1, 5.4}, {1, 0, 2.05}, {0, 1, 3.7}});
  for (double t = 30; t + 10 <= seconds; t += 30)
    walk(t, {{0, 1, 1.5, true}, {-1, 0, 2.0, true}, {1, 0, 6.7}, {0, -1, 1.05}});
  std::ofstream(file) << script.dump();
  return file.string();
}

class StaffSoak : public ::testing::Test {
 protected:
  void SetUp() override {
    test::SeedTheGame();  // the save is built by a world of this process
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
  // Under the sanitizers a game hour takes minutes: one half hour there checks the same
  // accounts for memory faults, the release build plays all four.
#if defined(__SANITIZE_ADDRESS__)
  constexpr int kParts = 1;
#else
  constexpr int kParts = 4;
#endif
  for (int part = 0; part < kParts; ++part) {
    SCOPED_TRACE("half hour " + std::to_string(part + 1));
    const double seconds = 1800;
    const json r = Run(seconds, CollectingScript(dir / "collect.json", seconds));
    const json goods = r.value("goods", json::object());
    EXPECT_EQ(goods.value("balance", -1), 0) << goods.dump();
    EXPECT_EQ(goods.value("elsewhere", -1), 0) << goods.dump();
    const json money = r.value("moneyAccount", json::object());
    EXPECT_EQ(money.value("balance", -1.0), 0) << money.dump();
    EXPECT_EQ(money.value("pickupsBalance", -1), 0) << money.dump();
    // The desk's money reaches the wallet, all but the last half minute's.
    EXPECT_GT(money.value("collected", 0.0), 0.8 * r["sales"].value("moneyDropped", 0))
        << money.dump();
    std::printf("half hour %d: %s %s\n", part + 1, goods.dump().c_str(), money.dump().c_str());
    for (const json& w : r.value("workers", json::array()))
      if (w.value("hired", false))
        std::printf("  %s: %d deliveries\n", w.value("worker", "").c_str(),
                    w.value("deliveries", 0));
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
      EXPECT_GE(w.value("deliveries", 0), 100) << w.dump();
    }
    EXPECT_GE(r["sales"].value("count", 0), 100);
    EXPECT_EQ(hired, 5);
    const json people = r.value("customers", json::object());
    EXPECT_EQ(people.value("stuck", -1), 0) << people.dump();
    EXPECT_EQ(r["log"].value("warnings", -1), 0);
    EXPECT_EQ(r["log"].value("errors", -1), 0);
  }
}

}  // namespace
