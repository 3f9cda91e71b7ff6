#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/save/SaveStore.h"
#include "tests/support/AnalyticsRecord.h"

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

  // The real content's arguments for one headless run of `seconds` on this save.
  std::vector<std::string> Args(double seconds, const std::string& scene = "loader") const {
    return {"--headless", "--seconds", std::to_string(seconds), "--scene", scene, "--content",
            std::string(MEADOW_SOURCE_DIR) + "/content", "--save-dir", (dir / "save").string(),
            "--seed", "7"};
  }
  // A short run of the main scene on this save that only reports what it loaded.
  json Check() {
    std::vector<std::string> args = Args(0.05, "main");
    args.insert(args.end(), {"--report", (dir / "check.json").string()});
    Result r = RunMeadow(args, dir);
    EXPECT_EQ(r.status, 0) << r.err;
    std::ifstream in(dir / "check.json");
    json doc = json::parse(in, nullptr, false);
    return doc.is_object() ? doc : json::object();
  }
  // Money the player has, in the wallet, paid into pads, or turned into bought stations.
  static double Worth(const json& report) {
    double worth = report.value("money", 0.0);
    for (const json& s : report.value("stations", json::array()))
      worth += s.value("bought", false) ? s.value("price", 0) : s.value("moneyAdded", 0);
    return worth;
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
// buy the rose pump and the first tap with it, water the tap, harvest its bed; then every
// step is back and the start money does not come again.
TEST_F(FirstShopRun, StartMoneyPumpAndTapSurviveRestarts) {
  json fresh = Play(3, "collect_money.json");
  EXPECT_EQ(fresh.value("scene", ""), "main");
  EXPECT_DOUBLE_EQ(fresh.value("money", -1.0), 35) << "the whole pile, by the door and behind the beds";
  EXPECT_TRUE(Station(fresh, "RosePump").value("canBuy", false)) << "only the first step";
  for (const char* locked : {"RoseTap", "RoseVitrine", "CashDesk", "RoseTap2", "WrapDesk", "GiftShopDoor"})
    EXPECT_FALSE(Station(fresh, locked).value("canBuy", true)) << locked;
  EXPECT_EQ(fresh["log"].value("errors", -1), 0);

  json played = Play(14, "pump_and_tap.json");
  EXPECT_TRUE(Station(played, "RosePump").value("bought", false)) << played.dump(2);
  EXPECT_TRUE(Station(played, "RoseTap").value("bought", false)) << played.dump(2);
  EXPECT_TRUE(Station(played, "RoseVitrine").value("canBuy", false)) << "the next step at once";
  EXPECT_DOUBLE_EQ(played.value("money", -1.0), 25);
  EXPECT_EQ(played["carried"].value("Rose", 0), 3) << "the watered bed, harvested";
  EXPECT_EQ(played["log"].value("errors", -1), 0);
  EXPECT_EQ(played["frames"].value("count", 0), 14 * 60);

  json again = Play(2, "collect_money.json");
  EXPECT_DOUBLE_EQ(again.value("money", -1.0), 25) << "the start money does not come back";
  EXPECT_TRUE(Station(again, "RosePump").value("bought", false));
  EXPECT_TRUE(Station(again, "RoseTap").value("bought", false));
  EXPECT_TRUE(Station(again, "RoseVitrine").value("canBuy", false));
  EXPECT_FALSE(Station(again, "RoseTap2").value("canBuy", true));
}

// The analytics record beside the save tells a person what a scripted run did: the level
// started, each pad bought by its station's name, the level finished at quit.
TEST_F(FirstShopRun, TheAnalyticsRecordTellsTheLevelAndEveryPurchaseByName) {
  Play(18, "first_steps.json");
  std::vector<std::string> events;
  for (const auto& e : engine::EventAnalytics::ReadRecord(dir / "save" / "analytics.jsonl"))
    events.push_back(test::Describe(e));
  EXPECT_EQ(events, (std::vector<std::string>{
                        "level_start level_number=1",
                        "purchase type=buy_shop item=RosePump source=cash",
                        "purchase type=buy_shop item=RoseTap source=cash",
                        "purchase type=buy_shop item=RoseVitrine source=cash",
                        "purchase type=buy_shop item=CashDesk source=cash",
                        "level_finish level_number=1",
                    }));
}

// From a new game, with the joystick only: the start money, then the first four steps
// (pump, tap, vitrine, cash desk) bought one after the other, each opening the next; the
// desk's pile starts empty and nothing is lost on the way.
TEST_F(FirstShopRun, ANewGamePlaysThroughTheFirstFourSteps) {
  json r = Play(18, "first_steps.json");
  for (const char* bought : {"RosePump", "RoseTap", "RoseVitrine", "CashDesk"})
    EXPECT_TRUE(Station(r, bought).value("bought", false)) << bought << r.dump(2);
  EXPECT_TRUE(Station(r, "RoseTap2").value("canBuy", false)) << "the fifth step is for sale";
  EXPECT_FALSE(Station(r, "WrapDesk").value("canBuy", true));
  EXPECT_DOUBLE_EQ(Worth(r), 35);
  EXPECT_EQ(r["ledger"].value("collected", -1.0), 35) << r["ledger"].dump();
  EXPECT_EQ(r["ledger"].value("balance", -1.0), 0) << r["ledger"].dump();
  EXPECT_EQ(r["sales"].value("count", -1), 0);
  EXPECT_EQ(r["log"].value("errors", -1), 0);
  json again = Check();
  EXPECT_TRUE(Station(again, "CashDesk").value("bought", false));
  EXPECT_DOUBLE_EQ(Worth(again), 35) << "the start money is not paid twice";
  ASSERT_TRUE(again["desks"].is_array());
  for (const json& d : again["desks"]) EXPECT_EQ(d.value("pile", -1), 0) << d.dump();
}

// The game killed at random moments, 20 times, while a new player plays the first four
// steps and sells: the start money, the pump, the tap, the vitrine and the cash desk bought
// unit by unit, customers paying at the desk and their money picked up. After every restart
// the ledger holds: until the desk is bought nothing can have been earned, so the wallet,
// the paid amounts and the bought prices make exactly the 35 of the start money (or 0 before
// it is picked up); after, they and the desk's pile make at least that and at most what the
// whole run earns. Whatever is bought has every earlier step bought too.
TEST_F(FirstShopRun, KilledWhilePlayingTheFirstStepsAndSellingTheGameLosesNoMoney) {
  auto seed = [&] {
    fs::remove_all(dir / "save");
    engine::SaveStore store;
    ASSERT_TRUE(store.Open(dir / "save"));
    // The loop as it runs after the tutorial (see the sale-loop run below).
    store.SetBool("TUTORIALCOMPLETITION_SAVEKEY", true);
  };
  std::vector<std::string> play = Args(60);
  // Verbose: the kills are aimed from the run's "Running" and "Quit after" lines.
  play.insert(play.end(),
              {"--play-script", std::string(MEADOW_FIXTURES) + "/play/first_sale.json", "--verbose"});
  // Reads the run's output until `text` appears (or the output ends).
  auto await = [](int out, const char* text) {
    std::string seen;
    char buffer[256];
    for (ssize_t n; seen.find(text) == std::string::npos &&
                    (n = read(out, buffer, sizeof buffer)) > 0;)
      seen.append(buffer, static_cast<size_t>(n));
  };
  // Starts the run; returns its output once its frames begin (the scene is loaded), so that
  // kills can be aimed at the seconds of play rather than the start-up.
  auto spawn = [&](pid_t& child) {
    int out[2];
    EXPECT_EQ(pipe(out), 0);
    child = fork();
    if (child == 0) {
      std::vector<char*> argv{const_cast<char*>(MEADOW_BINARY)};
      for (std::string& a : play) argv.push_back(a.data());
      argv.push_back(nullptr);
      const int quiet = open("/dev/null", O_WRONLY);
      dup2(out[1], 1);
      dup2(quiet, 2);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(out[1]);
    await(out[0], "Running");
    return out[0];
  };
  auto pileOf = [](const json& report) {
    int pile = 0;
    for (const json& d : report.value("desks", json::array())) pile += d.value("pile", 0);
    return pile;
  };
  const char* steps[] = {"RosePump", "RoseTap", "RoseVitrine", "CashDesk"};

  // One whole run: how long its frames take, and what it ends with.
  seed();
  EXPECT_EQ(Worth(Check()), 0) << "a new game";
  pid_t child = 0;
  int out = spawn(child);
  const auto start = std::chrono::steady_clock::now();
  await(out, "Quit after");
  const auto runTime = std::chrono::steady_clock::now() - start;
  close(out);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const json done = Check();
  for (const char* step : steps)
    EXPECT_TRUE(Station(done, step).value("bought", false)) << step << done.dump(2);
  const double most = Worth(done) + pileOf(done);
  EXPECT_GT(most, 35) << "customers paid and their money was picked up: " << done.dump(2);

  const unsigned randomSeed = std::random_device{}();
  SCOPED_TRACE("random seed " + std::to_string(randomSeed));
  std::mt19937 random(randomSeed);
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(runTime).count();
  // Half of the kills aimed at the buying of the four steps (the first 12 s or so of 60),
  // half at the customers' paying (a loaded machine shifts both, hence the counts below).
  std::uniform_int_distribution<long> buying(us / 50, us / 4);
  std::uniform_int_distribution<long> selling(us * 2 / 5, us * 95 / 100);
  int paying = 0, earned = 0;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("kill " + std::to_string(round + 1));
    seed();
    out = spawn(child);
    std::this_thread::sleep_for(
        std::chrono::microseconds(round % 2 == 0 ? buying(random) : selling(random)));
    kill(child, SIGKILL);
    close(out);
    waitpid(child, &status, 0);
    const json after = Check();
    const double worth = Worth(after), money = after.value("money", 0.0);
    if (!Station(after, "CashDesk").value("bought", false)) {
      EXPECT_TRUE(worth == 0 || worth == 35) << after.dump(2);
      paying += money > 0 && money < 35 && worth == 35;
    } else {
      EXPECT_GE(worth + pileOf(after), 35) << after.dump(2);
      EXPECT_LE(worth + pileOf(after), most) << after.dump(2);
      earned += worth > 35;
    }
    // No step is lost: whatever is bought has every earlier step bought, and the step after
    // the last one bought is for sale.
    bool earlier = true;
    for (const char* step : steps) {
      const json s = Station(after, step);
      const bool bought = s.value("bought", false);
      EXPECT_TRUE(!bought || earlier) << step << after.dump(2);
      if (earlier && !bought && worth > 0) {
        EXPECT_TRUE(s.value("canBuy", false)) << step << " is for sale: " << after.dump(2);
      }
      earlier = earlier && bought;
    }
  }
  std::printf("of 20 kills, %d fell while paying into pads and %d after money was earned\n",
              paying, earned);
}

// A save whose file refuses the game's writes: the run plays on (the player is told on
// screen) but ends with its own exit code and a line saying that progress was not saved.
TEST_F(FirstShopRun, AHeadlessRunWhoseSaveRefusesWritesEndsWithExitCodeThree) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "save" / "save.db").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TABLE entries(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT "
                         "NULL, value) WITHOUT ROWID;"
                         "CREATE TRIGGER refuse BEFORE INSERT ON entries WHEN NEW.key NOT LIKE "
                         "'$write-probe-%' BEGIN SELECT RAISE(ABORT, 'refused'); END;"
                         "PRAGMA user_version=1;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  Result r = RunMeadow(Args(2), dir);
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_NE(r.err.find("progress could not be saved"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("refused"), std::string::npos) << r.err;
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
      {"[{\"t\": 1,", "invalid JSON"},
      {"[{\"t\": 1e999, \"axis\": [0, 1]}]", "1:8: invalid JSON: number overflow"},
      {"[{\"t\": 1, \"axis\": [1e300, 0]}]", "entry 0: \"axis\""},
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
  EXPECT_NE(missing.err.find("none.json: cannot open"), std::string::npos) << missing.err;
}

TEST_F(FirstShopRun, SummaryTellsMoneyStationsAndLog) {
  Play(3, "collect_money.json");
  const auto summarize = [&](const fs::path& report) {
    const fs::path out = dir / "summary.txt";
    const std::string command = std::string(MEADOW_BINARY) + " --summarize '" + report.string() +
                                "' >'" + out.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << report;
    std::ifstream in(out);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  const std::string text = summarize(dir / "r.json");
  for (const char* part : {"money: 35", "for sale: RosePump", "carrying: none", "0 errors",
                           "0 loaded + 35 collected - 0 spent = 35 in the wallet; balance 0"})
    EXPECT_NE(text.find(part), std::string::npos) << part << " in\n" << text;

  // A soak that failed on stuck customers says where they stand and what the machines hold.
  std::ofstream(dir / "stuck.json") << R"({"customers": {"stuck": 1, "longestStill": "x",
      "stuckList": [{"at": [28.1, 0, 2.48], "state": "TakeProducts", "stillSeconds": 4050,
                     "shop": "Gift Shop", "wants": "1 Chocolate",
                     "target": "GiftShop/Room/ChocolateVitrine",
                     "nearest": {"station": "GiftShop/Room/ChocolateVitrine", "distance": 1.9,
                                 "count": 0}}]},
      "machines": [{"machine": "GiftShop/Room/ChocolateMachine", "bought": true, "inputs": 6,
                    "products": 0, "producing": false, "made": 274}]})";
  const std::string stuck = summarize(dir / "stuck.json");
  for (const char* part :
       {"stuck 4050 s in Gift Shop at (28.1, 2.5), TakeProducts, wanting 1 Chocolate; taking "
        "from ChocolateVitrine; nearest ChocolateVitrine (0 items, 1.9 m)",
        "machines: ChocolateMachine 6 in, 0 out, idle, 274 made"})
    EXPECT_NE(stuck.find(part), std::string::npos) << part << " in\n" << stuck;

  std::ofstream(dir / "junk.json") << "[1, 2";
  std::ofstream(dir / "mistyped.json") << R"({"scene": 5, "money": "x"})";
  for (const fs::path& bad : {dir / "junk.json", dir / "mistyped.json", dir / "save"}) {
    Result r = RunMeadow({"--summarize", bad.string()}, dir);
    EXPECT_EQ(r.status, 1) << bad;
    EXPECT_NE(r.err.find(bad.string() + ": not a run report"), std::string::npos) << r.err;
  }
}

