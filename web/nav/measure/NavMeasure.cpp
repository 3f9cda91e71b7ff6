// Bakes a scene's navmesh from its recorded boxes and walks a crowd on it, timing both.
// The same source runs natively on Recast and in node on the navigation package, so that
// the two can be compared: web/nav/measure/run.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "engine/base/Log.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavFloor.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavObstacle.h"
#include "engine/nav/NavSystem.h"
#include "engine/scene/World.h"

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

double Ms(Clock::time_point since) {
  return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

// The 16 numbers are read in glm's column order: i / 4 picks the column and i % 4 the row, so
// number 13 lands in column 3, row 1, which is the y of the translation. All three keys must be
// present with full arrays, since each element is read by index.
NavBox Box(const nlohmann::json& j) {
  NavBox b;
  for (int i = 0; i < 16; ++i) b.toWorld[i / 4][i % 4] = j["toWorld"][i].get<float>();
  b.center = {j["center"][0], j["center"][1], j["center"][2]};
  b.size = {j["size"][0], j["size"][1], j["size"][2]};
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: nav_measure BOXES.json\n");
    return 2;
  }
  Log::SetConsoleLevel(LogLevel::Error);
  std::ifstream file(argv[1]);
  // With exceptions turned off, bad input comes back as a discarded value. A file that could not
  // be opened reads as empty, which is no JSON either, so it ends in the same message.
  nlohmann::json j = nlohmann::json::parse(file, nullptr, false);
  if (j.is_discarded()) {
    std::fprintf(stderr, "nav_measure: %s is not JSON\n", argv[1]);
    return 2;
  }
  NavBuildInput in;
  for (auto& f : j["floors"]) in.floors.push_back(Box(f));
  for (auto& o : j["obstacles"]) in.obstacles.push_back(Box(o));

  constexpr int kBakes = 20;
  // The crowd below gets the boxes without their rotation: the main scene's are axis-aligned.
  std::string error;
  // The result is ignored here: input that cannot be baked fails again in the loop below and is
  // reported there.
  NavMeshBuilder::Build(in, error);  // warm-up
  auto start = Clock::now();
  for (int i = 0; i < kBakes; ++i)
    if (!NavMeshBuilder::Build(in, error)) {
      std::fprintf(stderr, "nav_measure: %s\n", error.c_str());
      return 1;
    }
  std::printf("bake: %.2f ms (%zu floors, %zu obstacles, mean of %d)\n", Ms(start) / kBakes,
              in.floors.size(), in.obstacles.size(), kBakes);

  // Each crowd size gets a world of its own, so the 50 agents of the first round do not add to the
  // cost of the 200.
  for (int count : {50, 200}) {
    World world;
    for (const NavBox& b : in.floors) {
      auto* f = world.CreateObject("Floor")->AddComponent<NavFloor>();
      // The object itself stays at the origin, so the box's world position goes into center; w = 1
      // lets the matrix add its translation.
      f->center = glm::vec3(b.toWorld * glm::vec4(b.center, 1));
      f->size = b.size;
    }
    for (const NavBox& b : in.obstacles) {
      auto* o = world.CreateObject("Obstacle")->AddComponent<NavObstacle>();
      o->center = glm::vec3(b.toWorld * glm::vec4(b.center, 1));
      o->size = b.size;
    }
    auto& nav = world.System<NavSystem>();
    // Built before any timing, and before random() samples the mesh.
    if (!nav.EnsureBuilt()) return 1;
    // The fixed seed repeats the same crowd on every run of one build.
    std::mt19937 rng(7);
    // Starts and targets are drawn between two opposite corners of the first floor only. A turned
    // floor can swap the corners, hence the min and max below.
    glm::vec3 lo = glm::vec3(in.floors[0].toWorld *
                             glm::vec4(in.floors[0].center - in.floors[0].size * 0.5f, 1));
    glm::vec3 hi = glm::vec3(in.floors[0].toWorld *
                             glm::vec4(in.floors[0].center + in.floors[0].size * 0.5f, 1));
    auto random = [&] {
      std::uniform_real_distribution<float> x(std::min(lo.x, hi.x), std::max(lo.x, hi.x));
      std::uniform_real_distribution<float> z(std::min(lo.z, hi.z), std::max(lo.z, hi.z));
      glm::vec3 p;
      // Draws again until a point can be placed on the mesh, so the first floor must have walkable
      // area for this to end.
      while (!nav.SamplePosition({x(rng), hi.y, z(rng)}, 1, p)) {
      }
      return p;
    };
    std::vector<NavAgent*> agents;
    for (int i = 0; i < count; ++i) {
      auto* g = world.CreateObject("Agent");
      g->transform()->SetPosition(random());
      agents.push_back(g->AddComponent<NavAgent>());
      agents.back()->SetDestination(random());
    }
    // Half a second passes untimed, which keeps the crowd's first steps out of the mean.
    for (int i = 0; i < 30; ++i) world.Frame(1.0f / 60);
    constexpr int kFrames = 300;
    double total = 0;
    for (int i = 0; i < kFrames; ++i) {
      // New targets are handed out before the clock starts, so only the frame itself is timed.
      for (NavAgent* a : agents)
        if (a->reachedEndOfPath()) a->SetDestination(random());
      auto t = Clock::now();
      world.Frame(1.0f / 60);
      total += Ms(t);
    }
    // A mean of 0.5 ms with 50 agents prints as 10 us an agent.
    std::printf("crowd of %d: %.3f ms a frame, %.2f us an agent\n", count, total / kFrames,
                total / kFrames / count * 1000);
  }
  return 0;
}
