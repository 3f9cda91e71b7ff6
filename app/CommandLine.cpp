/*
 * Reads the command line into the CommandLine fields and settles whether the process should go on.
 * Validators run on the raw text of an option first, then CLI11 converts and stores it, and the
 * code after the parse derives what depends on whether an option was given. Help, version and
 * errors leave through the exceptions CLI11 throws, each becoming an exit code; an empty optional
 * means the game should run. The log's console level and the derived options are set only after a
 * successful parse.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/save/SaveStore.h"
#include "engine/serialize/SceneFiles.h"
#include "game/core/GameInfo.h"

namespace {

// CLI11 runs these on the text before converting it, so the player reads what is wrong
// with the value instead of a conversion failure or the limits of a double.
const CLI::Validator kSeconds(
    [](std::string& text) -> std::string {
      // strtod sets errno on a range error but never clears it, so an old ERANGE would condemn a
      // good value.
      errno = 0;
      char* end = nullptr;
      double v = std::strtod(text.c_str(), &end);
      // The end pointer must reach the end of the text, which refuses "12s". NaN is refused here
      // because it would slip through the v < 0 test below.
      if (text.empty() || end != text.c_str() + text.size() || std::isnan(v))
        return "\"" + text + "\" is not a number";
      if (v < 0) return "must be ≥ 0";
      // strtod accepts "inf" and turns 1e999 into infinity; both end here.
      if (!std::isfinite(v) || errno == ERANGE) return "must be a finite number of seconds";
      return {};
    },
    "SECONDS ≥ 0");

// Builds a check for an inclusive range. UINT64_MAX as the upper bound means no limit worth
// naming, so the message reads "≥ 0" instead of spelling out a twenty-digit number.
CLI::Validator WholeNumber(unsigned long long low, unsigned long long high) {
  std::string range = high == UINT64_MAX
                          ? "≥ " + std::to_string(low)
                          : "from " + std::to_string(low) + " to " + std::to_string(high);
  return CLI::Validator(
      [low, high, range](std::string& text) -> std::string {
        errno = 0;
        char* end = nullptr;
        // strtoull skips leading blanks and accepts a sign, wrapping "-1" round to a huge value,
        // so the text must be digits throughout before its result counts.
        bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
        unsigned long long v = std::strtoull(text.c_str(), &end, 10);
        // ERANGE catches numbers too long for 64 bits, which strtoull would otherwise report as
        // the largest value, one that WholeNumber(0, UINT64_MAX) accepts.
        if (!digits || errno == ERANGE || v < low || v > high)
          return "\"" + text + "\" is not a whole number " + range;
        return {};
      },
      "whole number " + range);
}

const CLI::Validator kNotEmpty(
    [](std::string& text) -> std::string { return text.empty() ? "must not be empty" : ""; }, "");

const CLI::Validator kPngName(
    [](std::string& text) -> std::string {
      // Compares the text from the last dot on, in lower case: shot.PNG passes, while shot and
      // shot.png.txt are refused.
      auto dot = text.rfind('.');
      std::string ext = dot == std::string::npos ? "" : text.substr(dot);
      for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
      if (ext != ".png") return "\"" + text + "\": pictures are written as PNG; name a .png file";
      return {};
    },
    "FILE.png");

}  // namespace

std::optional<int> CommandLine::Parse(int argc, char** argv) {
  const std::string title = Game::Title();
  // Both defaults are looked up before the parse because --help shows them.
  const std::string saveDefault = engine::SaveStore::DefaultDirectory().string();
  const std::string contentDefault = engine::SceneFiles::ContentRoot("");
  // Parsed into locals and copied to options only when the option was given, so an absent option
  // stays distinct from a given 0.
  double seconds = 0;
  uint64_t seed = 0;
  bool verbose = false;

  CLI::App cli{title + ": an idle shop game", "meadow"};
  cli.footer(
      "Exit codes: 0 clean run, 1 a scene, the save directory or a play script cannot "
      "be used or a screenshot cannot be written, 2 no window can be opened, 3 progress "
      "could not be saved, 4 the autoplayer's time ran out before the game's last step, " +
      std::to_string(kUsageError) + " bad options.\n");
  cli.set_version_flag("--version", title + " " + MEADOW_VERSION);
  cli.add_flag("--headless", options.headless, "Run without a window on a simulated clock");
  auto* secondsOption =
      cli.add_option("--seconds", seconds,
                     "Seconds to run, then quit (game time headless, real time in a window)")
          ->check(kSeconds);
  cli.add_option("--scene", options.scene, "First scene to load")
      ->capture_default_str()
      ->check(kNotEmpty);
  // default_str only changes what the help shows; options.saveDir itself is left as it was.
  cli.add_option("--save-dir", options.saveDir, "Directory of the save file")
      ->default_str(saveDefault.empty() ? "none: HOME is not set" : saveDefault)
      ->check(kNotEmpty);
  cli.add_option("--content", content, "Content root (scenes/, prefabs/, assets/)")
      ->default_str(contentDefault.empty() ? "none found" : contentDefault)
      ->check(kNotEmpty);
  auto* seedOption = cli.add_option("--seed", seed, "Seed of the random numbers")
                         ->default_str("unseeded")
                         ->check(WholeNumber(0, UINT64_MAX));
  cli.add_option("--screenshot", options.screenshot,
                 "Render one frame to this PNG and exit: after --seconds of headless play, "
                 "else the first frame of the scene the player would see")
      ->check(kPngName);
  auto* widthOption =
      cli.add_option("--width", options.width,
                     "Window width in screen points (scaled down with the height to fit the "
                     "screen; else the last size), or the screenshot's width in pixels")
          ->capture_default_str()
          ->check(WholeNumber(1, 8192));
  auto* heightOption = cli.add_option("--height", options.height, "Window or screenshot height")
                           ->capture_default_str()
                           ->check(WholeNumber(1, 8192));
  cli.add_flag("--summary", options.summary, "Print an account of the run when it ends");
  cli.add_flag("--verbose", verbose, "Also print the log's informational lines");
  auto* autoplayOption =
      cli.add_flag("--autoplay", autoplay,
                   "Let the game play itself from a new game with the joystick, until every shop "
                   "is bought or --seconds ends; with --report, writes the balance report and "
                   "its plot (a fresh save directory unless --save-dir names one)");
  // needs() makes --play-on without --autoplay a parse error, which ends in kUsageError.
  cli.add_flag("--play-on", playOn,
               "With --autoplay, keep playing once every shop is bought, until --seconds ends")
      ->needs(autoplayOption);
  cli.add_flag("--demo", demo, "Show the built-in render demo instead of a scene");
  cli.add_option("--play-script", playScript,
                 "JSON list of timed inputs: {\"t\", \"axis\": [x, y]} or {\"t\", \"pointer\": "
                 "\"down\"|\"drag\"|\"up\", \"at\": [x, y]} (window pixels, top left)")
      ->check(kNotEmpty);
  cli.add_option("--report", report, "Write a JSON report of the run to this file when it ends")
      ->check(kNotEmpty);
  cli.add_option("--summarize", summarize, "Print a short account of a report file and exit")
      ->check(kNotEmpty);

  // CLI11 derives the help and version exceptions from ParseError, so they have to be caught
  // first; in the last handler they would be reported as bad options. cli.exit() prints the
  // requested text and returns the exit code for it.
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return cli.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return cli.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return cli.exit(e);
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "meadow: %s\nmeadow: run with --help for the options\n", e.what());
    return kUsageError;
  }

  if (*secondsOption) options.seconds = seconds;
  if (*seedOption) options.seed = seed;
  // An empty --save-dir is refused by kNotEmpty, so a non-empty string is enough to tell that one
  // was named.
  saveDirGiven = !options.saveDir.empty();
  // Either dimension alone counts as a given size; the other then keeps its default.
  options.windowSizeGiven = *widthOption || *heightOption;
  // The default was looked up for --help already; the file system is not asked twice.
  options.contentDir = content.empty() ? contentDefault : engine::SceneFiles::ContentRoot(content);
  // Informational lines stay in the log's counts; a terminal shows warnings and errors.
  engine::Log::SetConsoleLevel(verbose ? engine::LogLevel::Info : engine::LogLevel::Warning);
  return std::nullopt;
}
