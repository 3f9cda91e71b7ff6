#pragma once

#include <memory>
#include <vector>

#include "engine/scene/World.h"

namespace engine {

class JointedBody;

// Steps the jointed bodies (ragdoll bones) once per fixed step on a real rigid-body
// library, against a flat floor at `floorHeight`. Bones collide with the floor only: a
// ragdoll's own limbs pass through each other rather than fight at the joints, and the
// shop's stations and walkers stay with the engine's own physics.
class JointedBodySystem : public WorldSystem {
 public:
  explicit JointedBodySystem(World& world);
  ~JointedBodySystem() override;

  int Order() const override { return 10; }  // after the engine's physics has moved the walkers
  void FixedStep(World& world) override;
  void OnSceneUnload(World&) override;

  float floorHeight = 0;
  glm::vec3 gravity{0, -9.81f, 0};

  void Add(JointedBody* body);
  void Remove(JointedBody* body);
  size_t bodyCount() const;

 private:
  struct Library;
  std::unique_ptr<Library> lib_;
  double lastFixedTime_ = -1;
};

}  // namespace engine
