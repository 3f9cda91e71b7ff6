#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/scene/World.h"

namespace engine {

// The world's sound service: fire-and-forget sounds by sound-bank key on pooled mixer
// channels, and the global mute that the game's sound switch drives.
class AudioSystem : public WorldSystem {
 public:
  explicit AudioSystem(World&) {}

  // Mutes or unmutes every sound of the process; playback carries on silently.
  static void SetMuted(bool muted);
  static bool Muted();

  // Plays a sound-bank clip once; false for an unknown key.
  bool PlayOneShot(const std::string& key, float volume = 1);
  // What was played (for tests and the headless report).
  int oneShotCount() const { return oneShotCount_; }
  const std::string& lastOneShot() const { return lastOneShot_; }

  void OnSceneUnload(World&) override;

 private:
  std::vector<Voice> voices_;
  int oneShotCount_ = 0;
  std::string lastOneShot_;
};

}  // namespace engine
