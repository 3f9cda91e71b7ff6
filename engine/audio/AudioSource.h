#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioDevice.h"
#include "engine/scene/Component.h"

namespace engine {

class AudioClip;

// Plays one clip on a mixer channel. Whether it is playing follows the world's real-time
// clock (and the pitch), not the sound card, so headless runs behave exactly like played
// ones; the mixer only makes it audible. Stops when disabled or destroyed.
class AudioSource : public Component {
 public:
  ~AudioSource() override;

  // By sound-bank key; false (and no clip) for an unknown key.
  bool SetClip(const std::string& soundKey);
  void SetClip(std::shared_ptr<const AudioClip> clip);
  const AudioClip* clip() const { return clip_.get(); }

  // Takes effect at the next Play, like the pitch.
  bool loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  float volume() const { return volume_; }
  void SetVolume(float volume);
  // Speed and pitch together, 0.1..4; takes effect at the next Play.
  float pitch() const { return pitch_; }
  void SetPitch(float pitch);

  // Starts the clip from its beginning (restarting it if it plays).
  void Play();
  void Stop();
  void Pause();
  void UnPause();
  // True from Play until the clip's end (never for a looping clip), except while paused.
  bool isPlaying() const;
  bool isPaused() const { return state_ == State::Paused; }
  // Seconds into the clip.
  float time() const;
  const Voice& voice() const { return voice_; }

  void Serialize(Archive& a) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnApplicationPause(bool paused) override;

 private:
  enum class State { Stopped, Playing, Paused };
  double Now() const;
  double Played() const;  // real seconds since Play, pauses excluded

  std::string clipKey_;
  std::shared_ptr<const AudioClip> clip_;
  bool loop_ = false;
  bool playOnEnable_ = false;
  float volume_ = 1;
  float pitch_ = 1;
  float playingPitch_ = 1;
  bool playingLoop_ = false;

  State state_ = State::Stopped;
  double startedAt_ = 0;
  double pausedAt_ = 0;
  Voice voice_;
};

}  // namespace engine
