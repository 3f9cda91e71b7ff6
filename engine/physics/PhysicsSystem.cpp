/*
 * Runs a physics step as a chain: requests and velocities move the bodies, shapes are gathered,
 * moved bodies are pushed out of solids, and overlaps become events that call the trigger
 * handlers. Colliders and bodies store their own index in the system's lists, so removal is quick
 * but reorders them. Contacts live in `pairs_`, sorted by key, and each side's `heard` tells which
 * calls it is still owed. Handlers can change the lists from inside a call, so pairs are looked up
 * again after one instead of being held by pointer.
 */
#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/physics/Collider.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

// Push-out passes per body and step: enough to settle a body in a corner.
constexpr int kPushIterations = 4;
// Steps a static collider keeps still before it is filed with the fixtures, and the least
// number of steps between two filings: a pickup dropped now and then costs no refiling
// every step.
constexpr int kStillSteps = 25;

bool Finite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The same key for both orders: serials 7 and 3 give 3 in the high half and 7 in the low half
// either way round.
uint64_t PairKey(uint32_t a, uint32_t b) {
  if (a > b) std::swap(a, b);
  return (static_cast<uint64_t>(a) << 32) | b;
}

// Whether an object went on being active since a count of its deactivations was taken.
bool StillActive(const GameObject* g, uint32_t deactivations) {
  return g->activeInHierarchy() && g->deactivations() == deactivations;
}

}  // namespace

// `slot_` is the item's index in its list, negative while it is in none, so a second add does
// nothing.
template <class T>
void PhysicsSystem::AddTo(std::vector<T*>& list, T* item) {
  if (item->slot_ >= 0) return;
  item->slot_ = static_cast<int>(list.size());
  list.push_back(item);
}

template <class T>
void PhysicsSystem::RemoveFrom(std::vector<T*>& list, T* item) {
  int slot = item->slot_;
  if (slot < 0 || slot >= static_cast<int>(list.size()) || list[slot] != item) return;
  // The last item fills the gap: removing slot 1 of 4 moves the item of slot 3 there. When the
  // item is itself the last, it is written over itself, so its own `slot_` must be cleared after
  // these lines.
  list[slot] = list.back();
  list[slot]->slot_ = slot;
  list.pop_back();
  item->slot_ = -1;
}

void PhysicsSystem::Add(Collider* c) {
  if (c->slot_ >= 0) return;
  AddTo(colliders_, c);
  // Each enabling gets a new serial, so a pair made before a collider was switched off and on does
  // not pass for a current one. Zero is skipped at wrap-around because it marks a collider that is
  // not registered.
  c->serial_ = nextSerial_++;
  if (nextSerial_ == 0) nextSerial_ = 1;
  c->enabledAt_ = c->gameObject()->deactivations();
  c->stillSteps_ = 0;
  // The system's epoch starts at 1, so 0 makes BodyOf look the body up at first use.
  c->bodyEpoch_ = 0;
}

void PhysicsSystem::Remove(Collider* c) {
  if (c->slot_ < 0) return;
  RemoveFrom(colliders_, c);
  Unsettle(c);
  c->serial_ = 0;
  c->body_ = nullptr;
  // Its object goes on when only the collider was switched off or destroyed.
  EndContactsOf(c, StillActive(c->gameObject(), c->enabledAt_));
}

void PhysicsSystem::Add(Rigidbody* b) {
  AddTo(bodies_, b);
  b->enabledAt_ = b->gameObject()->deactivations();
  ++bodyEpoch_;
}

