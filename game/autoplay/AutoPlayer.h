#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <random>
#include <string>

#include "engine/scene/World.h"
#include "game/autoplay/BalanceLog.h"
#include "game/autoplay/Perception.h"
#include "game/autoplay/Steering.h"

// A player that plays the game by itself, as a person would: it looks at the screen
// (Perception), picks the most pressing thing to do from a short list of goals, walks
// there with the on-screen joystick (pointer presses and drags on the touch area) and taps
// buttons where they are drawn. It never calls into the game's objects.
class AutoPlayer : public engine::WorldSystem {
 public:
  enum class Goal {
    None,
    Window,
    Boost,
    Pay,
    Buy,
    Staff,
    Serve,
    Money,
    Deliver,
    Harvest,
    Water,
    Teleport,
    Trash,
    Idle
  };

  explicit AutoPlayer(engine::World&) {}
  int Order() const override { return -190; }  // before the input latches this frame's events
  void BeginFrame(engine::World& world) override;

  // Starts playing; `seed` picks among equal choices. Once every shop is bought the game
  // quits, unless `playOn` (long runs go on running the shops).
  void Start(uint64_t seed, bool playOn = false);
  bool playing() const { return playing_; }
  const BalanceLog& log() const { return log_; }
  Goal goal() const { return goal_; }
  static const char* GoalName(Goal goal);

 private:
  static constexpr double kLookEvery = 0.1;
  static constexpr int kBigPile = 12;  // notes worth a detour even with nothing to buy
  // Once every shop is bought, how long one visit lasts: the round of the shops comes back
  // to each before its piles grow large or a customer waits long at a shelf no worker fills.
  static constexpr double kShopVisit = 70;

  void Decide();
  bool DecideWindow();
  bool DecideWork();
  bool GoForMoney(bool urgentOnly);
  bool TendNextShop();
  void StepOff(const glm::vec3& from);
  long long Signature() const;
  bool Ignored(const glm::vec3& at) const;
  // Opens the teleport window for `shop`; false when its button is not on the screen.
  bool GoToShop(int shop);
  void WalkTo(Goal goal, const glm::vec3& at, float near);
  void Tap(const SeenWorld::Button& button);
  const SeenWorld::Button* FindButton(const std::string& name, const std::string& label = {}) const;
  int ShelfRoom(const std::string& good, bool exporterToo) const;
  void Drive(engine::World& world, float dt);
  void Stick(glm::vec2 direction);
  void ReleaseStick();
  glm::vec2 ToWindow(glm::vec2 screen) const;

  bool playing_ = false, finished_ = false, playOn_ = false;
  std::mt19937_64 random_;
  Perception eyes_;
  SeenWorld seen_;
  Steering steering_;
  BalanceLog log_;
  double nextLook_ = 0, nextMap_ = 0, uiReadyAt_ = 0, nextStaffVisit_ = 20;
  size_t mapKey_ = 0;
  Goal goal_ = Goal::None;
  glm::vec3 target_{0};
  float near_ = 0.3f;
  bool walking_ = false;
  double arrivedAt_ = -1;  // when the character came to stand at the target
  // What the hands hold and the desks show, to tell a zone at work from one that stopped.
  long long signAtArrival_ = 0;
  double goalSince_ = 0;
  int signSince_ = 0;
  // A zone that gives or takes only as the character walks in: a short step off it.
  double stepOffUntil_ = 0;
  glm::vec3 stepOffTo_{0};
  // A zone that gave nothing after stepping on it again is left alone for a while.
  glm::vec3 stalledAt_{0}, ignoreAt_{0};
  int stalls_ = 0;
  double ignoreUntil_ = 0;
  // The stick: pressed at `pressAt_` (window pixels), dragged to `dragAt_`.
  bool pressed_ = false;
  glm::vec2 pressAt_{0}, dragAt_{0};
  // A tap in progress: release the stick, press, lift.
  int tapPhase_ = 0;
  glm::vec2 tapAt_{0};
  // Stuck on something that moves: a sidestep for a moment.
  glm::vec3 lastSpot_{0};
  double lastSpotTime_ = 0, sidestepUntil_ = 0;
  glm::vec2 sidestep_{0};
  // The staff window: which tab has been looked at this visit.
  int staffPhase_ = 0;
  int cheapestStaff_ = 1, staffLeast_ = 0;
  int teleportTo_ = -1;
  int shopNow_ = -1;  // the shop of the current visit, and since when
  double inShopSince_ = 0;
  int idleTeleportShop_ = -1;
};
