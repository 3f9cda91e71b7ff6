#pragma once

namespace engine {

class GameObject;
class World;

// A small scene built in code for tests, benchmarks and `--demo`: a floor, coloured
// primitives, a walking character with limbs, dust particles, a price label, a light and
// the three-quarter camera. `extraRenderers` adds rows of shelves and goods so a benchmark
// can fill the view like a full shop.
class DemoScene {
 public:
  // Returns the character (it carries the Animator).
  static GameObject* Build(World& world, int extraRenderers = 0);
  // A primitive character: Body, Head, and pivots LegL, LegR, ArmL, ArmR with meshes.
  static GameObject* BuildCharacter(World& world, const char* name);
};

}  // namespace engine