void PhysicsSystem::Remove(Rigidbody* b) {
  if (b->slot_ < 0) return;
  RemoveFrom(bodies_, b);
  ++bodyEpoch_;
  const bool stays = StillActive(b->gameObject(), b->enabledAt_);
  // Finds a pair by the body cached in its colliders, which is why `body_` is cleared only after
  // the contacts have ended.
  auto carried = [&](const Pair& p) {
    for (auto& side : p.side)
      if (side.Get() && side->body_ == b) return side.Get();
    return static_cast<Collider*>(nullptr);
  };
  // End runs handlers that may change `pairs_`, so the search starts over each time; it finishes
  // because every pass erases the pair it found.
  for (;;) {
    auto it = std::find_if(pairs_.begin(), pairs_.end(), carried);
    if (it == pairs_.end()) break;
    End(it->key, carried(*it), stays);
  }
  for (Collider* c : colliders_)
    if (c->body_ == b) c->body_ = nullptr;
}

void PhysicsSystem::OnSceneUnload(World&) {
  // Stops the calls under way at their next component. Events still waiting in FixedStep then find
  // no pair and are dropped.
  for (Delivery* d : deliveries_) d->done = true;
  for (Pair& p : pairs_)
    for (auto& side : p.side)
      if (Collider* c = side.Get()) c->contacts_ = 0;
  pairs_.clear();
}

bool PhysicsSystem::Current(Collider* c, uint32_t serial) const {
  return c && c->slot_ >= 0 && c->serial_ == serial;
}

void PhysicsSystem::FixedStep(World& world) {
  // A system created during another one's step shifts the list; never run a step twice.
  if (world.time().fixedTime == lastFixedTime_) return;
  lastFixedTime_ = world.time().fixedTime;
  if (colliders_.empty() && bodies_.empty() && pairs_.empty()) return;

  // The order matters: Gather reads the places MoveBodies set, and the grid is built again after a
  // push because its bounds are old by then. FileStill comes after FindOverlaps, since a collider
  // filed earlier would be in both grids and be visited twice in this step.
  MoveBodies(world.time().fixedDeltaTime);
  Gather();
  BuildBodyGrid();
  if (PushOut()) BuildBodyGrid();
  FindOverlaps();
  FileStill();

  // Handlers may enable, disable, create or destroy colliders: deliver from a copy and
  // look every pair up again before each call.
  std::swap(events_, delivering_);
  for (const Event& e : delivering_) Deliver(e);
  delivering_.clear();
}

void PhysicsSystem::MoveBodies(float dt) {
  moved_.assign(bodies_.size(), false);
  for (size_t k = 0; k < bodies_.size(); ++k) {
    Rigidbody* body = bodies_[k];
    Transform* t = body->transform();
    // Taking the requests out clears them, so each one acts in a single step and has to be made
    // again for the next.
    auto target = std::exchange(body->targetPosition_, std::nullopt);
    auto turn = std::exchange(body->targetRotation_, std::nullopt);
    glm::vec3 acceleration = std::exchange(body->acceleration_, glm::vec3(0));
    glm::vec3 change = std::exchange(body->velocityChange_, glm::vec3(0));
    if (target && !Finite(*target)) target.reset();  // bad input moves nothing
    if (turn && !(Finite(glm::vec3(turn->x, turn->y, turn->z)) && std::isfinite(turn->w)))
      turn.reset();

    if (body->isKinematic) {
      if (target) t->SetPosition(*target);
      if (turn) t->SetRotation(*turn);
      // A kinematic body ignores its velocity, and a turn alone does not mark it for PushOut.
      moved_[k] = target.has_value();
      continue;
    }

    glm::vec3& v = body->velocity;
    // An acceleration is spread over time and a velocity change counts in full: with dt 0.02, an
    // acceleration of 10 adds 0.2 while a change of 10 adds 10.
    v += acceleration * dt + change;
    if (body->useGravity) v += gravity * dt;
    // Drag 2 at dt 0.02 keeps 0.96 of the speed. Without the floor at 0, a drag above 1 / dt would
    // turn the body round.
    if (body->drag > 0) v *= std::max(0.0f, 1 - body->drag * dt);
    if (!Finite(v)) v = glm::vec3(0);
    glm::vec3& w = body->angularVelocity;
    if (body->angularDrag > 0) w *= std::max(0.0f, 1 - body->angularDrag * dt);
    if (body->freezeRotationX) w.x = 0;
    if (body->freezeRotationY) w.y = 0;
    if (body->freezeRotationZ) w.z = 0;
    if (!Finite(w)) w = glm::vec3(0);

    if (target)
      t->SetPosition(*target);
    else if (v != glm::vec3(0))
      t->SetPosition(t->position() + v * dt);
    if (turn) {
      t->SetRotation(*turn);
    } else if (float speed = glm::length(w); speed > 0) {
      // Turns by speed * dt radians about the world axis of `w`, as the new turn is multiplied on
      // the left. The test for speed > 0 keeps the division from a zero length.
      t->SetRotation(glm::angleAxis(speed * dt, w / speed) * t->rotation());
    }
    moved_[k] = true;  // a simulated body is always kept out of solids
  }
}

