#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace engine {

// What the command line asks of a run.
struct AppOptions {
  bool headless = false;
  // Simulated seconds to run before quitting; none runs until a quit request.
  std::optional<double> seconds;
  std::string scene = "loader";
  // Where the save store keeps its file; empty for the platform's default.
  std::string saveDir;
  // Resolved content root (scenes/, prefabs/, assets/).
  std::string contentDir;
  std::optional<uint64_t> seed;
  // Window size in screen points, or the screenshot's size in pixels.
  int width = 540, height = 960;
  // A window of the given size (still scaled down to fit the screen) instead of the
  // remembered one.
  bool windowSizeGiven = false;
  // Renders one frame to this PNG after `seconds` of headless frames, then exits.
  std::string screenshot;
  // Prints an account of the run when it ends (see Application::SetRunSummary).
  bool summary = false;
};

}  // namespace engine
