#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

Synth::Synth(float seconds, int frequency)
    : samples_(static_cast<size_t>(std::max(0.0f, seconds) * frequency)), frequency_(frequency) {}

float Synth::Envelope(float t, float length, float attack, float decay) const {
  if (t < 0 || t >= length) return 0;
  float a = attack > 0 ? std::min(1.0f, t / attack) : 1.0f;
  float d = decay > 0 ? std::exp(-(t - std::min(t, attack)) / decay) : 1.0f;
  // A short release at the very end so a cut-off tone never clicks.
  float release = std::min(1.0f, (length - t) / 0.004f);
  return a * d * release;
}

void Synth::Tone(float start, float length, float f0, float f1, float amplitude, float attack,
                 float decay, float overtone) {
  const double twoPi = 2 * std::numbers::pi;
  size_t first = static_cast<size_t>(std::max(0.0f, start) * frequency_);
  size_t count = static_cast<size_t>(length * frequency_);
  double phase = 0;
  for (size_t i = 0; i < count && first + i < samples_.size(); ++i) {
    float t = static_cast<float>(i) / frequency_;
    float u = length > 0 ? t / length : 0;
    double f = f0 * std::pow(static_cast<double>(f1) / f0, u);
    phase += twoPi * f / frequency_;
    double s = std::sin(phase) + overtone * std::sin(2 * phase);
    samples_[first + i] += static_cast<float>(s) * amplitude * Envelope(t, length, attack, decay);
  }
}

void Synth::Noise(float start, float length, float cutoff, float amplitude, float attack,
                  float decay) {
  size_t first = static_cast<size_t>(std::max(0.0f, start) * frequency_);
  size_t count = static_cast<size_t>(length * frequency_);
  // One-pole low-pass, applied twice for a gentler hiss.
  float k = 1 - std::exp(-2 * std::numbers::pi_v<float> * cutoff / frequency_);
  float y1 = 0, y2 = 0;
  for (size_t i = 0; i < count && first + i < samples_.size(); ++i) {
    noiseState_ = noiseState_ * 1664525u + 1013904223u;
    float white = static_cast<float>(noiseState_ >> 8) / static_cast<float>(1u << 24) * 2 - 1;
    y1 += k * (white - y1);
    y2 += k * (y1 - y2);
    float t = static_cast<float>(i) / frequency_;
    samples_[first + i] += y2 * amplitude * Envelope(t, length, attack, decay);
  }
}

void Synth::Tremolo(float rate, float depth) {
  for (size_t i = 0; i < samples_.size(); ++i) {
    float t = static_cast<float>(i) / frequency_;
    float lfo = 0.5f - 0.5f * std::cos(2 * std::numbers::pi_v<float> * rate * t);
    samples_[i] *= 1 - depth + depth * lfo;
  }
}

void Synth::MakeLoopable(float fade) {
  size_t n = std::min(samples_.size() / 2, static_cast<size_t>(fade * frequency_));
  if (n == 0) return;
  size_t tail = samples_.size() - n;
  for (size_t i = 0; i < n; ++i) {
    float w = static_cast<float>(i) / n;
    samples_[i] = samples_[i] * w + samples_[tail + i] * (1 - w);
  }
  samples_.resize(tail);
}

void Synth::Normalize(float peak) {
  if (samples_.empty()) return;
  float top = 0;
  for (float s : samples_) top = std::max(top, std::abs(s));
  if (top <= 0) return;
  for (float& s : samples_) s *= peak / top;
}

}  // namespace engine
