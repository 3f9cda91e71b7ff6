/*
 * Builds the interleaved 16-bit stereo buffers that the mixer reads in place, and derives
 * resampled copies from them. FromSamples makes fresh and pitched clips alike, and the destructor
 * halts channels before the buffer goes.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioDevice.h"

namespace engine {

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, const std::vector<float>& mono,
                                                  bool loopable) {
  std::shared_ptr<AudioClip> clip(new AudioClip());
  clip->name_ = std::move(name);
  clip->loopable_ = loopable;
  clip->pcm_.resize(mono.size() * 2);
  // Rounding maps 0.5 to 16384, and clamping first keeps louder input from overflowing int16_t.
  for (size_t i = 0; i < mono.size(); ++i) {
    float s = std::clamp(mono[i], -1.0f, 1.0f);
    auto v = static_cast<int16_t>(std::lround(s * 32767.0f));
    clip->pcm_[2 * i] = v;
    clip->pcm_[2 * i + 1] = v;
  }
  return clip;
}

AudioClip::~AudioClip() {
  // A channel still playing these samples must not read them once they are gone.
  AudioDevice::Forget(*this);
}

float AudioClip::Peak() const {
  int top = 0;
  for (int16_t s : pcm_) top = std::max(top, std::abs(static_cast<int>(s)));
  return top / 32767.0f;
}

std::shared_ptr<const AudioClip> AudioClip::Pitched(float pitch) const {
  int key = static_cast<int>(std::lround(std::clamp(pitch, 0.1f, 4.0f) * 100));
  if (key == 100) return shared_from_this();
  auto& slot = pitched_[key];
  if (slot) return slot;
  // At pitch 1.5 the key is 150, so 300 frames become 200, and output frame 1 falls at 1.5,
  // halfway between source frames 1 and 2. The left channel suffices because both are equal.
  double step = key / 100.0;
  int count = static_cast<int>(frames() / step);
  std::vector<float> mono(count);
  for (int i = 0; i < count; ++i) {
    double at = i * step;
    int a = static_cast<int>(at);
    int b = std::min(a + 1, frames() - 1);
    double w = at - a;
    mono[i] = static_cast<float>((pcm_[2 * a] * (1 - w) + pcm_[2 * b] * w) / 32767.0);
  }
  slot = FromSamples(name_, mono, loopable_);
  return slot;
}

}  // namespace engine
