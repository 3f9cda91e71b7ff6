#pragma once

namespace engine {
class Transform;
}

// A station that keeps a pile of money pickups for the player to collect (the cash desk,
// the export machine); a money collector zone asks it to send the pile.
class MoneyPile {
 public:
  virtual ~MoneyPile() = default;
  virtual void StartCollecting(engine::Transform* player) = 0;
  virtual void StopCollecting() = 0;
};
