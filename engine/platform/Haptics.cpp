/*
 * Plays a pattern or a single custom pulse as a queue of timed rumbles. Start replaces the queue
 * and sends the first pulse; Advance, called by HapticsSystem every frame, uses up the time and
 * sends the ones after it. Pulses go to the installed output, or else to an SDL game controller.
 * Everything shares the state behind Pad, where a sequence is running as long as next is below the
 * queue's size.
 */
#include "engine/platform/Haptics.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "engine/platform/HapticsSystem.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

struct PatternDef {
  const char* name;
  // 0 drives the heavy low-frequency motor only, 1 the light high-frequency one.
  float sharpness;
  std::vector<HapticPulse> pulses;
};

// The entries must stay in the order of HapticPattern, whose value is used as the index. Each
// pulse is a length and an amplitude: Success lasts 35 + 70 + 45 = 150 ms, with the pause in the
// middle.
const std::array<PatternDef, Haptics::kPatternCount>& Patterns() {
  static const std::array<PatternDef, Haptics::kPatternCount> patterns{{
      {"Selection", 0.9f, {{12, 0.35f}}},
      {"Success", 0.6f, {{35, 0.55f}, {70, 0}, {45, 0.9f}}},
      {"Warning", 0.5f, {{50, 0.8f}, {90, 0}, {35, 0.5f}}},
      {"Failure", 0.4f, {{40, 0.7f}, {50, 0}, {40, 0.7f}, {50, 0}, {60, 1.0f}}},
      {"LightImpact", 0.7f, {{20, 0.4f}}},
      {"MediumImpact", 0.5f, {{30, 0.65f}}},
      {"HeavyImpact", 0.2f, {{45, 1.0f}}},
      {"RigidImpact", 1.0f, {{15, 0.9f}}},
      {"SoftImpact", 0.1f, {{60, 0.5f}}},
  }};
  return patterns;
}

struct HapticsState {
  bool enabled = true;
  Haptics::RumbleOutput output;
  std::vector<HapticPulse> queue;
  float sharpness = 0.5f;
  // Index of the pulse now playing, not of the one after it.
  size_t next = 0;
  float remaining = 0;  // seconds left of the current pulse
  int played = 0;
  std::string last;
  SDL_GameController* controller = nullptr;
  bool sdlReady = false;
};

HapticsState& Pad() {
  static HapticsState state;
  return state;
}

// Keeps only letters and digits, in lower case, so "light_impact" and "LightImpact" both become
// "lightimpact".
std::string Normalized(std::string_view name) {
  std::string out;
  for (char c : name)
    if (std::isalnum(static_cast<unsigned char>(c)))
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The first connected game controller, reopened when it was unplugged.
SDL_GameController* Controller() {
  HapticsState& s = Pad();
  if (!s.sdlReady) {
    // A failure leaves sdlReady false, so the next call tries again.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return nullptr;
    s.sdlReady = true;
  }
  SDL_GameControllerUpdate();
  if (s.controller && !SDL_GameControllerGetAttached(s.controller)) {
    SDL_GameControllerClose(s.controller);
    s.controller = nullptr;
  }
  // Stops at the first controller that opens; one that fails to open leaves the pointer null and
  // the search goes on.
  for (int i = 0; !s.controller && i < SDL_NumJoysticks(); ++i)
    if (SDL_IsGameController(i)) s.controller = SDL_GameControllerOpen(i);
  return s.controller;
}

void Rumble(float low, float high, int ms) {
  HapticsState& s = Pad();
  if (s.output) {
    s.output(low, high, ms);
    return;
  }
  if (SDL_GameController* c = Controller())
    SDL_GameControllerRumble(c, static_cast<Uint16>(low * 0xFFFF),
                             static_cast<Uint16>(high * 0xFFFF), static_cast<Uint32>(ms));
}

// Starts the pulse at `next`; a pause sends no rumble, it only takes time.
void StartPulse() {
  HapticsState& s = Pad();
  const HapticPulse& p = s.queue[s.next];
  s.remaining = p.ms / 1000.0f;
  if (p.amplitude <= 0) return;
  // At sharpness 0.5 both motors get the full amplitude; above it the low one fades, below it the
  // high one. Selection, at 0.9 and amplitude 0.35, gives about 0.07 low and 0.35 high.
  float low = p.amplitude * std::min(1.0f, 2 * (1 - s.sharpness));
  float high = p.amplitude * std::min(1.0f, 2 * s.sharpness);
  Rumble(low, high, p.ms);
}

void Start(std::vector<HapticPulse> pulses, float sharpness, std::string name) {
  HapticsState& s = Pad();
  if (!s.enabled) return;
  s.queue = std::move(pulses);
  s.sharpness = sharpness;
  s.next = 0;
  ++s.played;
  s.last = std::move(name);
  // Asks the world for the system that calls Advance, which moves the queue past its first pulse.
  if (World* w = World::Current()) w->System<HapticsSystem>();
  if (!s.queue.empty()) StartPulse();
}

}  // namespace

