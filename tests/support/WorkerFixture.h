#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/feedback/FeedbackPlayer.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavFloor.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "game/shop/CassaObject.h"
#include "game/shop/MagazineManager.h"
#include "game/staff/WorkerObject.h"
#include "game/stations/PompObject.h"
#include "game/stations/WateringTapObject.h"
#include "game/ui/Tutorial.h"
#include "tests/support/MachineFixture.h"

namespace test {

// Shops on a 24 x 24 walkable floor with hired workers walking on the navmesh. Stations
// made with these helpers join the shop and the registry that Open() builds; the pump
// helper's taps become its bought taps, each with one bed of `slots` roses beside it.
class WorkerFixture : public MachineFixture {
 protected:
  void SetUp() override {
    MachineFixture::SetUp();
    auto* floor = w().CreateObject("floor")->AddComponent<engine::NavFloor>();
    floor->transform()->SetPosition({0, -0.05f, 0});
    floor->size = {24, 0.1f, 24};
    tutorial = w().CreateObject("tutorial")->AddComponent<Tutorial>();
  }

  // A fresh world on the same save, with the floor and tutorial, and no stations yet.
  void Restart() {
    records.clear();
    posts.clear();
    SetUp();
  }

  // A worker with an agent (speed 4) and an animator, and its post; hired when the post's
  // record says so at Open().
  WorkerBehaviour* Hire(Utils::WorkerType type, glm::vec3 at, int capacity, bool hired = true) {
    WorkerBehaviour* worker = Worker(type, at, capacity);
    auto* g = worker->gameObject();
    g->GetComponent<CharacterData>()->MovementSpeed = 4;
    g->AddComponent<engine::NavAgent>();
    worker->workerAnimator = g->AddComponent<engine::Animator>();
    auto* post = Station<WorkerObject>("post", at + glm::vec3(0, 0, -1), 0);
    post->worker = worker;
    post->onBuyParticle = post->gameObject()->AddComponent<engine::ParticleSystem>();
    posts.push_back(post);
    Add(post, hired);
    return worker;
  }
  WorkerObject* PostOf(const WorkerBehaviour* worker) const {
    for (WorkerObject* p : posts)
      if (p->worker.Get() == worker) return p;
    return nullptr;
  }

  // A pump at `at` (bar fills in 0.5 s, zone for `type`) with `taps` taps 3 m apart along
  // +x, 4 m in front (+z), each watering one bed of `slots` roses 2 m further on.
  PompObject* Pump(glm::vec3 at, int taps, int slots,
                   Utils::WorkerType type = Utils::WorkerType::Placer) {
    auto* p = Station<PompObject>("pomp", at, 1);
    p->trigger->workerType = type;
    p->radialProgressBar = w().CreateObject("bar")->AddComponent<engine::Image>();
    p->fillDuration = 0.5f;
    Add(p, true);
    for (int i = 0; i < taps; ++i) {
      const glm::vec3 tapAt = at + glm::vec3(3.0f * static_cast<float>(i), 0, 4);
      auto* tap = Station<WateringTapObject>("tap" + std::to_string(i), tapAt, 1);
      ObjectGenerator* bed =
          Bed("bed" + std::to_string(i), tapAt + glm::vec3(0, 0, 2), rose, slots, false);
      bed->trigger->workerType = type;
      tap->flowers.emplace_back(bed);
      tap->growingDelay = 0.2f;
      tap->wateringFlowersFeedback = tap->gameObject()->AddComponent<engine::FeedbackPlayer>();
      p->wateringTaps.emplace_back(tap);
      Add(tap, true);
    }
    return p;
  }
  ObjectVitrine* Shelf(glm::vec3 at, ObjectSettings* good, int slots, bool bought = true,
                       Utils::WorkerType type = Utils::WorkerType::Placer) {
    ObjectVitrine* v = Vitrine("vitrine", at, good, slots);
    v->trigger->workerType = type;
    v->putObjectOnVitrineSpeed = 0.05f;
    Add(v, bought);
    return v;
  }

  void Add(MagazineObjects* station, bool bought) { records.push_back(Rec(station, bought)); }
  // The shop over every station made so far and the registry of their records, in order.
  void Open() {
    auto* g = w().CreateObject("shop");
    for (auto& r : records) r.magazineObject->transform()->SetParent(g->transform(), true);
    shop = g->AddComponent<MagazineManager>();
    for (WorkerObject* p : posts) p->magazineManager = shop;
    registry = Registry(records);
    registry->magazineList = {shop};
    Frames(1);
  }

  // Steps frames until `done` holds; false after `seconds`.
  bool Until(const std::function<bool()>& done, float seconds = 20) {
    for (float t = 0; t < seconds; t += kFrame) {
      Frames(1);
      if (done()) return true;
    }
    return false;
  }
  // Waits until the worker stands still (its walk ended) near `at`.
  bool ReachesAndStops(WorkerBehaviour* worker, glm::vec3 at, float seconds = 20) {
    return Until([&] { return Near(worker, at) && !Walking(worker); }, seconds);
  }
  static bool Walking(WorkerBehaviour* worker) {
    return worker->workerAnimator->GetBool("Movement");
  }
  static bool Near(WorkerBehaviour* worker, glm::vec3 at, float within = 0.8f) {
    const glm::vec3 p = worker->transform()->position();
    return glm::distance(glm::vec2(p.x, p.z), glm::vec2(at.x, at.z)) <= within;
  }
  static glm::vec3 TargetOf(MagazineObjects* station) { return station->workerTarget->position(); }

  ObjectSettings* rose = Good("rose");
  std::vector<Magazines::MagazineData> records;
  std::vector<WorkerObject*> posts;
  MagazineManager* shop = nullptr;
  Magazines* registry = nullptr;
  Tutorial* tutorial = nullptr;
};

}  // namespace test
