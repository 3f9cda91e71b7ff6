#include <gtest/gtest.h>

#include "engine/platform/Application.h"
#include "engine/serialize/Archive.h"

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
  EXPECT_EQ(journal.frames, 15);
  EXPECT_EQ(journal.quits, 1);
}

TEST(Application, QuitRequestEndsTheLoopAtTheEndOfThatFrame) {
  journal = {};
  World world;
  EXPECT_EQ(Application(Headless(100)).Run(world), 0);
  EXPECT_EQ(journal.frames, 30);
  EXPECT_EQ(journal.quits, 1);
}

TEST(Application, SceneThatFailsToLoadGivesExitCodeOne) {
  World world;
  AppOptions options = Headless(1);
  options.scene = "unknown_type";
  EXPECT_EQ(Application(options).Run(world), 1);
  EXPECT_EQ(world.objectCount(), 0u);
}

TEST(Application, SceneThatFailsToLoadLaterEndsTheRunAsAFailure) {
  journal = {};
  World world;
  AppOptions options = Headless(100);
  options.scene = "quit_probe_later";
  EXPECT_EQ(Application(options).Run(world), 1);
  EXPECT_EQ(journal.frames, 3);
}

TEST(Application, FocusChangesBroadcastPauseOncePerChange) {
  journal = {};
  World world;
  Application app(Headless(0.1));
  ASSERT_EQ(app.Run(world), 0);
  app.OnFocusLost(world);
  app.OnFocusLost(world);
  EXPECT_TRUE(app.paused());
  app.OnFocusGained(world);
  app.OnFocusGained(world);
  EXPECT_EQ(journal.pauses, (std::vector<bool>{true, false}));
}

}  // namespace
