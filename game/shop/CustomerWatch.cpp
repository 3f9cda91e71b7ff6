#include "game/shop/CustomerWatch.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/core/ObjectSettings.h"
#include "game/shop/Customer.h"
#include "game/shop/MagazineManager.h"
#include "game/shop/Magazines.h"

namespace {
// Closer than this between two looks counts as standing still (crowd jostle included).
constexpr float kStillDistance = 0.05f;
}  // namespace

CustomerWatch::CustomerWatch(engine::World&) {
  watched_.reserve(64);  // more than the shops ever hold at once
}

void CustomerWatch::EndFrame(engine::World& world) {
  if (world.time().time < nextLook_) return;
  nextLook_ = world.time().time + kLookEvery;
  Look(world);
}

void CustomerWatch::Look(engine::World& world) {
  for (Watched& w : watched_) w.seen = false;
  const double now = world.time().time;
  for (engine::Transform* root : world.roots()) Visit(root, now);
  // Gone customers (and any not found active) leave the watch.
  std::erase_if(watched_, [](const Watched& w) { return !w.seen || !w.customer; });
}

void CustomerWatch::Visit(engine::Transform* t, double now) {
  if (!t->gameObject()->activeInHierarchy()) return;
  if (Customer* c = t->gameObject()->GetComponent<Customer>()) {
    const glm::vec3 at = t->position();
    auto it = std::find_if(watched_.begin(), watched_.end(),
                           [c](const Watched& w) { return w.customer.Get() == c; });
    if (it == watched_.end()) {
      watched_.push_back({engine::Ref<Customer>(c), at, c->state(), now, true});
    } else {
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

CustomerWatch::Account CustomerWatch::Report(engine::World& world) {
  Look(world);
  const double now = world.time().time;
  Account a;
  for (const Watched& w : watched_) {
    const Customer* c = w.customer.Get();
    const double still = now - w.stillSince;
    ++a.inShops;
    if (c->line()) {
      ++a.queued;
      a.longestQueuedSeconds = std::max(a.longestQueuedSeconds, still);
      continue;
    }
    if (w.state == Utils::CustomerState::TakeProducts)
      ++a.taking;
    else
      ++a.walking;
    if (still >= kStuckAfter) ++a.stuck;
    if (still < a.longestStillSeconds) continue;
    a.longestStillSeconds = still;
    a.longestStill = engine::Str("at (", w.at.x, ", ", w.at.z, ") in state ",
                                 static_cast<int>(w.state), ", wanting");
    for (const WantedResource& line : c->CustomerOrder())
      if (!line.orderCompleted)
        a.longestStill += engine::Str(" ", line.count - line.currentCount, " ",
                                      line.type ? line.type->name() : "(no good)");
  }
  long long made = 0, gone = 0;
  if (Magazines* registry = Magazines::Instance())
    for (const auto& shop : registry->magazineList)
      if (shop) {
        made += shop->customersCreated;
        gone += shop->customersGone;
      }
  a.unaccounted = made - gone - a.inShops;
  return a;
}
