/*
 * Renders small scenes without a visible window and checks the colours of chosen pixels. One path
 * writes a PNG that is decoded again, the other takes the RGBA bytes straight from the renderer.
 * Picture rows count from the top while camera screen points count from the bottom, so projected
 * points are flipped before sampling. Colours are compared with wide limits, not exact values, and
 * the tests are skipped where no virtual display can be had.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "engine/render/Bitmaps.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/Screenshot.h"
#include "engine/render/WorldLabel.h"
#include "engine/scene/World.h"
#include "tests/support/VirtualDisplay.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#pragma GCC diagnostic pop

using namespace engine;

namespace {

struct Rgb {
  int r, g, b;
};

// A red cube on the left, a blue sphere on the right, on a pale floor under a dark sky.
void BuildFixture(World& world) {
  GameObject* cam = world.CreateObject("Camera");
  cam->transform()->SetPosition({0, 3, -6});
  cam->transform()->LookAt({0, 0.5f, 0});
  auto* camera = cam->AddComponent<Camera>();
  camera->backgroundColor = {0.05f, 0.05f, 0.1f, 1};
  camera->ambientColor = {0.5f, 0.5f, 0.5f, 1};
  GameObject* sun = world.CreateObject("Sun");
  sun->transform()->SetEulerAngles({60, 0, 0});
  sun->AddComponent<Light>()->intensity = 0.5f;
  // Returns the renderer so that a caller can adjust one object further, as the sphere does to
  // cast a shadow.
  auto add = [&](PrimitiveType type, Color c, glm::vec3 p, glm::vec3 s) {
    GameObject* o = world.CreateObject("Mesh");
    o->transform()->SetPosition(p);
    o->transform()->SetLocalScale(s);
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = type;
    r->SetColor(c);
    return r;
  };
  add(PrimitiveType::Plane, {0.9f, 0.9f, 0.6f}, {0, 0, 0}, glm::vec3(2));
  add(PrimitiveType::Cube, {1, 0, 0}, {-1.6f, 0.6f, 0}, glm::vec3(1.2f));
  add(PrimitiveType::Sphere, {0, 0, 1}, {1.6f, 0.6f, 0}, glm::vec3(1.2f))->castShadow = true;
}

// Reads one pixel from tightly packed RGBA rows, top row first, and drops alpha. There is no range
// check, so x and y must lie inside the picture. In a picture 200 wide, (100, 150) starts at byte
// (150 * 200 + 100) * 4 = 120400.
Rgb At(const unsigned char* px, int w, int x, int y) {
  const unsigned char* p = px + (size_t(y) * size_t(w) + size_t(x)) * 4;
  return {p[0], p[1], p[2]};
}

}  // namespace

TEST(Screenshot, WritesThePngWithObjectsWhereTheCameraSeesThem) {
  test::VirtualDisplay display;
  if (!display.ok()) GTEST_SKIP() << display.reason();
  World world;
  BuildFixture(world);
  world.Step(0.1f);

  // The process id keeps test processes running side by side from writing the same file.
  std::string path = (std::filesystem::temp_directory_path() /
                      ("meadow_shot_" + std::to_string(getpid()) + ".png"))
                         .string();
  std::string error;
  ASSERT_TRUE(Screenshot::Capture(world, path, 320, 480, error)) << error;
  int w = 0, h = 0, n = 0;
  // The last argument asks for four channels whatever the file holds, which is the layout At
  // expects; n receives the file's own count.
  unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 4);
  // Removed before the checks, so a failed one leaves no file behind.
  std::filesystem::remove(path);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 480);

  // Where the camera projects the objects' centres (bottom-left origin, so flip y).
  Camera* camera = Camera::Main(&world);
  // Projection uses the current screen size, so it has to equal the captured size or the samples
  // would miss the objects.
  Screen::SetSize(320, 480);
  auto pixelOf = [&](glm::vec3 world) {
    glm::vec3 s = camera->WorldToScreenPoint(world);
    // A point at height 0 belongs to the bottom row, 480 - 1 - 0 = 479.
    return At(px, w, int(s.x), h - 1 - int(s.y));
  };
  Rgb cube = pixelOf({-1.6f, 0.6f, 0});
  Rgb sphere = pixelOf({1.6f, 0.6f, 0});
  // The middle column runs between the cube and the sphere: ten rows up from the bottom it shows
  // floor, and near the top it shows background.
  Rgb floor = At(px, w, w / 2, h - 10);
  Rgb sky = At(px, w, w / 2, 5);
  // The samples above are copies, so the pixels can go now, but pixelOf must not be called after
  // this.
  stbi_image_free(px);

  EXPECT_GT(cube.r, 120);
  EXPECT_LT(cube.g, 40);
  EXPECT_LT(cube.b, 40);
  EXPECT_GT(sphere.b, 120);
  EXPECT_LT(sphere.r, 40);
  EXPECT_LT(sphere.g, 40);
  // The pale yellow floor: red and green well above blue.
  EXPECT_GT(floor.r, 150);
  EXPECT_GT(floor.g, 150);
  EXPECT_LT(floor.b, floor.r - 40);
  // The background is 0.05 + 0.05 + 0.1 of full brightness, about 51 of 255 in total.
  EXPECT_LT(sky.r + sky.g + sky.b, 80);
}

TEST(Screenshot, ReportsAnUnwritablePathAndABadSize) {
  test::VirtualDisplay display;
  if (!display.ok()) GTEST_SKIP() << display.reason();
  World world;
  BuildFixture(world);
  std::string error;
  EXPECT_FALSE(Screenshot::Capture(world, "/nonexistent-dir/shot.png", 64, 64, error));
  EXPECT_NE(error.find("/nonexistent-dir/shot.png"), std::string::npos) << error;
  // Emptied so that the next check cannot pass on the earlier message.
  error.clear();
  EXPECT_FALSE(Screenshot::Capture(world, "/tmp/x.png", 0, 64, error));
  EXPECT_NE(error.find("out of range"), std::string::npos) << error;
}

TEST(Screenshot, DrawsLabelsAndTheOverlayWithClipAndRadialFill) {
  test::VirtualDisplay display;
  if (!display.ok()) GTEST_SKIP() << display.reason();
  World world;
  GameObject* cam = world.CreateObject("Camera");
  cam->AddComponent<Camera>()->backgroundColor = Color::Black();
  // A label straight ahead lands in the middle of the picture; the stand-in layout draws
  // a square of its colour as big as a line.
  SetTextLayout([](const std::string&, const TextStyle& style, glm::vec2 origin, DrawList2D* out) {
    Quad2D q;
    q.min = origin;
    q.max = origin + glm::vec2(style.pixelSize);
    q.color = style.color;
    out->quads.push_back(q);
    // The size reported here has to match the quad, since the label is centred by it.
    return glm::vec2(style.pixelSize);
  });
  GameObject* label = world.CreateObject("Label");
  label->transform()->SetPosition({0, 0, 5});
  auto* l = label->AddComponent<WorldLabel>();
  l->text = "MAX";
  l->color = {0, 1, 0, 1};

  DrawList2D overlay;
  Quad2D radial;  // top-left 100x100 square, half a turn clockwise from the top
  radial.min = {0, 0};
  radial.max = {100, 100};
  radial.color = {1, 0, 0, 1};
  radial.fillRadial = true;
  // Half a turn clockwise from the top covers the right half, so x = 75 is filled and x = 25 is
  // not.
  radial.fillAmount = 0.5f;
  overlay.quads.push_back(radial);
  Quad2D clipped;  // a wide bar clipped to its left half
  clipped.min = {0, 150};
  clipped.max = {200, 190};
  clipped.color = {0, 0, 1, 1};
  // The bar spans x from 0 to 200 but the clip ends at 100, so x = 50 is drawn and x = 150 is cut
  // off.
  clipped.clipMin = {0, 0};
  clipped.clipMax = {100, 400};
  overlay.quads.push_back(clipped);
  // The render system receives the address of the list, so the list must stay alive until Render
  // has run.
  world.System<RenderSystem>().SetOverlay(&overlay);

  std::string error;
  std::vector<uint8_t> px = Screenshot::Render(world, 200, 300, error);
  // The layout function is global. It is put back before the first check that can end the test
  // early, so later tests do not inherit the squares.
  SetTextLayout(nullptr);
  ASSERT_FALSE(px.empty()) << error;
  auto at = [&](int x, int y) { return At(px.data(), 200, x, y); };
  // The middle of a 200x300 picture. It lies just outside both overlay shapes, as the radial
  // square and the clip both end at x = 100.
  EXPECT_GT(at(100, 150).g, 200);  // the label, centred
  EXPECT_GT(at(75, 50).r, 200);    // right half of the radial fill
  EXPECT_LT(at(25, 50).r, 20);     // left half not yet filled
  EXPECT_GT(at(50, 170).b, 200);   // inside the clip
  EXPECT_LT(at(150, 170).b, 20);   // clipped away
}
