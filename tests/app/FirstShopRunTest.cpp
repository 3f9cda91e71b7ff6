#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct Result {
  int status = -1;
  std::string err;
};

// Runs the built executable to its end (the runs here are short headless ones).
Result RunMeadow(const std::vector<std::string>& args, const fs::path& scratch) {
  const fs::path errFile = scratch / "stderr.txt";
  std::string command = MEADOW_BINARY;
  for (const std::string& a : args) command += " '" + a + "'";
  command += " >/dev/null 2>'" + errFile.string() + "'";
  Result r;
  const int raw = std::system(command.c_str());
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::ifstream in(errFile);
  std::stringstream s;
  s << in.rdbuf();
  r.err = s.str();
  return r;
}

class FirstShopRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("meadow_first_shop_" + std::to_string(getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "save");
  }
  void TearDown() override { fs::remove_all(dir); }

  // One headless run of the real content from the loader scene; its report, parsed.
  json Play(double seconds, const std::string& script = {}) {
    const std::string report = (dir / "r.json").string();
    fs::remove(report);
    std::vector<std::string> args = {"--headless",
                                     "--seconds",
                                     std::to_string(seconds),
                                     "--scene",
                                     "loader",
                                     "--content",
                                     std::string(MEADOW_SOURCE_DIR) + "/content",
                                     "--save-dir",
                                     (dir / "save").string(),
                                     "--report",
                                     report,
                                     "--seed",
                                     "7"};
    if (!script.empty()) {
      args.push_back("--play-script");
      args.push_back(std::string(MEADOW_FIXTURES) + "/play/" + script);
    }
    Result r = RunMeadow(args, dir);
    EXPECT_EQ(r.status, 0) << r.err;
    std::ifstream in(report);
    json doc = json::parse(in, nullptr, false);
    EXPECT_TRUE(doc.is_object()) << "no report written";
    return doc.is_object() ? doc : json::object();
  }

  static json Station(const json& report, const std::string& name) {
    for (const json& s : report.value("stations", json::array()))
      if (s.value("station", "") == "FlowerMarket/" + name) return s;
    ADD_FAILURE() << "no record of " << name << " in " << report.dump();
    return json::object();
  }

  fs::path dir;
};

// A new player's first minute, over three launches with one save: pick up the start money,
// buy the vitrine with it, harvest the bought bed, stock the vitrine; then all of it is back.
TEST_F(FirstShopRun, MoneyPurchaseHarvestAndStockingSurviveRestarts) {
  json fresh = Play(3, "collect_money.json");
  EXPECT_EQ(fresh.value("scene", ""), "main");
  EXPECT_DOUBLE_EQ(fresh.value("money", -1.0), 10) << "ten pickups worth one each";
  EXPECT_TRUE(Station(fresh, "RoseBed").value("bought", false));
  for (const char* forSale : {"RoseBed2", "RoseVitrine"}) {
    EXPECT_FALSE(Station(fresh, forSale).value("bought", true)) << forSale;
    EXPECT_TRUE(Station(fresh, forSale).value("canBuy", false)) << forSale;
  }
  EXPECT_EQ(fresh["log"].value("errors", -1), 0);

  // The restored wallet pays the whole price; the bed's roses go onto the new vitrine.
  json played = Play(19, "first_sale.json");
  const json vitrine = Station(played, "RoseVitrine");
  EXPECT_TRUE(vitrine.value("bought", false)) << played.dump(2);
  EXPECT_FALSE(vitrine.value("canBuy", true));
  const int stocked = vitrine.value("currentObjectsCount", 0);
  EXPECT_GT(stocked, 0) << played.dump(2);
  EXPECT_DOUBLE_EQ(played.value("money", -1.0), 0);
  EXPECT_EQ(played.value("carriedTotal", -1), 0) << "every rose went onto the vitrine";
  EXPECT_FALSE(Station(played, "RoseBed2").value("bought", true));
  EXPECT_EQ(played["log"].value("errors", -1), 0);
  EXPECT_EQ(played["frames"].value("count", 0), 19 * 60);

  json again = Play(2);
  EXPECT_DOUBLE_EQ(again.value("money", -1.0), 0);
  EXPECT_TRUE(Station(again, "RoseBed").value("bought", false));
  EXPECT_TRUE(Station(again, "RoseVitrine").value("bought", false));
  EXPECT_EQ(Station(again, "RoseVitrine").value("currentObjectsCount", -1), stocked);
  EXPECT_TRUE(Station(again, "RoseBed2").value("canBuy", false));
}

TEST_F(FirstShopRun, BadPlayScriptsFailWithOneLineNamingFileAndEntry) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"{\"t\": 1}", "expected a list"},
      {"[{\"t\": 1, \"axis\": [0, 1]}, {\"axis\": [1, 0]}]", "entry 1"},
      {"[{\"t\": 1, \"axis\": [0]}]", "entry 0: \"axis\""},
      {"[{\"t\": 1, \"pointer\": \"tap\", \"at\": [1, 2]}]", "entry 0: \"pointer\""},
      {"[{\"t\": 1, \"pointer\": \"down\"}]", "entry 0: a pointer entry needs \"at\""},
      {"[{\"t\": 1, \"axis\": [0, 1], \"pointer\": \"up\"}]", "entry 0: needs exactly one"},
      {"[{\"t\": -2, \"axis\": [0, 1]}]", "entry 0: \"t\""},
      {"[{\"t\": 1, \"axis\": [0, 1], \"key\": \"W\"}]", "unknown key \"key\""},
      {"[{\"t\": 1,", "not valid JSON"},
  };
  const std::string file = (dir / "bad.json").string();
  for (const Case& c : cases) {
    std::ofstream(file) << c.text;
    Result r = RunMeadow({"--headless", "--seconds", "1", "--scene", "loader", "--save-dir",
                          (dir / "save").string(), "--play-script", file},
                         dir);
    EXPECT_EQ(r.status, 1) << c.text;
    EXPECT_NE(r.err.find(file), std::string::npos) << c.text << " -> " << r.err;
    EXPECT_NE(r.err.find(c.expected), std::string::npos) << c.text << " -> " << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  Result missing = RunMeadow({"--headless", "--play-script", (dir / "none.json").string()}, dir);
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("none.json: cannot be read"), std::string::npos) << missing.err;
}

TEST_F(FirstShopRun, SummaryTellsMoneyStationsAndLog) {
  Play(3, "collect_money.json");
  const fs::path out = dir / "summary.txt";
  const std::string command = std::string(MEADOW_BINARY) + " --summarize '" +
                              (dir / "r.json").string() + "' >'" + out.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(out);
  std::stringstream s;
  s << in.rdbuf();
  const std::string text = s.str();
  for (const char* part : {"money: 10", "stations bought: RoseBed",
                           "for sale: RoseBed2, RoseVitrine", "carrying: none", "0 errors"})
    EXPECT_NE(text.find(part), std::string::npos) << part << " in\n" << text;

  std::ofstream(dir / "junk.json") << "[1, 2";
  Result junk = RunMeadow({"--summarize", (dir / "junk.json").string()}, dir);
  EXPECT_EQ(junk.status, 1);
  EXPECT_NE(junk.err.find("not a run report"), std::string::npos) << junk.err;
}

}  // namespace
