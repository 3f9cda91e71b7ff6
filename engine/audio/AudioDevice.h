#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio/Mixer.h"

namespace engine {

class AudioClip;

// One sound playing on a mixer channel. The serial tells a voice from a later sound that
// reused the same channel, so stopping an old voice never cuts someone else's sound.
struct Voice {
  int channel = -1;
  uint64_t serial = 0;
};

// The process's sound output: SDL's audio device opened on first use at 44.1 kHz stereo,
// fed by our own mixer of 32 channels (every clip is made in memory, so no decoders are
// needed). Without a usable device it stays closed, logs one warning, and every call is a
// no-op, so the game runs silently.
class AudioDevice {
 public:
  static constexpr int kChannels = 32;

  static AudioDevice& Get();
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  bool open() const { return device_ != 0; }
  // Closes the device for good (before SDL_Quit at shutdown); later calls play nothing.
  void Close();

  // Plays on a free channel, taking over the oldest one when all are busy. Returns an empty
  // voice when silent.
  Voice Play(const AudioClip& clip, bool loop, float volume);
  void Stop(const Voice& v);
  void Pause(const Voice& v);
  void Resume(const Voice& v);
  void SetVolume(const Voice& v, float volume);
  // Whether the mixer is still sounding this voice (false when silent or taken over); a
  // paused voice still counts.
  bool Sounding(const Voice& v) const;
  bool Paused(const Voice& v) const;
  // Voices sounding on any channel.
  int soundingCount() const;

  // Silences every channel without stopping anything (the game's sound switch).
  void SetMuted(bool muted);
  bool muted() const { return muted_; }
  // The mix's master volume as the device hears it: 0 while muted.
  float outputVolume() const { return mixer_.masterVolume(); }
  // Holds every sounding channel while the game is paused (focus elsewhere) and lets the
  // same ones go on after; voices the game paused itself stay paused.
  void HoldAll(bool hold);

  // A clip is going away: no channel may read its samples any more.
  static void Forget(const AudioClip& clip);

 private:
  AudioDevice();
  bool Owns(const Voice& v) const;
  static void Fill(void* self, uint8_t* stream, int bytes);

  uint32_t device_ = 0;  // SDL's id; 0 while closed
  bool muted_ = false;
  uint64_t nextSerial_ = 0;
  Mixer mixer_{kChannels};
  std::vector<uint64_t> owners_ = std::vector<uint64_t>(kChannels, 0);  // serial per channel
};

}  // namespace engine
