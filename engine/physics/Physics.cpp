/*
 * Reaches the PhysicsSystem of the current world for callers that hold no world themselves. With
 * no current world an overlap query is empty, a raycast misses, gravity reads as 9.81 downwards
 * and a new gravity is dropped.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsSystem.h"
#include "engine/scene/World.h"

namespace engine {

std::vector<Collider*> Physics::OverlapSphere(const glm::vec3& point, float radius,
                                              bool includeTriggers) {
  World* w = World::Current();
  return w ? w->System<PhysicsSystem>().OverlapSphere(point, radius, includeTriggers)
           : std::vector<Collider*>{};
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                      RaycastHit& hit, bool includeTriggers) {
  World* w = World::Current();
  // With no world the `&&` stops here, and `hit` keeps what it held.
  return w &&
         w->System<PhysicsSystem>().Raycast(origin, direction, maxDistance, hit, includeTriggers);
}

glm::vec3 Physics::gravity() {
  World* w = World::Current();
  return w ? w->System<PhysicsSystem>().gravity : glm::vec3(0, -9.81f, 0);
}

void Physics::SetGravity(const glm::vec3& g) {
  if (World* w = World::Current()) w->System<PhysicsSystem>().gravity = g;
}

}  // namespace engine
