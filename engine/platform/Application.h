#pragma once

#include "engine/platform/AppOptions.h"
#include "engine/scene/World.h"

namespace engine {

// Runs a world: loads the first scene, drives the frame loop, and quits cleanly (quit
// hooks run, so the save is written) when the time is up, the game asks, or the process
// gets SIGINT/SIGTERM.
class Application {
 public:
  static constexpr float kFrameTime = 1.0f / 60.0f;

  explicit Application(AppOptions options) : options_(std::move(options)) {}

  // The process exit code: 0 for a clean run, 1 when a scene cannot be loaded (the first
  // or a later one) or the save directory cannot be used, 2 when the asked-for mode is
  // not available.
  int Run(World& world);

  // Focus changes of the window (or the device) pause and resume the game.
  void OnFocusLost(World& world);
  void OnFocusGained(World& world);
  bool paused() const { return paused_; }

  // Asks the running loop to quit at the end of the current frame; safe from a signal.
  static void RequestQuit();
  static bool quitRequested();

 private:
  int RunHeadless(World& world);
  int RunWindowed(World& world);

  AppOptions options_;
  bool paused_ = false;
  bool sceneFailed_ = false;
};

}  // namespace engine
