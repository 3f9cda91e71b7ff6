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

bool Finite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

uint64_t PairKey(uint32_t a, uint32_t b) {
  if (a > b) std::swap(a, b);
  return (static_cast<uint64_t>(a) << 32) | b;
}

}  // namespace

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
  list[slot] = list.back();
  list[slot]->slot_ = slot;
  list.pop_back();
  item->slot_ = -1;
}

void PhysicsSystem::Add(Collider* c) {
  if (c->slot_ >= 0) return;
  AddTo(colliders_, c);
  c->serial_ = nextSerial_++;
  if (nextSerial_ == 0) nextSerial_ = 1;
}

void PhysicsSystem::Remove(Collider* c) {
  RemoveFrom(colliders_, c);
  c->serial_ = 0;  // its overlaps are dropped, without exits, at the next step
}

void PhysicsSystem::Add(Rigidbody* b) {
  AddTo(bodies_, b);
}
void PhysicsSystem::Remove(Rigidbody* b) {
  RemoveFrom(bodies_, b);
}

bool PhysicsSystem::Current(Collider* c, uint32_t serial) const {
  return c && c->slot_ >= 0 && c->serial_ == serial;
}

void PhysicsSystem::FixedStep(World& world) {
  // A system created during another one's step shifts the list; never run a step twice.
  if (world.time().fixedTime == lastFixedTime_) return;
  lastFixedTime_ = world.time().fixedTime;
  if (colliders_.empty() && bodies_.empty() && pairs_.empty()) return;

  MoveBodies(world.time().fixedDeltaTime);
  Gather();
  BuildBodyGrid();
  if (PushOut()) BuildBodyGrid();
  FindOverlaps();

  // Handlers may enable, disable, create or destroy colliders: deliver from a copy and
  // check every collider again before each call.
  std::vector<Event> events = std::exchange(events_, {});
  for (const Event& e : events) Deliver(e);
  events.clear();
  events_ = std::move(events);  // keeps its memory for the next step
}

void PhysicsSystem::MoveBodies(float dt) {
  moved_.assign(bodies_.size(), false);
  for (size_t k = 0; k < bodies_.size(); ++k) {
    Rigidbody* body = bodies_[k];
    Transform* t = body->transform();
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
      moved_[k] = target.has_value();
      continue;
    }

    glm::vec3& v = body->velocity;
    v += acceleration * dt + change;
    if (body->useGravity) v += gravity * dt;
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
      t->SetRotation(glm::angleAxis(speed * dt, w / speed) * t->rotation());
    }
    moved_[k] = true;  // a simulated body is always kept out of solids
  }
}

void PhysicsSystem::Gather() {
  entries_.clear();
  statics_.clear();
  moving_.clear();
  signature_.clear();
  bodyEntries_.resize(bodies_.size());
  for (auto& list : bodyEntries_) list.clear();
  for (Collider* c : colliders_) {
    Rigidbody* body = c->attachedRigidbody();
    if (body && body->slot_ < 0) body = nullptr;
    Shape shape = c->worldShape();
    int index = static_cast<int>(entries_.size());
    entries_.push_back({c, body, shape, shape.bounds()});
    if (body) {
      bodyEntries_[body->slot_].push_back(index);
      moving_.push_back(index);
    } else {
      statics_.push_back(index);
      signature_.push_back({c, entries_.back().bounds});
    }
  }
  // Stations rarely move: keep their grid while none was added, removed or moved.
  if (signature_ != builtSignature_) {
    staticGrid_.Clear();
    for (size_t s = 0; s < statics_.size(); ++s)
      staticGrid_.Insert(static_cast<int>(s), entries_[statics_[s]].bounds);
    staticGrid_.Build();
    builtSignature_.swap(signature_);
  }
}

void PhysicsSystem::BuildBodyGrid() {
  bodyGrid_.Clear();
  for (size_t k = 0; k < moving_.size(); ++k)
    bodyGrid_.Insert(static_cast<int>(k), entries_[moving_[k]].bounds);
  bodyGrid_.Build();
}

