/*
 * Renders tones and filtered noise into one float buffer, adding to what is already there so that
 * overlapping calls mix. Tone and Noise shape every sample with an Envelope and drop whatever
 * would fall past the end of the buffer. Tremolo, MakeLoopable and Normalize rework the whole
 * buffer in place, so they affect only what was written before them. Normalize belongs last,
 * because the other steps change the peak it sets.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

Synth::Synth(float seconds, int frequency)
    : samples_(static_cast<size_t>(std::max(0.0f, seconds) * frequency)), frequency_(frequency) {}

namespace {

// Linear attack, exponential decay after it, and a 4 ms release before the end so a cut
// tone never clicks; stepped per sample without calling exp().
class Envelope {
 public:
  // `decay` is a time constant: the level falls to 1/e in that many seconds. Zero or less holds it
  // at full level.
  Envelope(float length, float attack, float decay, int rate)
      : attackSamples_(attack * rate),
        decayFactor_(decay > 0 ? std::exp(-1.0f / (decay * rate)) : 1.0f),
        releaseSamples_(0.004f * rate),
        total_(length * rate) {}

  float Next() {
    float a = attackSamples_ > 0 ? std::min(1.0f, i_ / attackSamples_) : 1.0f;
    float release = std::min(1.0f, (total_ - i_) / releaseSamples_);
    float value = a * level_ * std::max(0.0f, release);
    // The decay waits for the attack to end, so the ramp still reaches full level.
    if (i_ >= attackSamples_) level_ *= decayFactor_;
    i_ += 1;
    return value;
  }

 private:
  float attackSamples_, decayFactor_, releaseSamples_, total_;
  float level_ = 1, i_ = 0;
};

}  // namespace

void Synth::Tone(float start, float length, float f0, float f1, float amplitude, float attack,
                 float decay, float overtone) {
  const double twoPi = 2 * std::numbers::pi;
  size_t first = static_cast<size_t>(std::max(0.0f, start) * frequency_);
  size_t count = static_cast<size_t>(length * frequency_);
  Envelope env(length, attack, decay, frequency_);
  // The sweep is exponential, so the frequency is stepped by a constant ratio per sample.
  double ratio = count > 0 ? std::pow(static_cast<double>(f1) / f0, 1.0 / count) : 1.0;
  double f = f0, phase = 0;
  for (size_t i = 0; i < count && first + i < samples_.size(); ++i) {
    // The phase is accumulated, not computed from f times t, so the wave stays continuous while f
    // changes. A sweep from 400 to 1600 passes 800 halfway through.
    phase += twoPi * f / frequency_;
    f *= ratio;
    double s = std::sin(phase) + overtone * std::sin(2 * phase);
    samples_[first + i] += static_cast<float>(s) * amplitude * env.Next();
  }
}

void Synth::Noise(float start, float length, float cutoff, float amplitude, float attack,
                  float decay) {
  size_t first = static_cast<size_t>(std::max(0.0f, start) * frequency_);
  size_t count = static_cast<size_t>(length * frequency_);
  // One-pole low-pass, applied twice for a gentler hiss.
  float k = 1 - std::exp(-2 * std::numbers::pi_v<float> * cutoff / frequency_);
  float y1 = 0, y2 = 0;
  Envelope env(length, attack, decay, frequency_);
  for (size_t i = 0; i < count && first + i < samples_.size(); ++i) {
    // The generator state carries over between calls, so successive bursts differ, yet a new Synth
    // repeats the same sequence.
    noiseState_ = noiseState_ * 1664525u + 1013904223u;
    // The top 24 bits fit a float exactly and map to [-1, 1).
    float white = static_cast<float>(noiseState_ >> 8) / static_cast<float>(1u << 24) * 2 - 1;
    y1 += k * (white - y1);
    y2 += k * (y1 - y2);
    samples_[first + i] += y2 * amplitude * env.Next();
  }
}

void Synth::Tremolo(float rate, float depth) {
  for (size_t i = 0; i < samples_.size(); ++i) {
    float t = static_cast<float>(i) / frequency_;
    // The cosine starts the gain at its lowest: depth 0.8 swings from 0.2 up to 1 and back.
    float lfo = 0.5f - 0.5f * std::cos(2 * std::numbers::pi_v<float> * rate * t);
    samples_[i] *= 1 - depth + depth * lfo;
  }
}

void Synth::MakeLoopable(float fade) {
  // Capped at half the buffer so the faded head and the tail never overlap.
  size_t n = std::min(samples_.size() / 2, static_cast<size_t>(fade * frequency_));
  if (n == 0) return;
  size_t tail = samples_.size() - n;
  for (size_t i = 0; i < n; ++i) {
    float w = static_cast<float>(i) / n;
    // At i = 0 only the tail counts, so the first sample is the one that used to follow the new
    // last sample.
    samples_[i] = samples_[i] * w + samples_[tail + i] * (1 - w);
  }
  samples_.resize(tail);
}

void Synth::Normalize(float peak) {
  if (samples_.empty()) return;
  float top = 0;
  for (float s : samples_) top = std::max(top, std::abs(s));
  // Silence stays as it is; scaling it would divide by zero.
  if (top <= 0) return;
  for (float& s : samples_) s *= peak / top;
}

}  // namespace engine
