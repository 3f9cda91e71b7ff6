/*
 * Sums the playing channels into interleaved 16-bit stereo. Start fills a channel, Mix advances
 * it, and the setters change flags and gains that Mix reads on its next pass. Nothing here locks,
 * so callers must keep Mix from overlapping the rest. Channels borrow their samples, so HaltUsing
 * has to run before a buffer is freed.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

Mixer::Mixer(int channels) : channels_(size_t(std::max(1, channels))) {}

int Mixer::Start(const int16_t* pcm, size_t frames, bool loop, float volume) {
  // A zero length must be refused, since Mix reads a frame before it compares the position with
  // the length.
  if (!pcm || frames == 0) return -1;
  int pick = -1;
  for (int i = 0; i < channels() && pick < 0; ++i)
    if (!channels_[size_t(i)].playing) pick = i;
  // With no free channel the lowest start number, the oldest sound, gives way, even if it is
  // paused.
  if (pick < 0)
    pick = int(
        std::min_element(channels_.begin(), channels_.end(),
                         [](const Channel& a, const Channel& b) { return a.started < b.started; }) -
        channels_.begin());
  Channel& c = channels_[size_t(pick)];
  c = Channel{pcm, frames, 0, ++starts_, std::clamp(volume, 0.0f, 1.0f), loop, false, true};
  return pick;
}

void Mixer::Halt(int channel) {
  if (Valid(channel)) channels_[size_t(channel)].playing = false;
}

void Mixer::HaltAll() {
  for (Channel& c : channels_) c.playing = false;
}

void Mixer::HaltUsing(const int16_t* pcm) {
  for (Channel& c : channels_)
    if (c.pcm == pcm) c.playing = false;
}

void Mixer::SetPaused(int channel, bool paused) {
  if (Valid(channel)) channels_[size_t(channel)].paused = paused;
}

void Mixer::SetVolume(int channel, float volume) {
  if (Valid(channel)) channels_[size_t(channel)].volume = std::clamp(volume, 0.0f, 1.0f);
}

void Mixer::SetMasterVolume(float volume) {
  master_ = std::clamp(volume, 0.0f, 1.0f);
}

bool Mixer::Playing(int channel) const {
  return Valid(channel) && channels_[size_t(channel)].playing;
}

bool Mixer::Paused(int channel) const {
  return Playing(channel) && channels_[size_t(channel)].paused;
}

int Mixer::playingCount() const {
  return int(std::count_if(channels_.begin(), channels_.end(),
                           [](const Channel& c) { return c.playing; }));
}

void Mixer::Mix(int16_t* out, size_t frames) {
  // Summed in floats, written once with clipping: many loud sounds saturate, never wrap.
  constexpr size_t kBlock = 256;
  float sum[kBlock * 2];
  for (size_t done = 0; done < frames;) {
    const size_t n = std::min(kBlock, frames - done);
    std::fill(sum, sum + n * 2, 0.0f);
    for (Channel& c : channels_) {
      // Skipped channels keep their position, so a paused or held sound goes on from the same
      // frame.
      if (!c.playing || c.paused || held_) continue;
      const float gain = c.volume * master_;
      for (size_t i = 0; i < n && c.playing; ++i) {
        sum[2 * i] += float(c.pcm[2 * c.at]) * gain;
        sum[2 * i + 1] += float(c.pcm[2 * c.at + 1]) * gain;
        // A loop wraps to its first frame inside the block without a gap, while a one-shot clears
        // playing and ends the inner loop.
        if (++c.at == c.frames) {
          c.at = 0;
          c.playing = c.loop;
        }
      }
    }
    for (size_t i = 0; i < n * 2; ++i)
      out[2 * done + i] = int16_t(std::lround(std::clamp(sum[i], -32768.0f, 32767.0f)));
    done += n;
  }
}

}  // namespace engine
