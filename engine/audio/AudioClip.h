#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A sound held in memory as 16-bit stereo PCM at the mixer's rate; the mixer plays the
// samples in place, so clips can be built before or without a device.
class AudioClip : public std::enable_shared_from_this<AudioClip> {
 public:
  static constexpr int kFrequency = 44100;

  // Mono samples in [-1, 1] at kFrequency; `loopable` marks clips made to repeat seamlessly.
  static std::shared_ptr<AudioClip> FromSamples(std::string name, const std::vector<float>& mono,
                                                bool loopable = false);
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& name() const { return name_; }
  bool loopable() const { return loopable_; }
  int frames() const { return static_cast<int>(pcm_.size() / 2); }
  float length() const { return static_cast<float>(frames()) / kFrequency; }
  const std::vector<int16_t>& pcm() const { return pcm_; }  // interleaved left, right
  // Largest absolute sample, 0..1.
  float Peak() const;

  // The clip resampled to play `pitch` times faster (and higher); itself for pitch 1.
  // Copies are kept, so repeated plays at one pitch cost nothing.
  std::shared_ptr<const AudioClip> Pitched(float pitch) const;

 private:
  AudioClip() = default;

  std::string name_;
  bool loopable_ = false;
  std::vector<int16_t> pcm_;
  mutable std::map<int, std::shared_ptr<const AudioClip>> pitched_;  // by pitch in 1/100
};

}  // namespace engine
