#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace {

// One run of the built executable, its output kept in files.
class Meadow {
 public:
  explicit Meadow(std::vector<std::string> args) {
    static int counter = 0;
    std::string base =
        (std::filesystem::temp_directory_path() /
         ("meadow_test_" + std::to_string(getpid()) + "_" + std::to_string(counter++)))
            .string();
    outPath_ = base + ".out";
    errPath_ = base + ".err";
    args.insert(args.begin(), MEADOW_BINARY);
    pid_ = fork();
    if (pid_ == 0) {
      int out = open(outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int err = open(errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(out, 1);
      dup2(err, 2);
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
  }
  ~Meadow() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    std::filesystem::remove(outPath_);
    std::filesystem::remove(errPath_);
  }

  // Exit code, or -1 when it did not end in time (then it is killed).
  int Wait(std::chrono::seconds limit = std::chrono::seconds(60)) {
    auto until = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > until) return -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    exited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  bool WaitForOutput(const std::string& text, std::chrono::seconds limit) {
    auto until = std::chrono::steady_clock::now() + limit;
    while (out().find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }
  void Signal(int sig) const { kill(pid_, sig); }
  std::string out() const { return Read(outPath_); }
  std::string err() const { return Read(errPath_); }

 private:
  static std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  pid_t pid_ = -1;
  bool exited_ = false;
  std::string outPath_, errPath_;
};

const std::string kFixtures = MEADOW_FIXTURES;

TEST(MeadowBinary, HeadlessRunOfAFixtureSceneEndsCleanly) {
  Meadow run({"--headless", "--seconds", "5", "--scene", "headless", "--content", kFixtures,
              "--seed", "7"});
  ASSERT_EQ(run.Wait(), 0) << run.err();
  EXPECT_NE(run.out().find("Quit after 300 frames"), std::string::npos) << run.out();
  EXPECT_EQ(run.err(), "");
}

TEST(MeadowBinary, BrokenSceneFailsNamingTheFile) {
  Meadow run({"--headless", "--seconds", "5", "--scene", "unknown_type", "--content", kFixtures});
  EXPECT_EQ(run.Wait(), 1);
  EXPECT_NE(run.err().find("unknown_type.json"), std::string::npos) << run.err();
  EXPECT_EQ(run.out().find("Quit"), std::string::npos) << "no run after a failed load";
}

TEST(MeadowBinary, SigtermQuitsCleanlyAfterRunningTheQuitHooks) {
  for (int sig : {SIGTERM, SIGINT}) {
    Meadow run({"--headless", "--scene", "headless", "--content", kFixtures});
    ASSERT_TRUE(run.WaitForOutput("Running scene", std::chrono::seconds(30))) << run.err();
    run.Signal(sig);
    EXPECT_EQ(run.Wait(std::chrono::seconds(30)), 0) << "signal " << sig << ": " << run.err();
    EXPECT_NE(run.out().find("quit hooks ran"), std::string::npos) << run.out();
  }
}

TEST(MeadowBinary, SaveGoesToTheAskedDirectoryOrTheRunFailsClearly) {
  auto dir = std::filesystem::temp_directory_path() / ("meadow_save_" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  Meadow run({"--headless", "--seconds", "1", "--scene", "headless", "--content", kFixtures,
              "--save-dir", dir.string()});
  EXPECT_EQ(run.Wait(), 0) << run.err();
  EXPECT_TRUE(std::filesystem::exists(dir / "save.db"));

  // A file where the directory should be.
  std::filesystem::remove_all(dir);
  std::ofstream(dir.string()) << "not a directory";
  Meadow blocked({"--headless", "--seconds", "1", "--scene", "headless", "--content", kFixtures,
                  "--save-dir", dir.string()});
  EXPECT_EQ(blocked.Wait(), 1);
  EXPECT_NE(blocked.err().find(dir.string()), std::string::npos) << blocked.err();
  std::filesystem::remove_all(dir);
}

TEST(MeadowBinary, OptionsAreCheckedAndVersionPrinted) {
  Meadow version({"--version"});
  EXPECT_EQ(version.Wait(), 0);
  EXPECT_EQ(version.out(), std::string("Meadow Market ") + MEADOW_VERSION + "\n");

  Meadow negative({"--headless", "--seconds", "-1"});
  EXPECT_NE(negative.Wait(), 0);
  EXPECT_NE(negative.err().find("--seconds"), std::string::npos) << negative.err();

  Meadow windowed({"--seconds", "1", "--content", kFixtures, "--scene", "headless"});
  EXPECT_EQ(windowed.Wait(), 2);
  EXPECT_NE(windowed.err().find("--headless"), std::string::npos) << windowed.err();
}

}  // namespace