Rigidbody* PhysicsSystem::BodyOf(Collider* c) {
  // The attachment changes only with the hierarchy (which moves the world version) or
  // with a body coming or going.
  const uint64_t version = c->transform()->worldVersion();
  if (c->bodyEpoch_ != bodyEpoch_ || c->bodyVersion_ != version) {
    Rigidbody* body = c->attachedRigidbody();
    // A body that is not registered counts as none, so its collider is treated as static.
    c->body_ = body && body->slot_ >= 0 ? body : nullptr;
    c->bodyEpoch_ = bodyEpoch_;
    c->bodyVersion_ = version;
  }
  return c->body_;
}

void PhysicsSystem::Gather() {
  moving_.clear();
  bodyEntries_.resize(bodies_.size());
  for (auto& list : bodyEntries_) list.clear();
  for (Collider* c : colliders_) {
    Rigidbody* body = BodyOf(c);
    // Called to refresh the cached shape before the change counter is compared; later steps read
    // `shape_` and `bounds_` directly.
    c->worldShape();
    const bool changed = c->shapeChanges_ != c->seenChanges_;
    c->seenChanges_ = c->shapeChanges_;
    if (body || changed) {
      c->stillSteps_ = 0;
      // The count stops at kStillSteps, so a collider raises `stillDue_` once per rest; a change
      // or a body starts it again from 0.
      Unsettle(c);
    } else if (c->settledSlot_ < 0 && c->stillSteps_ < kStillSteps &&
               ++c->stillSteps_ == kStillSteps) {
      stillDue_ = true;
    }
    // A filed collider is found through `stillGrid_` and must stay out of `moving_`.
    if (c->settledSlot_ >= 0) continue;
    if (body) bodyEntries_[body->slot_].push_back(static_cast<int>(moving_.size()));
    moving_.push_back({c, body});
  }
}

void PhysicsSystem::Unsettle(Collider* c) {
  if (c->settledSlot_ < 0) return;
  // The slot is emptied, not erased: the grid stores slot numbers, and erasing would shift those
  // behind it. Around skips empty slots.
  still_[c->settledSlot_] = nullptr;
  c->settledSlot_ = -1;
  ++stillHoles_;
}

void PhysicsSystem::FileStill() {
  // Refiles early when more than half the slots are empty: of 40 slots, 20 holes are not enough
  // but 21 are.
  const bool holey = stillHoles_ > 16 && stillHoles_ * 2 > static_cast<int>(still_.size());
  if (!holey && !(stillDue_ && step_ - stillFiledAt_ >= kStillSteps)) return;
  size_t kept = 0;
  // Closes the holes in place; `kept` never runs ahead of the slot being read, so nothing unread
  // is overwritten.
  for (Collider* c : still_)
    if (c) {
      c->settledSlot_ = static_cast<int>(kept);
      still_[kept++] = c;
    }
  still_.resize(kept);
  for (Collider* c : colliders_)
    if (c->settledSlot_ < 0 && !c->body_ && c->stillSteps_ >= kStillSteps) {
      c->settledSlot_ = static_cast<int>(still_.size());
      still_.push_back(c);
    }
  stillGrid_.Clear();
  for (size_t s = 0; s < still_.size(); ++s)
    stillGrid_.Insert(static_cast<int>(s), still_[s]->bounds_);
  stillGrid_.Build();
  stillHoles_ = 0;
  stillDue_ = false;
  stillFiledAt_ = step_;
}

