/*
 * Tests the game from outside, as a child process judged by its exit code, its two output streams
 * and the files it leaves behind. Meadow starts a program and collects its output, EnvScope shapes
 * the environment that the child inherits, and XClient looks at or disturbs the game's window over
 * a second X connection. Tests without a time limit wait for a line of output before they act, so
 * that the scene is up by then. Those that need a window skip themselves when no virtual display
 * can be had.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "tests/engine/save/TempDir.h"
#include "tests/support/VirtualDisplay.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#pragma GCC diagnostic pop

#include <X11/Xlib.h>  // last: its macros (None, Status, ...) must not meet other headers

namespace {

// One run of the built executable, its output kept in files.
class Meadow {
 public:
  // Starts the program at once; the constructor returns while it runs, and Wait collects the
  // result. The arguments are taken by value because execv wants writable strings and the
  // program's own path goes in front as argv[0].
  explicit Meadow(std::vector<std::string> args, const std::string& program = MEADOW_BINARY) {
    static int counter = 0;
    // The process id separates test processes running side by side, the counter separates several
    // runs within one test.
    std::string base =
        (std::filesystem::temp_directory_path() /
         ("meadow_test_" + std::to_string(getpid()) + "_" + std::to_string(counter++)))
            .string();
    outPath_ = base + ".out";
    errPath_ = base + ".err";
    args.insert(args.begin(), program);
    pid_ = fork();
    if (pid_ == 0) {
      int out = open(outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int err = open(errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      // Descriptors 1 and 2 survive execv, so the program writes into the files without knowing
      // it.
      dup2(out, 1);
      dup2(err, 2);
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      // Reached only when execv failed. _exit skips the exit handlers and stream buffers copied
      // from the test process, which must not run twice; Wait then reports 127.
      _exit(127);
    }
  }
  // Kills only a child that has not been reaped: after a successful waitpid the system may give
  // the same id to another process. The waitpid here keeps a killed child from staying behind as a
  // zombie.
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
    // With WNOHANG waitpid returns 0 while the child still runs. On a timeout exited_ stays false,
    // which leaves the killing and reaping to the destructor.
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > until) return -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    exited_ = true;
    // A death by signal maps above 128 as in a shell: SIGTERM, 15, gives 143, so it cannot pass
    // for a clean 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  // Polls the whole output file every 10 ms. Only stdout is searched; a text printed on stderr is
  // not found here.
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
  // A file the child has not created yet reads as an empty string, so polling may begin right
  // after the fork.
  static std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  pid_t pid_ = -1;
  // Set once waitpid has reaped the child; from then on pid_ must not be signalled.
  bool exited_ = false;
  std::string outPath_, errPath_;
};

const std::string kFixtures = MEADOW_FIXTURES;

TEST(MeadowBinary, HeadlessRunOfAFixtureSceneEndsCleanly) {
  Meadow run({"--headless", "--seconds", "5", "--scene", "headless", "--content", kFixtures,
              "--seed", "7", "--verbose"});
  ASSERT_EQ(run.Wait(), 0) << run.err();
  // Headless time advances 60 frames to the second: 5 s make 300 frames, however long the run
  // really takes.
  EXPECT_NE(run.out().find("Quit after 300 frames"), std::string::npos) << run.out();
  EXPECT_EQ(run.err(), "");

  // Without --verbose a terminal sees no informational lines.
  Meadow quiet({"--headless", "--seconds", "1", "--scene", "headless", "--content", kFixtures});
  ASSERT_EQ(quiet.Wait(), 0) << quiet.err();
  EXPECT_EQ(quiet.out(), "");
  EXPECT_EQ(quiet.err(), "");
}

TEST(MeadowBinary, BrokenSceneFailsNamingTheFile) {
  Meadow run({"--headless", "--seconds", "5", "--scene", "unknown_type", "--content", kFixtures});
  EXPECT_EQ(run.Wait(), 1);
  EXPECT_NE(run.err().find("unknown_type.json"), std::string::npos) << run.err();
  EXPECT_EQ(run.out().find("Quit"), std::string::npos) << "no run after a failed load";
}

TEST(MeadowBinary, SigtermQuitsCleanlyAfterRunningTheQuitHooks) {
  // No --seconds is given, so only the signal can end these runs. Exit code 0 shows that the game
  // handled it; an unhandled SIGINT would come back as 128 + 2 = 130.
  for (int sig : {SIGTERM, SIGINT}) {
    Meadow run({"--headless", "--scene", "headless", "--content", kFixtures, "--verbose"});
    ASSERT_TRUE(run.WaitForOutput("Running scene", std::chrono::seconds(30))) << run.err();
    run.Signal(sig);
    EXPECT_EQ(run.Wait(std::chrono::seconds(30)), 0) << "signal " << sig << ": " << run.err();
    EXPECT_NE(run.out().find("quit hooks ran"), std::string::npos) << run.out();
  }
}

TEST(MeadowBinary, SaveGoesToTheAskedDirectoryOrTheRunFailsClearly) {
  auto dir = std::filesystem::temp_directory_path() / ("meadow_save_" + std::to_string(getpid()));
  // A directory left by an earlier process with the same id would make the save.db check pass by
  // itself.
  std::filesystem::remove_all(dir);
  Meadow run({"--headless", "--seconds", "1", "--scene", "headless", "--content", kFixtures,
              "--save-dir", dir.string()});
  EXPECT_EQ(run.Wait(), 0) << run.err();
  EXPECT_TRUE(std::filesystem::exists(dir / "save.db"));

  // A file where the directory should be.
  std::filesystem::remove_all(dir);
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // next run starts.
  std::ofstream(dir.string()) << "not a directory";
  Meadow blocked({"--headless", "--seconds", "1", "--scene", "headless", "--content", kFixtures,
                  "--save-dir", dir.string()});
  EXPECT_EQ(blocked.Wait(), 1);
  EXPECT_NE(blocked.err().find(dir.string()), std::string::npos) << blocked.err();
  std::filesystem::remove_all(dir);
}

// Sets environment variables for the runs started in its scope, and puts them back after.
class EnvScope {
 public:
  // A null value unsets the variable. Call it before constructing a Meadow, whose child copies the
  // environment at the fork.
  void Set(const char* name, const char* value) {
    // Only the first Set of a name records the old value; a second one would otherwise save the
    // test's own value and restore that.
    if (!saved_.contains(name)) {
      const char* old = std::getenv(name);
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~EnvScope() {
    for (auto& [name, value] : saved_)
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
  }

 private:
  // nullopt stands for a variable that was not set at all, which differs from one set to an empty
  // string.
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST(MeadowBinary, HelpShowsTheDefaultsAndTheExitCodes) {
  test::TempDir data;
  EnvScope env;
  // The help text prints defaults that depend on the environment. Pinning one variable and
  // unsetting the other makes the expected save and content paths known on any machine.
  env.Set("XDG_DATA_HOME", data.path().c_str());
  env.Set("MEADOW_CONTENT", nullptr);
  Meadow help({"--help"});
  ASSERT_EQ(help.Wait(), 0) << help.err();
  const std::string out = help.out();
  for (std::string shown :
       {std::string("=540"), std::string("=960"), std::string("=loader"),
        (data.path() / "meadow-market").string(), std::string(MEADOW_BUILD_DIR) + "/content",
        std::string("64 bad options")})
    EXPECT_NE(out.find(shown), std::string::npos) << shown << "\n" << out;
}

TEST(MeadowBinary, OptionsAreCheckedAndVersionPrinted) {
  Meadow version({"--version"});
  EXPECT_EQ(version.Wait(), 0);
  EXPECT_EQ(version.out(), std::string("Meadow Market ") + MEADOW_VERSION + "\n");

  test::TempDir dir;
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  // Each entry pairs the arguments with a fragment that the error must contain. The numbers cover
  // text that is no number, NaN, a negative, infinity, a value too large for a double (1e999), and
  // whole numbers out of range or with a fraction.
  const Case bad[] = {
      {{"--seconds", "abc"}, "--seconds: \"abc\" is not a number"},
      {{"--seconds", "nan"}, "is not a number"},
      {{"--seconds", "-1"}, "--seconds: must be ≥ 0"},
      {{"--seconds", "inf"}, "must be a finite number"},
      {{"--seconds", "1e999"}, "must be a finite number"},
      {{"--scene", ""}, "--scene: must not be empty"},
      {{"--width", "0"}, "--width: \"0\" is not a whole number from 1 to 8192"},
      {{"--height", "12.5"}, "is not a whole number"},
      {{"--seed", "-3"}, "--seed: \"-3\" is not a whole number"},
      {{"--screenshot", "shot.jpg"}, "name a .png file"},
      {{"--screenshot", "shot"}, "name a .png file"},
      {{"--no-such-option"}, "--no-such-option"},
  };
  for (const Case& c : bad) {
    std::vector<std::string> args = c.args;
    // Added to every case so that a bad option accepted by mistake would still run without a
    // window and leave its save.db in this directory, where the last check of the loop looks for
    // it.
    args.insert(args.end(), {"--headless", "--save-dir", dir.path().string()});
    Meadow run(args);
    // Names the case in failure messages; the entry with a lone option has no second argument to
    // show.
    std::string what = c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : "");
    EXPECT_EQ(run.Wait(), 64) << what << ": " << run.err();
    EXPECT_NE(run.err().find(c.says), std::string::npos) << what << ": " << run.err();
    EXPECT_NE(run.err().find("--help"), std::string::npos) << what << ": " << run.err();
    EXPECT_LT(run.err().size(), 200u) << what << ": a plain line, not a page: " << run.err();
    EXPECT_FALSE(std::filesystem::exists(dir / "save.db")) << what << ": nothing ran";
  }

  // A play script that names a directory is a clear failure, not an abort.
  Meadow script({"--headless", "--seconds", "1", "--content", kFixtures, "--scene", "headless",
                 "--play-script", dir.path().string()});
  EXPECT_EQ(script.Wait(), 1) << script.err();
  EXPECT_NE(script.err().find("is a directory"), std::string::npos) << script.err();

  Meadow windowed({"--seconds", "1", "--content", kFixtures, "--scene", "headless"});
  EXPECT_EQ(windowed.Wait(), 2);
  EXPECT_NE(windowed.err().find("--headless"), std::string::npos) << windowed.err();
}

TEST(MeadowBinary, WithoutADisplayTheWindowedGameFailsWithOneLineSuggestingHeadless) {
  // No DISPLAY, with and without a video driver named; then a DISPLAY nothing answers on.
  struct Case {
    const char* driver;
    const char* display;
  };
  // EnvScope lives inside the loop, so every case starts from the test's original environment and
  // not from the previous case's settings.
  for (Case c : {Case{nullptr, nullptr}, Case{"x11", nullptr}, Case{nullptr, ":987"}}) {
    const char* driver = c.driver;
    EnvScope env;
    env.Set("DISPLAY", c.display);
    // Wayland finds its socket through these two variables; with either left in place the game
    // might open a window on the developer's own desktop.
    env.Set("XDG_RUNTIME_DIR", nullptr);
    env.Set("WAYLAND_DISPLAY", nullptr);
    env.Set("SDL_VIDEODRIVER", driver);
    Meadow run({"--seconds", "1", "--content", kFixtures, "--scene", "headless"});
    std::string which = std::string(driver ? driver : "unset") + " " + (c.display ? c.display : "");
    EXPECT_EQ(run.Wait(), 2) << "SDL_VIDEODRIVER " << which << ": " << run.err();
    std::string err = run.err();
    EXPECT_NE(err.find("no display"), std::string::npos) << which << ": " << err;
    EXPECT_NE(err.find("--headless"), std::string::npos) << which << ": " << err;
    // One newline means one line: the message may not be followed by a second one from a lower
    // layer.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << which << ": " << err;
    if (c.display) {
      EXPECT_NE(err.find(std::string("DISPLAY=") + c.display), std::string::npos) << err;
    }
    EXPECT_EQ(run.out().find("Running scene"), std::string::npos) << "no scene without a window";
  }
}

TEST(MeadowBinary, HeadlessSummaryAccountsForTheRun) {
  Meadow run(
      {"--headless", "--seconds", "2", "--scene", "headless", "--content", kFixtures, "--summary"});
  // The 2 s asked for appear below as 120 logic frames, at 60 a second.
  ASSERT_EQ(run.Wait(), 0) << run.err();
  // The game's account: the scene, what the wallet and registry hold, the log counts.
  for (const char* line :
       {"Run of 2 s of game time (scene \"headless\")", "money: no wallet in the scene",
        "log: 0 warnings, 0 errors", "logic frame: 120 frames"})
    EXPECT_NE(run.out().find(line), std::string::npos) << line << "\n" << run.out();
}

struct Rgb {
  int r, g, b;
};

TEST(MeadowBinary, ScreenshotOfASceneShowsTheWorldItsLabelsAndTheUI) {
  test::VirtualDisplay display;
  if (!display.ok()) GTEST_SKIP() << display.reason();
  auto png =
      std::filesystem::temp_directory_path() / ("meadow_shot_" + std::to_string(getpid()) + ".png");
  std::filesystem::remove(png);
  Meadow run({"--screenshot", png.string(), "--seconds", "0.5", "--content", kFixtures, "--scene",
              "screenshot", "--width", "540", "--height", "960"});
  ASSERT_EQ(run.Wait(), 0) << run.err();
  EXPECT_NE(run.out().find("wrote " + png.string()), std::string::npos) << run.out();

  int w = 0, h = 0, n = 0;
  // The last argument asks for four channels whatever the file holds, so the offsets below may
  // count 4 bytes a pixel; n only tells what the file had.
  unsigned char* px = stbi_load(png.string().c_str(), &w, &h, &n, 4);
  ASSERT_NE(px, nullptr) << png;
  ASSERT_EQ(w, 540);
  ASSERT_EQ(h, 960);
  // Rows run from the top without padding. For (50, 50) in a 540 wide picture the offset is (50 *
  // 540 + 50) * 4 = 108200.
  auto at = [&](int x, int y) {
    const unsigned char* p = px + (size_t(y) * size_t(w) + size_t(x)) * 4;
    return Rgb{p[0], p[1], p[2]};
  };
  // Counts matching pixels from x0, y0 up to but not including x1, y1.
  auto count = [&](int x0, int y0, int x1, int y1, auto pred) {
    int c = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) c += pred(at(x, y)) ? 1 : 0;
    return c;
  };
  // The canvas panel: 400x200 reference units at the top left, half size on this screen.
  Rgb panel = at(50, 50);
  // At half size the panel covers 200x100 pixels: (50, 50) lies inside it, while (300, 50), read
  // next, lies 100 pixels past its right edge.
  EXPECT_TRUE(panel.g > 200 && panel.r < 50 && panel.b < 50) << panel.r << "," << panel.g;
  Rgb beside = at(300, 50);
  EXPECT_LT(beside.g, 100) << "the panel ends at 200 px";
  // The red crate in the middle, the yellow price label above it.
  Rgb crate = at(270, 430);
  EXPECT_TRUE(crate.r > 150 && crate.g < 60 && crate.b < 60) << crate.r << "," << crate.g;
  // Text has no single pixel that is sure to be filled, so a region is counted instead: 260x140 is
  // 36400 pixels, and 500 of them are about 1.4 percent.
  int yellow = count(140, 120, 400, 260, [](Rgb c) { return c.r > 180 && c.g > 180 && c.b < 80; });
  EXPECT_GT(yellow, 500) << "the world label above the crate";
  stbi_image_free(px);
  std::filesystem::remove(png);

  // The parent directory is missing, so the picture cannot be written; the error must name the
  // path.
  Meadow blocked({"--screenshot", "/nonexistent-dir/shot.png", "--content", kFixtures, "--scene",
                  "screenshot"});
  EXPECT_EQ(blocked.Wait(), 1);
  EXPECT_NE(blocked.err().find("/nonexistent-dir/shot.png"), std::string::npos) << blocked.err();
}

TEST(MeadowBinary, WindowedRunEndsAfterItsSecondsOrOnSigterm) {
  test::VirtualDisplay display;
  if (!display.ok()) GTEST_SKIP() << display.reason();
  test::TempDir save;
  const std::string saveDir = save.path().string();
  Meadow timed({"--seconds", "1", "--content", kFixtures, "--scene", "headless", "--verbose",
                "--save-dir", saveDir});
  // The next run uses the same save directory, so this one has to be over before it starts.
  ASSERT_EQ(timed.Wait(), 0) << timed.err();
  EXPECT_NE(timed.out().find("in a window"), std::string::npos) << timed.out();
  EXPECT_NE(timed.out().find("quit hooks ran"), std::string::npos) << timed.out();

  // Without --seconds the window stays open until the signal arrives.
  Meadow open({"--content", kFixtures, "--scene", "headless", "--verbose", "--save-dir", saveDir});
  ASSERT_TRUE(open.WaitForOutput("in a window", std::chrono::seconds(30))) << open.err();
  open.Signal(SIGTERM);
  EXPECT_EQ(open.Wait(std::chrono::seconds(30)), 0) << open.err();
  EXPECT_NE(open.out().find("quit hooks ran"), std::string::npos) << open.out();

  // A scene that fails to load must end the windowed game too, with the same code 1 as the
  // headless one.
  Meadow broken(
      {"--seconds", "1", "--content", kFixtures, "--scene", "unknown_type", "--save-dir", saveDir});
  EXPECT_EQ(broken.Wait(), 1);
  EXPECT_NE(broken.err().find("unknown_type.json"), std::string::npos) << broken.err();
}

TEST(MeadowBinary, ScreenshotWithoutSecondsShowsTheSceneThePlayerSeesAfterTheLoader) {
  test::VirtualDisplay display;
  if (!display.ok()) GTEST_SKIP() << display.reason();
  test::TempDir dir;
  const std::string png = (dir / "first.png").string();
  // The real content from its first scene, the loader, which has nothing to show.
  Meadow run({"--screenshot", png, "--save-dir", (dir / "save").string(), "--width", "270",
              "--height", "480"});
  // No scene, content or seconds are given: the run relies on the program's defaults, and on its
  // own choice of the moment to take the picture.
  ASSERT_EQ(run.Wait(), 0) << run.err();
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(png.c_str(), &w, &h, &n, 4);
  ASSERT_NE(px, nullptr) << png;
  int dark = 0;
  // A pixel is dark when its three colours add up to less than 60 of 765. At 270x480 the limit
  // below is 12960 dark pixels out of 129600.
  for (int i = 0; i < w * h; ++i) dark += px[i * 4] + px[i * 4 + 1] + px[i * 4 + 2] < 60 ? 1 : 0;
  stbi_image_free(px);
  EXPECT_LT(dark, w * h / 10) << "the shop, not the loader's empty black frame";
}

// The test's own connection to the virtual display, to act on the game's window from
// outside as a window manager or another client would.
class XClient {
 public:
  // Windows come and go while the tree is walked (the game creates and drops helper
  // windows of its own): a request on one that just went is no failure of the test.
  XClient() : d_(XOpenDisplay(nullptr)) {
    // Xlib's default handler ends the process on an error, which would take the whole test program
    // down. The handler is process-wide and stays in place after this object is gone.
    XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
  }
  ~XClient() {
    if (d_) XCloseDisplay(d_);
  }
  // A copy would close the same connection a second time.
  XClient(const XClient&) = delete;
  XClient& operator=(const XClient&) = delete;
  ::Display* display() const { return d_; }

  // The game's window, waited for; 0 when it never shows.
  ::Window FindGame() {
    // Up to 1000 tries with 10 ms between them, so about 10 s and the time of the walks. Without a
    // connection the loop is skipped and the result is 0.
    for (int i = 0; i < 1000 && d_; ++i) {
      if (::Window w = Find(DefaultRootWindow(d_))) return w;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
  }
  // The inside of a window in root coordinates.
  std::array<int, 4> Geometry(::Window w) {
    XWindowAttributes a;
    XGetWindowAttributes(d_, w, &a);
    int x = 0, y = 0;
    ::Window child;
    // The position in the attributes is relative to the parent, which may be a window manager's
    // frame. Translating the window's own corner (0, 0) to the root gives the place on the screen.
    XTranslateCoordinates(d_, w, DefaultRootWindow(d_), 0, 0, &x, &y, &child);
    return {x, y, a.width, a.height};
  }

 private:
  ::Window Find(::Window w) {
    // Searches depth first by title, the window itself before its children. XFetchName allocates
    // the name, so it is freed whether it matches or not.
    char* name = nullptr;
    bool match = XFetchName(d_, w, &name) && name && std::string(name) == "Meadow Market";
    if (name) XFree(name);
    if (match) return w;
    ::Window root, parent, *children = nullptr;
    unsigned n = 0;
    ::Window found = 0;
    // A window that vanished makes the query fail; children then stays null and the search goes on
    // with its siblings. The loop stops at the first match.
    if (XQueryTree(d_, w, &root, &parent, &children, &n))
      for (unsigned i = 0; i < n && !found; ++i) found = Find(children[i]);
    if (children) XFree(children);
    return found;
  }
  ::Display* d_;
};

TEST(MeadowBinary, WindowFitsTheScreenAndReturnsWhereThePlayerLeftIt) {
  // The default height of 960 does not fit on this screen, so the game has to shrink its window.
  test::VirtualDisplay display("1366x768x24");
  if (!display.ok()) GTEST_SKIP() << display.reason();
  test::TempDir save;
  const std::vector<std::string> args = {
      "--seconds", "1.5",      "--content",  kFixtures,
      "--scene",   "headless", "--save-dir", save.path().string()};
  Meadow first(args);
  XClient x;
  ::Window w = x.FindGame();
  ASSERT_NE(w, 0u) << first.err();
  auto [left, top, width, height] = x.Geometry(w);
  EXPECT_GE(top, 0);
  EXPECT_LE(top + height, 768) << "the whole window on a 768-point screen";
  // 540 / 960 is 0.5625; a window of 405x720, for example, has the same shape and fits.
  EXPECT_NEAR(float(width) / float(height), 540.0f / 960.0f, 0.01f) << "still portrait";
  // Half of 1366 is 683. The two pixels of play take up the rounding in the halved width and in
  // the position.
  EXPECT_NEAR(left + width / 2, 683, 2) << "centred";
  ASSERT_EQ(first.Wait(), 0) << first.err();

  // Moved and resized by the player last time: it opens there again.
  std::ofstream(save / "window.json") << R"({"x": 100, "y": 60, "width": 300, "height": 500})";
  Meadow second(args);
  w = x.FindGame();
  ASSERT_NE(w, 0u) << second.err();
  // Polled, not slept on: the window may be placed a moment after it first shows.
  const std::array<int, 4> leftAt = {100, 60, 300, 500};
  std::array<int, 4> placed{};
  // The condition reads the geometry and then compares it, so placed holds the last reading when
  // the loop gives up after about a second, and a failure prints it.
  for (int i = 0; i < 100 && (placed = x.Geometry(w)) != leftAt; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(placed, leftAt);
  ASSERT_EQ(second.Wait(), 0) << second.err();
  std::ifstream in(save / "window.json");
  std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The test wrote "width": 300 with a space after the colon. Finding it without one shows that
  // the game has written the file again and kept the size.
  EXPECT_NE(kept.find("\"width\":300"), std::string::npos) << kept;
}

TEST(MeadowBinary, WindowDestroyedOrKilledFromOutsideStillSavesAndExitsCleanly) {
  test::VirtualDisplay display;
  if (!display.ok()) GTEST_SKIP() << display.reason();
  // Both cases run without --seconds, so the game ends only if it notices that its window or its
  // connection is gone.
  for (bool kill : {false, true}) {
    test::TempDir save;
    Meadow run({"--content", kFixtures, "--scene", "headless", "--save-dir", save.path().string(),
                "--verbose"});
    ASSERT_TRUE(run.WaitForOutput("in a window", std::chrono::seconds(30))) << run.err();
    {
      // This scope closes the test's own connection before the wait for the game begins.
      XClient x;
      ::Window w = x.FindGame();
      ASSERT_NE(w, 0u);
      if (kill)
        XKillClient(x.display(), w);  // the server drops the game's connection
      else
        XDestroyWindow(x.display(), w);
      // Requests are buffered in the client; XSync sends them and returns once the server has
      // handled them. False leaves queued events alone.
      XSync(x.display(), False);
    }
    const char* how = kill ? "killed" : "destroyed";
    EXPECT_EQ(run.Wait(std::chrono::seconds(30)), 0) << how << ": " << run.err();
    EXPECT_NE(run.out().find("quit hooks ran"), std::string::npos) << how << ": " << run.out();
    EXPECT_TRUE(std::filesystem::exists(save / "window.json")) << how;
    // Xlib's default handler starts its message with these words, so they would show that an error
    // got past the game.
    EXPECT_EQ(run.err().find("X Error"), std::string::npos) << how << ": " << run.err();
  }
}

TEST(MeadowBinary, InstallPutsGameContentAndLauncherInThePrefixAndTheInstalledGameRuns) {
  test::TempDir prefix, save;
  namespace fs = std::filesystem;
  const fs::path p = prefix.path();
  // Meadow runs cmake here in place of the game. The prefix is a temporary directory, so nothing
  // is installed on the system.
  Meadow install({"--install", MEADOW_BUILD_DIR, "--prefix", p.string()}, MEADOW_CMAKE);
  ASSERT_EQ(install.Wait(std::chrono::seconds(120)), 0) << install.out() << install.err();
  for (const char* file :
       {"bin/meadow", "share/meadow/content/scenes/main.json", "share/applications/meadow.desktop",
        "share/icons/hicolor/64x64/apps/meadow.png"})
    EXPECT_TRUE(fs::is_regular_file(p / file)) << file;
  int w = 0, h = 0, n = 0;
  // stbi_info reads only the size from the header, without decoding the picture.
  EXPECT_TRUE(stbi_info((p / "share/icons/hicolor/64x64/apps/meadow.png").c_str(), &w, &h, &n));
  EXPECT_EQ(w, 64);
  EXPECT_EQ(h, 64);
  std::ifstream in(p / "share/applications/meadow.desktop");
  // The launcher must name the installed program by its full path. The newline in the search rules
  // out any arguments after it.
  std::string launcher((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(launcher.find("Exec=" + (p / "bin/meadow").string() + "\n"), std::string::npos)
      << launcher;
  EXPECT_NE(launcher.find("Icon=meadow\n"), std::string::npos) << launcher;
  // The validator is an optional tool; on a machine without it this check is left out and the test
  // goes on.
  if (access("/usr/bin/desktop-file-validate", X_OK) == 0) {
    Meadow validate({(p / "share/applications/meadow.desktop").string()},
                    "/usr/bin/desktop-file-validate");
    EXPECT_EQ(validate.Wait(), 0) << validate.out() << validate.err();
  }

  // The installed game finds its own content, with nothing pointing it at the source tree.
  EnvScope env;
  env.Set("MEADOW_CONTENT", nullptr);
  const std::string game = (p / "bin/meadow").string();
  Meadow help({"--help"}, game);
  ASSERT_EQ(help.Wait(), 0) << help.err();
  EXPECT_NE(help.out().find((p / "share/meadow/content").string()), std::string::npos)
      << help.out();
  // Neither content nor scene is named. The summary says "main" although the default is the
  // loader, so the installed content was found and the loader moved on within 2 s of game time.
  Meadow run({"--headless", "--seconds", "2", "--save-dir", save.path().string(), "--summary"},
             game);
  ASSERT_EQ(run.Wait(), 0) << run.err();
  EXPECT_NE(run.out().find("(scene \"main\")"), std::string::npos) << run.out();
}

}  // namespace
