/*
 * Runs the whole application loop and checks its exit code, its frame count and the quit and pause
 * broadcasts. Components placed in the world write into global journals, because the probes come
 * from scene files and the tests hold no pointer to them; each test that reads a journal resets it
 * first. Headless runs cover quitting and failed loads, and one windowed run sends focus events
 * through SDL's queue.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/platform/Application.h"
#include "engine/serialize/Archive.h"
#include "tests/engine/save/TempDir.h"
#include "tests/support/VirtualDisplay.h"

using engine::Application;
using engine::AppOptions;
using engine::World;

namespace {

struct QuitJournal {
  int frames = 0, quits = 0;
  std::vector<bool> pauses;
};
QuitJournal journal;

// Counts frames and hooks; asks the application to quit at an authored frame.
class QuitProbe : public engine::Component {
 public:
  // Zero means never, for this and for loadAtFrame: Update raises the count before comparing, so
  // the first value compared is 1.
  int quitAtFrame = 0;
  int loadAtFrame = 0;
  std::string sceneToLoad;
  void Serialize(engine::Archive& a) override {
    a("quitAtFrame", quitAtFrame)("loadAtFrame", loadAtFrame)("sceneToLoad", sceneToLoad);
  }
  void Update() override {
    ++journal.frames;
    if (journal.frames == quitAtFrame) Application::RequestQuit();
    if (journal.frames == loadAtFrame) world().LoadScene(sceneToLoad);
  }
  void OnApplicationPause(bool paused) override { journal.pauses.push_back(paused); }
  void OnApplicationQuit() override { ++journal.quits; }
};
// Makes the type known by name; the tests never add the probe themselves but get it from the
// loaded scene.
MEADOW_COMPONENT(QuitProbe);

AppOptions Headless(double seconds) {
  AppOptions options;
  options.headless = true;
  options.seconds = seconds;
  options.scene = "quit_probe";
  options.contentDir = MEADOW_FIXTURES;
  return options;
}

TEST(Application, RunsTheAskedGameTimeThenBroadcastsQuit) {
  journal = {};
  World world;
  EXPECT_EQ(Application(Headless(0.25)).Run(world), 0);
  // Headless frames have a fixed length of 1/60 s, and 0.25 * 60 = 15. The count does not depend
  // on the speed of the machine.
  EXPECT_EQ(journal.frames, 15);
  EXPECT_EQ(journal.quits, 1);
}

TEST(Application, QuitRequestEndsTheLoopAtTheEndOfThatFrame) {
  journal = {};
  World world;
  EXPECT_EQ(Application(Headless(100)).Run(world), 0);
  // The requested 100 s would take 6000 frames, so stopping at 30 can only be the probe's request,
  // and the frame that made it still counts.
  EXPECT_EQ(journal.frames, 30);
  EXPECT_EQ(journal.quits, 1);
}

TEST(Application, SceneThatFailsToLoadGivesExitCodeOne) {
  World world;
  AppOptions options = Headless(1);
  options.scene = "unknown_type";
  EXPECT_EQ(Application(options).Run(world), 1);
  // A failed load must not leave half a scene behind.
  EXPECT_EQ(world.objectCount(), 0u);
}

TEST(Application, SceneThatFailsToLoadLaterEndsTheRunAsAFailure) {
  journal = {};
  World world;
  AppOptions options = Headless(100);
  options.scene = "quit_probe_later";
  // The first scene loads and runs; the failure comes from the load the probe asks for, and it
  // ends the run long before the 100 s are over.
  EXPECT_EQ(Application(options).Run(world), 1);
  EXPECT_EQ(journal.frames, 3);
}

TEST(Application, FocusChangesBroadcastPauseOncePerChange) {
  journal = {};
  World world;
  Application app(Headless(0.1));
  ASSERT_EQ(app.Run(world), 0);
  // The run is over but the world still holds the probe, so the focus handlers can be called
  // directly. Each is called twice, and only the change of state may broadcast.
  app.OnFocusLost(world);
  app.OnFocusLost(world);
  EXPECT_TRUE(app.paused());
  app.OnFocusGained(world);
  app.OnFocusGained(world);
  EXPECT_EQ(journal.pauses, (std::vector<bool>{true, false}));
}

using Clock = std::chrono::steady_clock;

// Each pause is noted in real time, game time and frames, because the test must show that the
// first went on while the other two stood still.
struct FocusJournal {
  struct Pause {
    bool paused;
    Clock::time_point at;
    double gameTime;
    int frames;
  };
  int frames = 0;
  std::vector<Pause> pauses;
  // Kept outside the component so that the test can join it; a std::thread destroyed while still
  // joinable ends the program.
  std::thread returner;
};
FocusJournal focus;

void PushFocus(Uint8 change) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = change;
  SDL_PushEvent(&e);
}

// Takes the window's focus away at its fifth frame, as another window would, and gives it
// back 0.4 s later, through the same event queue the window manager's events arrive in.
class FocusThief : public engine::Component {
 public:
  void Update() override {
    // Passes on exactly one frame, so the focus is taken once and the thread is started once.
    if (++focus.frames != 5) return;
    PushFocus(SDL_WINDOWEVENT_FOCUS_LOST);
    focus.returner = std::thread([] {
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
      PushFocus(SDL_WINDOWEVENT_FOCUS_GAINED);
    });
  }
  void OnApplicationPause(bool paused) override {
    focus.pauses.push_back({paused, Clock::now(), world().time().time, focus.frames});
  }
};
MEADOW_COMPONENT(FocusThief);

TEST(Application, WindowLosingFocusStopsTheGameUntilItComesBack) {
  test::VirtualDisplay display;
  // Without a display there can be no window, so the test is skipped rather than failed.
  if (!display.ok()) GTEST_SKIP() << display.reason();
  test::TempDir save;
  focus.frames = 0;
  focus.pauses.clear();
  {
    World world;
    world.CreateObject("Thief")->AddComponent<FocusThief>();
    AppOptions options;
    options.seconds = 1.5;
    options.scene.clear();  // what the world holds
    options.saveDir = save.path().string();
    Application app(options);
    ASSERT_EQ(app.Run(world), 0);
    EXPECT_FALSE(app.paused());
  }
  // The thread exists only if the fifth frame was reached, and joining one that never started
  // would throw.
  if (focus.returner.joinable()) focus.returner.join();
  ASSERT_EQ(focus.pauses.size(), 2u);
  const FocusJournal::Pause &lost = focus.pauses[0], &back = focus.pauses[1];
  EXPECT_TRUE(lost.paused);
  EXPECT_FALSE(back.paused);
  // The thread starts its 400 ms before the loop has handled the loss, so the measured pause can
  // be slightly shorter; 350 leaves room for that.
  EXPECT_GE(back.at - lost.at, std::chrono::milliseconds(350));
  EXPECT_EQ(back.frames, lost.frames) << "no frame ran while the focus was elsewhere";
  EXPECT_EQ(back.gameTime, lost.gameTime) << "game time stood still";
  EXPECT_GT(focus.frames, back.frames) << "and runs again after";
}

}  // namespace
