#pragma once

#include <functional>

#include "engine/platform/AppOptions.h"
#include "engine/render/DrawList2D.h"
#include "engine/scene/World.h"

namespace engine {

// Runs a world: loads the first scene, drives the frame loop, and quits cleanly (quit
// hooks run, so the save is written) when the time is up, the game asks, the window
// closes, or the process gets SIGINT/SIGTERM.
class Application {
 public:
  static constexpr float kFrameTime = 1.0f / 60.0f;
  // A windowed frame never advances the clock by more than this: a stall (a dragged
  // window, a debugger) must not turn into a burst of catch-up simulation.
  static constexpr float kMaxFrameDelta = 1.0f / 3.0f;
  // A screenshot without --seconds waits this long (game time) for a loader to hand over.
  static constexpr float kLoaderWait = 30.0f;
  // In a browser the save is copied to the page's lasting storage this often (real
  // seconds), and whenever the page is hidden.
  static constexpr float kSaveCopyInterval = 5.0f;

  // Prints what a run achieved; the game installs its own (money, stations, items).
  using RunSummary = std::function<void(World&)>;

  explicit Application(AppOptions options) : options_(std::move(options)) {}

  // Exit code of a run that played on while its progress could not be saved.
  static constexpr int kSaveFailed = 3;

  // The process exit code: 0 for a clean run, 1 when a scene cannot be loaded (the first
  // or a later one), the save directory cannot be used or a screenshot cannot be written,
  // 2 when the asked-for mode is not available (no display for a window), 3 (kSaveFailed)
  // when the run ended with progress that could not be written to the save.
  // An empty scene name runs whatever the world already holds.
  int Run(World& world);

  // Focus changes of the window (or the device) pause and resume the game: no frames run
  // (a window shows the paused frame), sounds hold, and OnApplicationPause is broadcast.
  void OnFocusLost(World& world);
  void OnFocusGained(World& world);
  bool paused() const { return paused_; }
  // The page being hidden pauses the game and stores its save (browser build).
  void OnPageVisibility(bool hidden);
  // One frame driven by the browser (browser build).
  void BrowserFrame(void* loop);

  // Asks the running loop to quit at the end of the current frame; safe from a signal.
  static void RequestQuit();
  static bool quitRequested();

  // Replaces the account printed at the end of a run asked for with `summary`; an empty
  // function restores the engine's own (frames, objects, warnings, errors).
  static void SetRunSummary(RunSummary summary);

 private:
  int RunHeadless(World& world);
  int RunWindowed(World& world);
  int RunScreenshot(World& world);
  // Hands the frames to the page and returns at once (browser build).
  int RunBrowser(World& world);
  bool LoadFirstScene(World& world);
  std::string SceneLabel() const;
  // Frames of kFrameTime until `seconds` of game time; false when a scene failed.
  bool StepHeadless(World& world, int64_t& done);
  // Keeps the renderer, the screen, the input model and the UI at one size.
  void ApplySize(World& world, int width, int height);
  void PrintSummary(World& world, int64_t frames);
  // The window's last place is kept beside the save.
  std::string PlacementFile() const;
  void SavePlacement(const class Window& window) const;

  AppOptions options_;
  bool paused_ = false;
  bool sceneFailed_ = false;
  DrawList2D pausedOverlay_;
};

}  // namespace engine