void PhysicsSystem::BuildBodyGrid() {
  movingGrid_.Clear();
  for (size_t k = 0; k < moving_.size(); ++k)
    movingGrid_.Insert(static_cast<int>(k), moving_[k].collider->bounds_);
  movingGrid_.Build();
}

// Works on shifted copies of the shapes and adds the pushes up in `total`; the transform is moved
// once, after the passes. A push can lead into another solid, so passes repeat until one finds
// nothing to push out of, or the limit is reached.
bool PhysicsSystem::PushOut() {
  bool anyMoved = false;
  for (size_t k = 0; k < bodies_.size(); ++k) {
    if (!moved_[k]) continue;
    Rigidbody* body = bodies_[k];
    glm::vec3 total(0);
    for (int pass = 0; pass < kPushIterations; ++pass) {
      bool pushed = false;
      for (int i : bodyEntries_[k]) {
        const Collider* mine = moving_[i].collider;
        if (mine->isTrigger) continue;
        Shape shape = mine->shape_;
        shape.Translate(total);
        Bounds query = shape.bounds();
        Around(query, [&](const Entry& o, int) {
          if (o.collider->isTrigger || o.body == body) return;
          if (o.body && !o.body->isKinematic) return;  // simulated bodies do not block
          glm::vec3 push;
          if (!shape.Penetration(o.collider->shape_, push)) return;
          shape.Translate(push);
          total += push;
          pushed = true;
          // Lose the speed into the obstacle and keep the rest, so the body slides.
          float len = glm::length(push);
          if (!body->isKinematic && len > 0) {
            // With velocity (3, -4, 0) and a push straight up, `into` is -4 and the velocity
            // becomes (3, 0, 0). A body already moving away keeps its speed.
            glm::vec3 n = push / len;
            float into = glm::dot(body->velocity, n);
            if (into < 0) body->velocity -= n * into;
          }
        });
      }
      if (!pushed) break;
    }
    if (total == glm::vec3(0) || !Finite(total)) continue;
    Transform* t = body->transform();
    t->SetPosition(t->position() + total);
    for (int i : bodyEntries_[k]) moving_[i].collider->worldShape();  // in its new place
    anyMoved = true;
  }
  return anyMoved;
}

// The pointer holds only until `pairs_` next gains or loses an element.
PhysicsSystem::Pair* PhysicsSystem::FindPair(uint64_t key) {
  auto it = std::lower_bound(pairs_.begin(), pairs_.end(), key,
                             [](const Pair& p, uint64_t k) { return p.key < k; });
  return it != pairs_.end() && it->key == key ? &*it : nullptr;
}

void PhysicsSystem::ErasePair(uint64_t key) {
  Pair* p = FindPair(key);
  if (!p) return;
  for (auto& side : p->side)
    if (Collider* c = side.Get()) --c->contacts_;
  pairs_.erase(pairs_.begin() + (p - pairs_.data()));
}

