#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

// A few minutes of a new game played by the autoplayer on the real content, with the home
// directory moved aside: it makes progress (stations bought, customers served) without a
// warning or an error, meets the early pacing goals, writes the report and its plot, and
// leaves the player's own save alone.
TEST(AutoplayRun, AFewMinutesOfANewGameMakeProgress) {
  const fs::path dir = fs::temp_directory_path() / ("meadow_autoplay_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "home");
  const fs::path report = dir / "balance.json";
  const std::string command =
      "HOME='" + (dir / "home").string() + "' XDG_DATA_HOME= " + MEADOW_BINARY +
      " --headless --autoplay --seconds 300 --seed 3 --content '" + MEADOW_SOURCE_DIR +
      "/content' --report '" + report.string() + "' >'" + (dir / "out.txt").string() + "' 2>'" +
      (dir / "err.txt").string() + "'";
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 4) << "five minutes do not finish the game; "
                                 << ReadAll(dir / "err.txt");

  json r = json::parse(ReadAll(report), nullptr, false);
  ASSERT_TRUE(r.is_object()) << "no report";
  const json& b = r["balance"];
  ASSERT_TRUE(b.is_object()) << r.dump(1);
  EXPECT_GE(b["steps"].size(), 5u) << b["steps"].dump(1);
  EXPECT_GT(b.value("customersServed", 0), 0);
  EXPECT_GT(b["sales"].value("Rose", 0), 0) << b["sales"].dump();
  EXPECT_GE(b["money"].size(), 300 / 5u) << "the wallet sampled over the whole run";
  EXPECT_EQ(b.value("errors", -1), 0) << ReadAll(dir / "err.txt");
  EXPECT_EQ(b.value("warnings", -1), 0) << ReadAll(dir / "err.txt");
  EXPECT_TRUE(b["pacing"].value("firstPurchaseWithin30s", false)) << b.value("firstPurchase", -1.0);
  EXPECT_TRUE(b["pacing"].value("firstSaleWithin2min", false)) << b.value("firstSale", -1.0);

  EXPECT_EQ(ReadAll(dir / "balance.png").substr(0, 8), "\x89PNG\r\n\x1a\n") << "no plot beside it";
  EXPECT_NE(ReadAll(dir / "out.txt").find("pacing goals"), std::string::npos)
      << "the summary on stdout";
  EXPECT_FALSE(fs::exists(dir / "home" / ".local" / "share" / "meadow-market"))
      << "the autoplayer played on the player's own save";
  fs::remove_all(dir);
}
