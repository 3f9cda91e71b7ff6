#pragma once

namespace engine {

// What a tween animates: reads its start value when the tween begins (after any delay)
// and writes the value for an eased progress.
class TweenTrack {
 public:
  virtual ~TweenTrack() = default;
  virtual void Begin() {}
  // k is 0 at the start and exactly 1 at the end; overshooting eases go beyond.
  virtual void Apply(float k) = 0;
};

}  // namespace engine
