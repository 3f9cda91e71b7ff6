#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

// Every sound of the game by key, synthesized on first use and kept for the process.
// The game's own preset keys ("Money_Sound", ...) name the same clips as the short keys.
class SoundBank {
 public:
  // The clip of a key; nullptr for an unknown key.
  static std::shared_ptr<const AudioClip> Get(const std::string& key);
  static bool Has(const std::string& key);
  // Synthesizes a fresh, unshared copy of a key's clip; nullptr for an unknown key.
  static std::shared_ptr<AudioClip> Make(const std::string& key);
  // Every key, short names first, then the game's preset keys.
  static const std::vector<std::string>& Keys();
};

}  // namespace engine
