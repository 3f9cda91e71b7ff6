#pragma once

#include <optional>
#include <string>

#include "engine/platform/AppOptions.h"

// The meadow executable's options, checked before anything runs: a bad value ends the
// process with one plain line and kUsageError.
class CommandLine {
 public:
  // The exit code for options that cannot be used (EX_USAGE of sysexits).
  static constexpr int kUsageError = 64;

  engine::AppOptions options;
  std::string content;  // as given; resolved into options.contentDir
  std::string playScript, report, summarize;
  bool demo = false;
  bool autoplay = false;
  bool playOn = false;
  bool saveDirGiven = false;

  // The exit code when the process should end at once (help, version, a bad option);
  // nothing when the game should run.
  std::optional<int> Parse(int argc, char** argv);
};
