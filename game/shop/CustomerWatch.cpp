/*
 * Finds customers who have stopped getting anywhere. EndFrame calls Look at intervals; Look walks
 * the scene tree and, for each active customer, keeps an anchor position, a state and the time
 * since either last changed. Report takes a fresh look, then sorts these records into queuing,
 * taking and walking, and picks out the stuck ones. Standing time thus rests on game time and on
 * the looks, not on anything the customers report.
 */
#include "game/shop/CustomerWatch.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/core/ObjectSettings.h"
#include "game/shop/Customer.h"
#include "game/shop/MagazineManager.h"
#include "game/shop/Magazines.h"
#include "game/stations/MagazineObjects.h"
#include "game/stations/ObjectVitrine.h"

namespace {
// Closer than this between two looks counts as standing still (crowd jostle included).
constexpr float kStillDistance = 0.05f;
}  // namespace

CustomerWatch::CustomerWatch(engine::World&) {
  watched_.reserve(64);  // more than the shops ever hold at once
}

void CustomerWatch::EndFrame(engine::World& world) {
  if (world.time().time < nextLook_) return;
  // Counted from this look, not from the planned time, so a long frame leads to one look instead
  // of several to catch up.
  nextLook_ = world.time().time + kLookEvery;
  Look(world);
}

void CustomerWatch::Look(engine::World& world) {
  // Mark and sweep: the flags are cleared, Visit sets them again on those it finds, and the rest
  // are erased. A customer found inactive at one look therefore starts later with a fresh standing
  // time.
  for (Watched& w : watched_) w.seen = false;
  const double now = world.time().time;
  for (engine::Transform* root : world.roots()) Visit(root, now);
  // Gone customers (and any not found active) leave the watch.
  std::erase_if(watched_, [](const Watched& w) { return !w.seen || !w.customer; });
}

void CustomerWatch::Visit(engine::Transform* t, double now) {
  // Leaves out the whole subtree, as nothing under an inactive object is active in the hierarchy.
  if (!t->gameObject()->activeInHierarchy()) return;
  if (Customer* c = t->gameObject()->GetComponent<Customer>()) {
    const glm::vec3 at = t->position();
    auto it = std::find_if(watched_.begin(), watched_.end(),
                           [c](const Watched& w) { return w.customer.Get() == c; });
    if (it == watched_.end()) {
      watched_.push_back({engine::Ref<Customer>(c), at, c->state(), now, true});
    } else {
      // The anchor moves only when this test passes, so slow drift adds up: at 0.02 per look the
      // distance is 0.02, 0.04, then 0.06, and the third look counts as movement.
      if (glm::distance(it->at, at) > kStillDistance || it->state != c->state()) {
        it->stillSince = now;
        it->at = at;
        it->state = c->state();
      }
      it->seen = true;
    }
  }
  for (engine::Transform* child : t->children()) Visit(child, now);
}

namespace {

// Lists what is missing, not what was ordered: a line of 3 with 1 already taken shows as 2.
std::string Wants(const Customer& c) {
  std::string wants;
  for (const WantedResource& line : c.CustomerOrder())
    if (!line.orderCompleted)
      wants += engine::Str(wants.empty() ? "" : " ", line.count - line.currentCount, " ",
                           line.type ? line.type->name() : "(no good)");
  return wants;
}

std::string NameOf(const MagazineObjects* station) {
  return station ? station->gameObject()->Path() : std::string();
}

// Fills in the bought station closest to the customer on the floor.
void FindNearest(CustomerWatch::Stuck& s) {
  Magazines* registry = Magazines::Instance();
  if (!registry) return;
  // Negative means no station found yet, so the first candidate is taken at any distance. On a tie
  // the earlier one stays.
  float best = -1;
  for (const Magazines::MagazineData& rec : registry->magazineObjects) {
    const MagazineObjects* station = rec.magazineObject.Get();
    if (!station || !rec.bought || station->IsWorker) continue;
    const glm::vec3 p = station->transform()->position();
    const float d = glm::distance(glm::vec2(p.x, p.z), glm::vec2(s.at.x, s.at.z));
    if (best >= 0 && d >= best) continue;
    best = d;
    s.nearest = NameOf(station);
    s.nearestDistance = d;
    s.nearestCount = rec.currentObjectsCount;
  }
}

}  // namespace

CustomerWatch::Account CustomerWatch::Report(engine::World& world) {
  // Brings the records up to date between regular looks and drops destroyed customers, which is
  // why the loop below uses each customer without a null test.
  Look(world);
  const double now = world.time().time;
  Account a;
  for (const Watched& w : watched_) {
    const Customer* c = w.customer.Get();
    const double still = now - w.stillSince;
    ++a.inShops;
    // Queuing customers leave the loop here, so they never count as stuck or as longest still. The
    // queued, taking and walking counts add up to inShops.
    if (c->line()) {
      ++a.queued;
      a.longestQueuedSeconds = std::max(a.longestQueuedSeconds, still);
      continue;
    }
    if (w.state == Utils::CustomerState::TakeProducts)
      ++a.taking;
    else
      ++a.walking;
    // At the vitrine of a good it still wants, or held off by those at its places.
    const auto* vitrine = dynamic_cast<const ObjectVitrine*>(c->targetVitrine());
    // A missing target, or one of another type, makes the cast null and so does not count as
    // waiting for stock.
    const bool forStock = vitrine && vitrine->currentCount() == 0;
    if (forStock) {
      ++a.waitingForStock;
      a.longestStockWaitSeconds = std::max(a.longestStockWaitSeconds, still);
    }
    // After 400 seconds of standing, a customer with an empty target vitrine is still within its
    // limit of 900, while any other outside a line has passed 300 and is stuck.
    if (still >= (forStock ? kStockWaitLimit : kStuckAfter)) {
      ++a.stuck;
      Stuck s;
      s.at = w.at;
      s.state = w.state;
      s.stillSeconds = still;
      if (const MagazineManager* shop = c->magazine()) s.shop = shop->magazineName;
      s.wants = Wants(*c);
      s.target = NameOf(c->targetVitrine());
      FindNearest(s);
      a.stuckList.push_back(std::move(s));
    }
    if (still < a.longestStillSeconds) continue;
    a.longestStillSeconds = still;
    a.longestStill = engine::Str("at (", w.at.x, ", ", w.at.z, ") in state ",
                                 static_cast<int>(w.state), ", wanting");
    const std::string wants = Wants(*c);
    if (!wants.empty()) a.longestStill += " " + wants;
  }
  // Sorted before the cut, so the entries dropped are those with the shortest standing time. The
  // stuck count still includes them.
  std::sort(a.stuckList.begin(), a.stuckList.end(),
            [](const Stuck& x, const Stuck& y) { return x.stillSeconds > y.stillSeconds; });
  if (a.stuckList.size() > kListedStuck) a.stuckList.resize(kListedStuck);
  long long made = 0, gone = 0;
  if (Magazines* registry = Magazines::Instance())
    for (const auto& shop : registry->magazineList)
      if (shop) {
        made += shop->customersCreated;
        gone += shop->customersGone;
      }
  // If the shops made 10 customers, 6 are gone and 3 were found, 1 is unaccounted for.
  a.unaccounted = made - gone - a.inShops;
  return a;
}
