/*
 * Builds a fixed scene out of primitives, entirely in code. Build places the camera, sun, props
 * and optional goods, then calls BuildCharacter for the player and hangs a dust emitter on it.
 * BuildCharacter makes the hierarchy of named pivots that Animator looks up.
 */
#include "engine/render/DemoScene.h"

#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/WorldLabel.h"
#include "engine/scene/World.h"

namespace engine {

namespace {
// Position and scale are local, so with a parent they are relative to it. The renderer is returned
// for callers that set more on it, such as the shadow flag.
MeshRenderer* AddMesh(World& world, const char* name, PrimitiveType type, Color color,
                      glm::vec3 position, glm::vec3 scale, Transform* parent = nullptr) {
  GameObject* o = world.CreateObject(name, parent);
  o->transform()->SetLocalPosition(position);
  o->transform()->SetLocalScale(scale);
  auto* r = o->AddComponent<MeshRenderer>();
  r->mesh = type;
  r->SetColor(color);
  return r;
}
}  // namespace

// Body and the legs hang from the root, while torso, head and arms hang from Body and so bob with
// it. The pivot names must match those in Animator::Bind, or the limb stays still.
GameObject* DemoScene::BuildCharacter(World& world, const char* name) {
  GameObject* root = world.CreateObject(name);
  Transform* t = root->transform();
  Color skin{1.0f, 0.82f, 0.66f}, shirt{0.95f, 0.55f, 0.2f}, trousers{0.25f, 0.3f, 0.55f};
  GameObject* body = world.CreateObject("Body", t);
  body->transform()->SetLocalPosition({0, 0, 0});
  AddMesh(world, "Torso", PrimitiveType::Capsule, shirt, {0, 0.95f, 0}, {0.55f, 0.34f, 0.4f},
          body->transform())
      ->castShadow = true;
  auto* head = AddMesh(world, "Head", PrimitiveType::Sphere, skin, {0, 1.5f, 0}, glm::vec3(0.42f),
                       body->transform());
  head->SetColor(Renderer::kRimColor, {1, 1, 1, 0.5f});
  auto limb = [&](const char* pivotName, glm::vec3 pivot, Color c, float length) {
    // The first letter decides the parent: names starting with A go under Body, the legs under the
    // root.
    GameObject* p = world.CreateObject(pivotName, pivotName[0] == 'A' ? body->transform() : t);
    p->transform()->SetLocalPosition(pivot);
    // The mesh hangs half its length below the pivot, so turning the pivot swings the limb from
    // its top end. A leg pivot at 0.62 with length 0.6 puts the mesh centre at 0.32.
    AddMesh(world, "Mesh", PrimitiveType::Capsule, c, {0, -length * 0.5f, 0},
            {0.16f, length * 0.5f, 0.16f}, p->transform());
  };
  limb("LegL", {-0.14f, 0.62f, 0}, trousers, 0.6f);
  limb("LegR", {0.14f, 0.62f, 0}, trousers, 0.6f);
  limb("ArmL", {-0.36f, 1.2f, 0}, shirt, 0.5f);
  limb("ArmR", {0.36f, 1.2f, 0}, shirt, 0.5f);
  root->AddComponent<Animator>();
  return root;
}

GameObject* DemoScene::Build(World& world, int extraRenderers) {
  GameObject* cam = world.CreateObject("Main Camera");
  cam->transform()->SetPosition({0, 11, -9});
  cam->transform()->LookAt({0, 0, 1.5f});
  auto* camera = cam->AddComponent<Camera>();
  camera->main = true;
  camera->fieldOfView = 50;

  GameObject* sun = world.CreateObject("Sun");
  sun->transform()->SetEulerAngles({50, 30, 0});
  sun->AddComponent<Light>()->intensity = 0.8f;

  AddMesh(world, "Floor", PrimitiveType::Plane, {0.55f, 0.75f, 0.45f}, {0, 0, 0}, {2, 1, 2.4f});
  AddMesh(world, "Crate", PrimitiveType::Cube, {0.9f, 0.2f, 0.2f}, {-2.5f, 0.5f, 2}, glm::vec3(1));
  AddMesh(world, "Ball", PrimitiveType::Sphere, {0.2f, 0.35f, 0.95f}, {2.5f, 0.5f, 2},
          glm::vec3(1));
  AddMesh(world, "Pillar", PrimitiveType::Cylinder, {0.95f, 0.85f, 0.3f}, {-2.5f, 0.75f, 5},
          {0.8f, 0.75f, 0.8f});
  AddMesh(world, "Cone", PrimitiveType::Cone, {0.7f, 0.4f, 0.9f}, {2.5f, 0.5f, 5}, glm::vec3(1));

  int made = 0;
  // Fills rows of 12 along x and starts a new layer after 12 rows, that is after 144 goods. Number
  // 150, counted from 0, is row 12, column 6: x 0.5, z back at -2, y raised from 0.15 to 0.45.
  for (int row = 0; made < extraRenderers; ++row)
    for (int col = 0; col < 12 && made < extraRenderers; ++col, ++made) {
      float x = -5.5f + float(col), z = -2 + float(row % 12) * 0.9f;
      float y = 0.15f + float(row / 12) * 0.3f;
      // Chosen by enumerator value, so neighbours differ in shape and reordering PrimitiveType
      // changes the mix.
      auto type = PrimitiveType((row + col) % 5);
      AddMesh(world, "Good", type,
              {0.3f + 0.05f * float(col % 10), 0.5f, 0.3f + 0.05f * float(row % 10)}, {x, y, z},
              glm::vec3(0.3f));
    }

  GameObject* player = BuildCharacter(world, "Player");
  player->transform()->SetPosition({0, 0, 1});
  // Walks on the spot, as nothing here moves the object. Binding the limbs leaves parameters
  // alone, so this may be set before Start.
  player->GetComponent<Animator>()->SetFloat("Movement", 1);

  GameObject* dust = world.CreateObject("Dust", player->transform());
  dust->transform()->SetLocalPosition({0, 0.1f, -0.3f});
  auto* ps = dust->AddComponent<ParticleSystem>();
  ps->rate = 20;
  ps->lifetime = 0.8f;
  ps->speed = 0.6f;
  ps->size = 0.35f;
  ps->startColor = {0.9f, 0.85f, 0.75f, 0.7f};
  ps->endColor = {0.9f, 0.85f, 0.75f, 0};
  ps->playOnAwake = true;

  GameObject* price = world.CreateObject("Price");
  // Same x and z as the crate, so the label floats above it.
  price->transform()->SetPosition({-2.5f, 1.6f, 2});
  auto* label = price->AddComponent<WorldLabel>();
  label->text = "<sprite=0>25";
  label->size = 0.5f;
  return player;
}

}  // namespace engine