bool PhysicsSystem::PushOut() {
  bool anyMoved = false;
  for (size_t k = 0; k < bodies_.size(); ++k) {
    if (!moved_[k]) continue;
    Rigidbody* body = bodies_[k];
    glm::vec3 total(0);
    for (int pass = 0; pass < kPushIterations; ++pass) {
      bool pushed = false;
      for (int i : bodyEntries_[k]) {
        if (entries_[i].collider->isTrigger) continue;
        Shape shape = entries_[i].shape;
        shape.Translate(total);
        Bounds query = shape.bounds();
        Around(query, [&](int j) {
          const Entry& o = entries_[j];
          if (o.collider->isTrigger || o.body == body) return;
          if (o.body && !o.body->isKinematic) return;  // simulated bodies do not block
          glm::vec3 push;
          if (!shape.Penetration(o.shape, push)) return;
          shape.Translate(push);
          total += push;
          pushed = true;
          // Lose the speed into the obstacle and keep the rest, so the body slides.
          float len = glm::length(push);
          if (!body->isKinematic && len > 0) {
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
    for (int i : bodyEntries_[k]) {
      entries_[i].shape.Translate(total);
      entries_[i].bounds = entries_[i].shape.bounds();
    }
    anyMoved = true;
  }
  return anyMoved;
}

void PhysicsSystem::FindOverlaps() {
  ++step_;
  events_.clear();
  for (size_t i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    if (!e.body) continue;  // static colliders never trigger each other
    Around(e.bounds, [&](int j) {
      const Entry& o = entries_[j];
      if (static_cast<size_t>(j) == i) return;
      if (o.body && (o.body == e.body || static_cast<size_t>(j) < i)) return;  // once per pair
      if (!e.collider->isTrigger && !o.collider->isTrigger) return;
      if (!e.shape.Overlaps(o.shape)) return;
      uint32_t se = e.collider->serial_, so = o.collider->serial_;
      uint64_t key = PairKey(se, so);
      auto [it, fresh] = pairs_.try_emplace(key);
      Pair& p = it->second;
      p.seen = step_;
      if (fresh) {
        bool eFirst = e.collider->isTrigger && (!o.collider->isTrigger || se < so);
        const Entry& first = eFirst ? e : o;
        const Entry& second = eFirst ? o : e;
        p.first = first.collider;
        p.second = second.collider;
        p.firstSerial = first.collider->serial_;
        p.secondSerial = second.collider->serial_;
      }
      events_.push_back({fresh ? Call::Enter : Call::Stay, key, p.first, p.second, p.firstSerial,
                         p.secondSerial});
    });
  }
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    Pair& p = it->second;
    if (p.seen == step_) {
      ++it;
      continue;
    }
    // Apart while both are still enabled: an exit. Otherwise the pair just goes.
    if (Current(p.first.Get(), p.firstSerial) && Current(p.second.Get(), p.secondSerial))
      events_.push_back({Call::Exit, it->first, p.first, p.second, p.firstSerial, p.secondSerial});
    it = pairs_.erase(it);
  }
  std::sort(events_.begin(), events_.end(), [](const Event& a, const Event& b) {
    bool ax = a.call == Call::Exit, bx = b.call == Call::Exit;
    return ax != bx ? ax : a.key < b.key;
  });
}

void PhysicsSystem::Deliver(const Event& e) {
  auto live = [&] {
    return Current(e.first.Get(), e.firstSerial) && Current(e.second.Get(), e.secondSerial);
  };
  auto notify = [&](Collider* receiver, Collider* other) {
    // Taken out of the member while handlers run, which could deliver again.
    std::vector<Ref<Component>> targets = std::exchange(targets_, {});
    auto collect = [&](GameObject* g) {
      for (auto& c : g->components())
        if (c.get() != g->transform()) targets.emplace_back(c.get());
    };
    collect(receiver->gameObject());
    if (Rigidbody* body = receiver->attachedRigidbody();
        body && body->gameObject() != receiver->gameObject())
      collect(body->gameObject());
    for (auto& ref : targets) {
      if (!live()) break;
      Component* c = ref.Get();
      if (!c || !c->isActiveAndEnabled()) continue;
      switch (e.call) {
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
    targets.clear();
    targets_ = std::move(targets);  // keeps its memory for the next delivery
  };
  if (!live()) return;
  notify(e.first.Get(), e.second.Get());
  if (!live()) return;
  notify(e.second.Get(), e.first.Get());
}

std::vector<Collider*> PhysicsSystem::OverlapSphere(const glm::vec3& point, float radius,
                                                    bool includeTriggers) const {
  std::vector<Collider*> out;
  if (!Finite(point) || !(radius >= 0)) return out;
  Shape probe = Shape::Sphere(point, radius);
  for (Collider* c : colliders_)
    if ((includeTriggers || !c->isTrigger) && c->worldShape().Overlaps(probe)) out.push_back(c);
  return out;
}

bool PhysicsSystem::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                            RaycastHit& hit, bool includeTriggers) const {
  float len = glm::length(direction);
  if (!Finite(origin) || !(len > 0) || !std::isfinite(len) || !(maxDistance > 0)) return false;
  glm::vec3 dir = direction / len;
  bool found = false;
  for (Collider* c : colliders_) {
    if (!includeTriggers && c->isTrigger) continue;
    float d;
    glm::vec3 n;
    if (c->worldShape().Raycast(origin, dir, maxDistance, d, n) && (!found || d < hit.distance)) {
      found = true;
      hit = {c, origin + dir * d, n, d};
    }
  }
  return found;
}

}  // namespace engine
