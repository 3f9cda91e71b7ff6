#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavFloor.h"
#include "engine/nav/NavMeshSettings.h"
#include "engine/nav/NavObstacle.h"
#include "engine/nav/NavSystem.h"
#include "engine/scene/World.h"

namespace test {

// A headless world with helpers to lay out floors, obstacles and agents, and a capture
// of the log's warnings and errors.
class NavFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  void SetUp() override {
    engine::Log::SetSink([this](engine::LogLevel level, const std::string& text) {
      if (level != engine::LogLevel::Info) messages.push_back(text);
    });
  }
  void TearDown() override { engine::Log::SetSink({}); }

  // A floor whose top is at y = top.
  engine::NavFloor* Floor(glm::vec3 center, glm::vec2 size, float top = 0) {
    auto* f = world.CreateObject("Floor")->AddComponent<engine::NavFloor>();
    f->transform()->SetPosition({center.x, top - 0.05f, center.z});
    f->size = {size.x, 0.1f, size.y};
    return f;
  }
  // A box standing on the floor.
  engine::NavObstacle* Obstacle(glm::vec3 center, glm::vec3 size) {
    auto* o = world.CreateObject("Obstacle")->AddComponent<engine::NavObstacle>();
    o->transform()->SetPosition(center);
    o->size = size;
    return o;
  }
  engine::NavAgent* Agent(const std::string& name, glm::vec3 at) {
    auto* g = world.CreateObject(name);
    g->transform()->SetPosition(at);
    return g->AddComponent<engine::NavAgent>();
  }
  // Steps frames until `done` holds (true) or `seconds` pass (false), calling `each` after
  // every frame.
  bool StepUntil(const std::function<bool()>& done, float seconds,
                 const std::function<void()>& each = {}) {
    for (float t = 0; t < seconds; t += kFrame) {
      world.Frame(kFrame);
      if (each) each();
      if (done()) return true;
    }
    return false;
  }
  int CountMessages(const std::string& part) const {
    int n = 0;
    for (auto& m : messages) n += m.find(part) != std::string::npos;
    return n;
  }

  engine::World world;
  std::vector<std::string> messages;
};

inline float Flat(glm::vec3 a, glm::vec3 b) {
  return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z));
}

}  // namespace test