const std::vector<HapticPulse>& Haptics::Pulses(HapticPattern pattern) {
  return Patterns()[static_cast<size_t>(pattern)].pulses;
}

const char* Haptics::Name(HapticPattern pattern) {
  return Patterns()[static_cast<size_t>(pattern)].name;
}

bool Haptics::Find(std::string_view name, HapticPattern& out) {
  std::string key = Normalized(name);
  for (size_t i = 0; i < Patterns().size(); ++i)
    if (Normalized(Patterns()[i].name) == key) {
      out = static_cast<HapticPattern>(i);
      return true;
    }
  return false;
}

void Haptics::Play(HapticPattern pattern) {
  const PatternDef& def = Patterns()[static_cast<size_t>(pattern)];
  Start(def.pulses, def.sharpness, def.name);
}

bool Haptics::Play(std::string_view patternName) {
  HapticPattern pattern;
  if (!Find(patternName, pattern)) return false;
  Play(pattern);
  return true;
}

void Haptics::PlayCustom(int ms, float amplitude) {
  // A negative length becomes 0 and an amplitude of 1.5 becomes 1; sharpness 0.5 drives both
  // motors equally.
  Start({{std::max(0, ms), std::clamp(amplitude, 0.0f, 1.0f)}}, 0.5f, "Custom");
}

void Haptics::Stop() {
  HapticsState& s = Pad();
  // Read before the queue is cleared, so a zero rumble is sent only when a sequence is really cut
  // short.
  bool wasRunning = s.next < s.queue.size();
  s.queue.clear();
  s.next = 0;
  if (wasRunning) Rumble(0, 0, 0);
}

bool Haptics::Busy() {
  return Pad().next < Pad().queue.size();
}

void Haptics::Advance(float seconds) {
  HapticsState& s = Pad();
  // Time left over from one pulse counts towards the next. A 50 ms frame at the start of Success
  // uses up the 35 ms pulse and 15 ms of the pause, leaving 55 ms. A pulse of length 0 ends at
  // once.
  while (s.next < s.queue.size()) {
    if (seconds < s.remaining) {
      s.remaining -= seconds;
      return;
    }
    seconds -= s.remaining;
    if (++s.next < s.queue.size()) StartPulse();
  }
}

bool Haptics::Supported() {
  SDL_GameController* c = Controller();
  return c && SDL_GameControllerHasRumble(c);
}

void Haptics::SetEnabled(bool enabled) {
  // Advance does not look at the switch, so a running sequence must be stopped here or it would
  // play on.
  if (!enabled) Stop();
  Pad().enabled = enabled;
}

bool Haptics::Enabled() {
  return Pad().enabled;
}

void Haptics::SetRumbleOutput(RumbleOutput output) {
  Pad().output = std::move(output);
}

int Haptics::PlayedCount() {
  return Pad().played;
}

const std::string& Haptics::LastPlayed() {
  return Pad().last;
}

void Haptics::ResetLog() {
  // Clears only the record of what was played; a running sequence goes on.
  Pad().played = 0;
  Pad().last.clear();
}

}  // namespace engine
