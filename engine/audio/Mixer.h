#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// Mixes 16-bit stereo clips held in memory on a fixed number of channels, each with its
// own volume, loop and pause, under one master volume. It knows no device: the audio
// device calls Mix from its thread, under its lock. Nothing here allocates after
// construction.
class Mixer {
 public:
  explicit Mixer(int channels);

  int channels() const { return int(channels_.size()); }
  // Starts `frames` interleaved stereo frames on a free channel, or on the one that has
  // played longest when none is free; returns the channel (-1 for an empty clip). The
  // samples must stay alive until the channel ends or is halted (see HaltUsing).
  int Start(const int16_t* pcm, size_t frames, bool loop, float volume);
  void Halt(int channel);
  void HaltAll();
  // Halts every channel playing these samples (their clip is going away).
  void HaltUsing(const int16_t* pcm);
  void SetPaused(int channel, bool paused);
  void SetVolume(int channel, float volume);  // 0..1
  void SetMasterVolume(float volume);         // 0..1
  float masterVolume() const { return master_; }
  // While held the mix is silent and every channel keeps its place, paused or not.
  void Hold(bool hold) { held_ = hold; }

  // Started and neither finished nor halted (a paused channel is still playing).
  bool Playing(int channel) const;
  bool Paused(int channel) const;
  int playingCount() const;

  // Writes `frames` stereo frames of the mix over `out`.
  void Mix(int16_t* out, size_t frames);

 private:
  struct Channel {
    const int16_t* pcm = nullptr;
    size_t frames = 0, at = 0;
    uint64_t started = 0;  // start order, for taking over the oldest
    float volume = 1;
    bool loop = false, paused = false, playing = false;
  };
  bool Valid(int channel) const { return channel >= 0 && channel < int(channels_.size()); }

  std::vector<Channel> channels_;
  uint64_t starts_ = 0;
  float master_ = 1;
  bool held_ = false;
};

}  // namespace engine
