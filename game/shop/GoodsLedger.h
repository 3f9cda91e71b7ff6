#pragma once

#include "engine/scene/World.h"

namespace engine {
class Transform;
}

// Where the goods of a run came from and where they went, so a long run can prove that
// no item appears or vanishes on its own. The stations count every item they make or do
// away with; `Count` finds every item in the world and names its place. The two agree when
// `Expected() == Count(world).total()` and nothing lies `elsewhere`.
class GoodsLedger : public engine::WorldSystem {
 public:
  explicit GoodsLedger(engine::World&) {}
  static GoodsLedger& Of(engine::World& world) { return world.System<GoodsLedger>(); }

  // Into the world.
  long long grown = 0;     // on a bed or the honey zone
  long long restored = 0;  // put back on a station from the save at start
  long long made = 0;      // products of a machine
  // Out of it.
  long long consumed = 0;   // inputs turned into products
  long long sold = 0;       // gone with a customer who left
  long long exported = 0;   // shipped by the export machine
  long long thrown = 0;     // into the trash bin
  long long discarded = 0;  // cleared by a station set up again (never bought, or afresh)

  // Money pickups: worth laid out by desks and the export machine (restored piles too),
  // and worth that reached the wallet by landing. The rest lies about or is in flight.
  long long moneyMade = 0;
  long long moneyCredited = 0;

  long long Expected() const {
    return grown + restored + made - consumed - sold - exported - thrown - discarded;
  }

  struct Census {
    long long beds = 0, carried = 0, vitrines = 0, machines = 0, exportMachine = 0,
              customers = 0, bouquets = 0, elsewhere = 0;
    // Worth of the pickups in play, the start money's pile left out (it pays as a whole).
    long long moneyLying = 0;
    long long total() const {
      return beds + carried + vitrines + machines + exportMachine + customers + bouquets +
             elsewhere;
    }
  };
  // Every item of the active scene by its place (the first station, carrier, customer or
  // bouquet above it). Walks the whole scene: for reports, not for frames.
  static Census Count(engine::World& world);
  // Items at or under `root` (a customer or bouquet being destroyed), without allocating.
  static long long ItemsUnder(const engine::Transform* root);
};
