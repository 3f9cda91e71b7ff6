#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "game/core/CustomerState.h"

class Customer;

// Watches the customers of a run, so its account can tell whether any of them is stuck:
// every few seconds of game time each one's place and state are compared with the last
// look, and the time since it last moved or changed state is kept. Customers queuing at a
// desk stand still by design, and so do those waiting at a vitrine for a good it has run
// out of, until somebody brings it; anyone else standing still for minutes is stuck. A
// vitrine left empty so long that its customers wait a quarter of an hour counts as stuck
// too: the good no longer comes (a machine that stopped, a worker that never delivers).
class CustomerWatch : public engine::WorldSystem {
 public:
  static constexpr double kLookEvery = 5;     // game seconds between looks
  static constexpr double kStuckAfter = 300;  // standing still this long, not queuing
  static constexpr double kStockWaitLimit = 900;  // waiting at an empty vitrine this long
  static constexpr size_t kListedStuck = 16;  // stuck customers named in an account

  explicit CustomerWatch(engine::World&);
  // After the frame's destroys, so a customer who left this frame is not counted in the shop.
  void EndFrame(engine::World& world) override;
  void OnSceneUnload(engine::World&) override { watched_.clear(); }

  // A stuck customer as an account names it: enough to find it and see what it waits for.
  struct Stuck {
    glm::vec3 at{0};
    Utils::CustomerState state{};
    double stillSeconds = 0;
    std::string shop;
    std::string wants;           // what its order still lacks, "1 Chocolate 2 Rose"
    std::string target;          // the vitrine it takes its current line from, if any
    std::string nearest;         // the bought station nearest to it
    float nearestDistance = 0;   // metres, on the floor
    int nearestCount = 0;        // what the registry last heard that station holds
  };

  // The customers in the shops now: how many walk, take goods, queue, and are stuck; and
  // how many the shops made that are neither gone nor found in the scene.
  struct Account {
    int inShops = 0, walking = 0, taking = 0, queued = 0, stuck = 0;
    // At a vitrine that holds none of the good they want, or on their way to one.
    int waitingForStock = 0;
    double longestStillSeconds = 0, longestQueuedSeconds = 0, longestStockWaitSeconds = 0;
    long long unaccounted = 0;
    // The customer standing still longest outside a line: where, and what it still wants.
    std::string longestStill;
    // The stuck customers, longest still first; at most kListedStuck of them.
    std::vector<Stuck> stuckList;
  };
  Account Report(engine::World& world);

 private:
  struct Watched {
    engine::Ref<Customer> customer;
    glm::vec3 at{0};
    Utils::CustomerState state{};
    double stillSince = 0;
    bool seen = false;
  };
  void Look(engine::World& world);
  void Visit(engine::Transform* t, double now);

  std::vector<Watched> watched_;
  double nextLook_ = 0;
};
