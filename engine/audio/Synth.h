#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// A small additive synthesizer that writes into a mono buffer: tones with attack/decay
// envelopes, pitch sweeps and filtered noise. Used to make the game's sounds at start-up
// instead of shipping sample files.
class Synth {
 public:
  Synth(float seconds, int frequency);

  // A sine tone from `start` for `length` seconds, sweeping from f0 to f1 (Hz) on a log
  // scale, with a linear attack and an exponential decay. `overtone` adds the octave.
  void Tone(float start, float length, float f0, float f1, float amplitude, float attack = 0.005f,
            float decay = 0.1f, float overtone = 0);
  // Low-passed white noise (cutoff in Hz) with the same envelope shape.
  void Noise(float start, float length, float cutoff, float amplitude, float attack = 0.005f,
             float decay = 0.1f);
  // Multiplies everything by a tremolo of whole cycles per second, depth 0..1.
  void Tremolo(float rate, float depth);
  // Folds the last `fade` seconds into the start, so the buffer loops without a click.
  void MakeLoopable(float fade);
  // Scales to the given peak.
  void Normalize(float peak);

  std::vector<float> Take() { return std::move(samples_); }

 private:
  std::vector<float> samples_;
  int frequency_;
  uint32_t noiseState_ = 0x9e3779b9u;
};

}  // namespace engine
