#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The built-in patterns, in the order scene presets number them (0..8).
enum class HapticPattern {
  Selection,
  Success,
  Warning,
  Failure,
  LightImpact,
  MediumImpact,
  HeavyImpact,
  RigidImpact,
  SoftImpact,
};

// One step of a pattern; amplitude 0 is a pause.
struct HapticPulse {
  int ms = 0;
  float amplitude = 0;
};

// Vibration as game-controller rumble. A pattern is a sequence of pulses played over real
// time (advanced by the world's frames); a new request replaces the one still playing, as
// a phone's haptic engine does. Without an installed output the first connected SDL game
// controller is used.
class Haptics {
 public:
  // Receives each pulse: low- and high-frequency motor strength 0..1, and its length.
  using RumbleOutput = std::function<void(float low, float high, int ms)>;

  static constexpr int kPatternCount = 9;
  static const std::vector<HapticPulse>& Pulses(HapticPattern pattern);
  static const char* Name(HapticPattern pattern);
  // Accepts "LightImpact", "light_impact", "light impact" and the like.
  static bool Find(std::string_view name, HapticPattern& out);

  static void Play(HapticPattern pattern);
  // False (and nothing played) for an unknown name.
  static bool Play(std::string_view patternName);
  // One pulse of `ms` milliseconds at `amplitude` 0..1.
  static void PlayCustom(int ms, float amplitude);
  static void Stop();
  // A pulse sequence is still running.
  static bool Busy();

  // A rumble-capable game controller is connected.
  static bool Supported();
  // The global switch; while off nothing is played or recorded.
  static void SetEnabled(bool enabled);
  static bool Enabled();
  // Where pulses go (the window layer, or tests); an empty function restores the default.
  static void SetRumbleOutput(RumbleOutput output);

  // Moves the running sequence on by real seconds; called once per frame.
  static void Advance(float seconds);

  // What was played: how many requests, and the last one's pattern name or "Custom".
  static int PlayedCount();
  static const std::string& LastPlayed();
  static void ResetLog();
};

}  // namespace engine