void PhysicsSystem::FindOverlaps() {
  ++step_;
  events_.clear();
  for (size_t i = 0; i < moving_.size(); ++i) {
    const Entry& e = moving_[i];
    if (!e.body) continue;  // static colliders never trigger each other
    Around(e.collider->bounds_, [&](const Entry& o, int j) {
      if (j == static_cast<int>(i)) return;
      // Two bodies' colliders would each find the other, so the one with the lower index reports:
      // of 2 and 5, only 2 does. A static one never searches, so it is not skipped.
      if (o.body && (o.body == e.body || j < static_cast<int>(i))) return;  // once per pair
      if (!e.collider->isTrigger && !o.collider->isTrigger) return;
      if (!e.collider->shape_.Overlaps(o.collider->shape_)) return;
      uint32_t se = e.collider->serial_, so = o.collider->serial_;
      uint64_t key = PairKey(se, so);
      auto it = std::lower_bound(pairs_.begin(), pairs_.end(), key,
                                 [](const Pair& p, uint64_t k) { return p.key < k; });
      const bool fresh = it == pairs_.end() || it->key != key;
      if (fresh) {
        // The trigger takes side 0; between two triggers the lower serial does.
        bool eFirst = e.collider->isTrigger && (!o.collider->isTrigger || se < so);
        const Entry* sides[2] = {eFirst ? &e : &o, eFirst ? &o : &e};
        Pair p;
        p.key = key;
        for (int s = 0; s < 2; ++s) {
          Collider* c = sides[s]->collider;
          Rigidbody* body = sides[s]->body;
          p.side[s] = c;
          p.serial[s] = c->serial_;
          // Left empty when the body sits on the collider's own object, or its components would be
          // told twice.
          if (body && body->gameObject() != c->gameObject()) p.bodyObject[s] = body->gameObject();
          ++c->contacts_;
        }
        it = pairs_.insert(it, std::move(p));
      }
      it->seen = step_;
      events_.push_back({fresh ? Call::Enter : Call::Stay, key});
    });
  }
  // `apart` keeps an exit from being queued twice.
  for (Pair& p : pairs_)
    if (p.seen != step_ && !p.apart) {
      p.apart = true;
      events_.push_back({Call::Exit, p.key});
    }
  std::sort(events_.begin(), events_.end(), [](const Event& a, const Event& b) {
    bool ax = a.call == Call::Exit, bx = b.call == Call::Exit;
    return ax != bx ? ax : a.key < b.key;
  });
}

void PhysicsSystem::Deliver(const Event& e) {
  for (int s = 0; s < 2; ++s) {
    Pair* p = FindPair(e.key);
    if (!p) return;  // ended by a handler, which told each side what was due
    if (!Current(p->side[0].Get(), p->serial[0]) || !Current(p->side[1].Get(), p->serial[1])) {
      ErasePair(e.key);
      return;
    }
    // Set before the call, because a handler may end the contact and End then reads `heard` to see
    // which exits are due.
    if (e.call == Call::Enter) p->heard[s] = Heard::Enter;
    if (e.call == Call::Exit) p->heard[s] = Heard::Exit;
    if (e.call == Call::Stay && p->heard[s] != Heard::Enter) continue;
    Tell(*p, s, e.call);  // `p` may be gone afterwards
  }
  if (e.call == Call::Exit) ErasePair(e.key);
}

void PhysicsSystem::Tell(const Pair& p, int side, Call call) {
  const size_t depth = deliveries_.size();
  if (targetPool_.size() <= depth) targetPool_.resize(depth + 1);
  // Everything needed from `p` is copied before the first handler runs. Each nesting depth has its
  // own target list, so a call started by a handler does not disturb the one around it.
  Delivery d{p.key, side, call, p.side[1 - side], std::move(targetPool_[depth])};
  auto collect = [&](GameObject* g) {
    for (auto& c : g->components())
      if (c.get() != g->transform()) d.targets.emplace_back(c.get());
  };
  if (Collider* receiver = p.side[side].Get()) collect(receiver->gameObject());
  if (GameObject* bodyObject = p.bodyObject[side].Get()) collect(bodyObject);
  deliveries_.push_back(&d);
  Run(d);
  deliveries_.pop_back();
  d.targets.clear();
  targetPool_[depth] = std::move(d.targets);  // keeps its memory for the next delivery
}

void PhysicsSystem::Run(Delivery& d) {
  while (!d.done && d.next < d.targets.size()) {
    // `next` moves on before the call, so a Run nested inside a handler carries on with the
    // following component. If the first of three ends the contact, the nested Run tells the other
    // two and the outer one finds `done` set.
    Component* c = d.targets[d.next++].Get();
    Collider* other = d.other.Get();
    if (!other) break;
    if (!c || !c->isActiveAndEnabled()) continue;
    switch (d.call) {
      case Call::Enter:
        c->OnTriggerEnter(*other);
        break;
      case Call::Stay:
        c->OnTriggerStay(*other);
        break;
      case Call::Exit:
        c->OnTriggerExit(*other);
        break;
    }
  }
  d.done = true;
}

