#pragma once

#include <cstdint>
#include <vector>

namespace engine {

class AudioClip;

// One sound playing on a mixer channel. The serial tells a voice from a later sound that
// reused the same channel, so stopping an old voice never cuts someone else's sound.
struct Voice {
  int channel = -1;
  uint64_t serial = 0;
};

// The process's mixer: SDL_mixer opened on first use at 44.1 kHz stereo with 32 channels.
// Without a usable device it stays closed, logs one warning, and every call is a no-op,
// so the game runs silently.
class AudioDevice {
 public:
  static constexpr int kChannels = 32;

  static AudioDevice& Get();
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  bool open() const { return open_; }
  // Closes the mixer for good (before SDL_Quit at shutdown); later calls play nothing.
  void Close();

  // Plays on a free channel, taking over the oldest one when all are busy. Returns an empty
  // voice when silent.
  Voice Play(const AudioClip& clip, bool loop, float volume);
  void Stop(const Voice& v);
  void Pause(const Voice& v);
  void Resume(const Voice& v);
  void SetVolume(const Voice& v, float volume);
  // Whether the mixer is still sounding this voice (false when silent or taken over).
  bool Sounding(const Voice& v) const;

  // Silences every channel without stopping anything (the game's sound switch).
  void SetMuted(bool muted);
  bool muted() const { return muted_; }
  // Holds every sounding channel while the game is paused (focus elsewhere) and lets the
  // same ones go on after; voices the game paused itself stay paused.
  void HoldAll(bool hold);

 private:
  AudioDevice();
  bool Owns(const Voice& v) const;

  bool open_ = false;
  bool muted_ = false;
  std::vector<int> held_;  // channels HoldAll paused
  uint64_t nextSerial_ = 0;
  std::vector<uint64_t> owners_;  // serial of the voice on each channel
};

}  // namespace engine