// The whole sale loop, as a new player plays it: harvest, stock the vitrine, buy the desk with
// the money behind the beds, then stand at the desk while customers come, pay and go, and
// their money flies to the player. Every unit is accounted for.
TEST_F(FirstShopRun, CustomersAreServedAtTheBoughtDeskAndEveryUnitIsAccountedFor) {
  {
    // The loop as it runs after the tutorial: the tutorial's first order of exactly two
    // units (its own tests cover it) would leave this script's stock one rose short.
    engine::SaveStore save;
    ASSERT_TRUE(save.Open(dir / "save"));
    save.SetBool("TUTORIALCOMPLETITION_SAVEKEY", true);
  }
  const json r = Play(90, "first_sale.json");
  EXPECT_EQ(r["log"].value("errors", -1), 0);
  ASSERT_EQ(r.value("shops", json::array()).size(), 3u) << "the first shop and the two closed ones";
  const json shop = r["shops"][0];
  for (int closed : {1, 2})
    EXPECT_EQ(r["shops"][closed].value("customersCreated", -1), 0) << "a closed shop has no customers";
  const int created = shop.value("customersCreated", 0), gone = shop.value("customersGone", 0),
            inShop = shop.value("customersInShop", 0), served = shop.value("customersServed", 0);
  EXPECT_GE(served, 2) << shop.dump();
  EXPECT_EQ(created, gone + inShop) << "every customer is gone or still in the shop";
  EXPECT_LE(inShop, 2) << "the cap of a one-vitrine shop";
  // A served customer may still be walking out when the run ends.
  EXPECT_LE(served, created);

  // Desks drop what the served orders cost (no boost runs), and the wallet gains exactly what
  // the pickups bring: the 35 of the start money plus the desk's money that left its pile.
  const json sales = r.value("sales", json::object());
  EXPECT_EQ(sales.value("count", -1), served);
  EXPECT_EQ(sales.value("moneyDropped", -1), shop.value("servedOrdersValue", -2));
  int pile = 0;
  for (const json& d : r.value("desks", json::array())) pile += d.value("pile", 0);
  const double fromPickups = r.value("moneyFromPickups", 0.0);
  EXPECT_DOUBLE_EQ(fromPickups, 35.0 + sales.value("moneyDropped", 0) - pile);
  EXPECT_GT(fromPickups, 35.0) << "money earned from customers reached the wallet";
  EXPECT_DOUBLE_EQ(r.value("money", 0.0), fromPickups - 5 - 5 - 10 - 15)
      << "pump, tap, vitrine and desk paid";
  // The run's own accounts: every rose is somewhere or sold, every unit paid or lying.
  const json goods = r.value("goods", json::object()), account = r.value("moneyAccount", json::object());
  EXPECT_EQ(goods.value("balance", -1), 0) << goods.dump();
  EXPECT_EQ(goods.value("elsewhere", -1), 0) << goods.dump();
  EXPECT_GT(goods.value("sold", 0), 0) << goods.dump();
  EXPECT_EQ(account.value("balance", -1.0), 0) << account.dump();
  EXPECT_EQ(account.value("spentOnStations", 0.0), 35) << account.dump();
  EXPECT_EQ(account.value("pickupsBalance", -1), 0) << account.dump();
}

}  // namespace