void PhysicsSystem::EndContactsOf(Collider* c, bool sideStays) {
  while (c->contacts_ > 0) {
    auto it = std::find_if(pairs_.begin(), pairs_.end(), [&](const Pair& p) {
      return p.side[0].Get() == c || p.side[1].Get() == c;
    });
    if (it == pairs_.end()) {
      // Without a pair left to end, the count is reset so that the loop stops.
      c->contacts_ = 0;
      break;
    }
    End(it->key, c, sideStays);
  }
}

void PhysicsSystem::End(uint64_t key, const Collider* leaving, bool leavingStays) {
  Pair* p = FindPair(key);
  if (!p) return;
  // Copied and erased first, so handlers called below no longer find the contact and cannot end it
  // a second time.
  Pair ended = *p;
  ErasePair(key);
  const int leavingSide = ended.side[0].Get() == leaving ? 0 : 1;
  auto remains = [&](int s) { return s != leavingSide || leavingStays; };
  // A call under way reaches the rest of its side first; a stay need not.
  for (size_t i = 0; i < deliveries_.size(); ++i) {
    Delivery& d = *deliveries_[i];
    if (d.key != key || d.done) continue;
    if (d.call != Call::Stay && remains(d.side))
      Run(d);
    else
      d.done = true;
  }
  const bool begun = ended.heard[0] != Heard::Nothing || ended.heard[1] != Heard::Nothing;
  // Gives a side the enter it missed. If side 0 heard its enter and a handler there switched a
  // collider off, side 1 gets its enter here, and the exits follow in the loop below. When neither
  // side had heard anything, both loops stay silent.
  for (int s = 0; s < 2; ++s)
    if (remains(s) && begun && ended.heard[s] == Heard::Nothing) {
      ended.heard[s] = Heard::Enter;
      Tell(ended, s, Call::Enter);
    }
  for (int s = 0; s < 2; ++s)
    if (remains(s) && ended.heard[s] == Heard::Enter) {
      ended.heard[s] = Heard::Exit;
      Tell(ended, s, Call::Exit);
    }
}

std::vector<Collider*> PhysicsSystem::OverlapSphere(const glm::vec3& point, float radius,
                                                    bool includeTriggers) const {
  std::vector<Collider*> out;
  // Written as a negated test so that a NaN radius is refused too.
  if (!Finite(point) || !(radius >= 0)) return out;
  Shape probe = Shape::Sphere(point, radius);
  // Asks the colliders themselves and not the grids, which hold bounds from the last step.
  for (Collider* c : colliders_)
    if ((includeTriggers || !c->isTrigger) && c->worldShape().Overlaps(probe)) out.push_back(c);
  return out;
}

bool PhysicsSystem::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                            RaycastHit& hit, bool includeTriggers) const {
  // The direction may have any length, since it is normalised: (0, 0, 5) with a surface 3 units
  // ahead gives distance 3. An infinite `maxDistance` is accepted, a NaN one is not.
  float len = glm::length(direction);
  if (!Finite(origin) || !(len > 0) || !std::isfinite(len) || !(maxDistance > 0)) return false;
  glm::vec3 dir = direction / len;
  bool found = false;
  for (Collider* c : colliders_) {
    if (!includeTriggers && c->isTrigger) continue;
    float d;
    glm::vec3 n;
    // Of equal distances the first found stays, and `hit` is written only on a hit.
    if (c->worldShape().Raycast(origin, dir, maxDistance, d, n) && (!found || d < hit.distance)) {
      found = true;
      hit = {c, origin + dir * d, n, d};
    }
  }
  return found;
}

}  // namespace engine
