#include <gtest/gtest.h>

#include <fstream>

#include "engine/platform/WindowPlacement.h"
#include "tests/engine/save/TempDir.h"

using engine::WindowPlacement;

namespace {

TEST(WindowPlacement, FitScalesDownKeepingTheShapeAndCentres) {
  struct Case {
    WindowPlacement area;
    WindowPlacement expected;
  };
  const Case cases[] = {
      // A laptop screen: limited by its height, the title bar room above.
      {{0, 0, 1366, 768}, {485, 48, 396, 704}},
      // Room enough: the asked-for size, centred.
      {{0, 0, 1920, 1080}, {690, 76, 540, 960}},
      // A narrow area (a panel down one side): limited by its width.
      {{0, 0, 300, 2000}, {16, 778, 268, 476}},
      // A second display to the right, below a top panel.
      {{1920, 30, 1366, 738}, {2413, 78, 379, 674}},
  };
  for (const Case& c : cases) {
    WindowPlacement p = WindowPlacement::Fit(540, 960, c.area);
    EXPECT_EQ(p, c.expected) << p.x << "," << p.y << " " << p.width << "x" << p.height;
    EXPECT_TRUE(p.FitsIn(c.area));
  }
}

TEST(WindowPlacement, FitsInNeedsTheWholeWindowAndItsTitleBar) {
  const WindowPlacement area{0, 0, 1366, 768};
  EXPECT_TRUE((WindowPlacement{100, 40, 300, 500}).FitsIn(area));
  for (WindowPlacement off :
       {WindowPlacement{100, 10, 300, 500},   // title bar above the top
        WindowPlacement{100, 300, 300, 500},  // bottom below the screen
        WindowPlacement{-5, 40, 300, 500}, WindowPlacement{1200, 40, 300, 500},
        WindowPlacement{100, 40, 0, 500}})
    EXPECT_FALSE(off.FitsIn(area)) << off.x << "," << off.y << " " << off.width;
}

TEST(WindowPlacement, SavedPlacementComesBackAndABadFileGivesNone) {
  test::TempDir dir;
  const std::string file = (dir / "window.json").string();
  EXPECT_FALSE(WindowPlacement::Load(file)) << "missing";
  const WindowPlacement kept{120, -40, 396, 704};
  ASSERT_TRUE(kept.Save(file));
  EXPECT_EQ(WindowPlacement::Load(file), kept);

  for (const char* text : {"not json", "[1, 2, 3, 4]", R"({"x": 1, "y": 2, "width": 3})",
                           R"({"x": 1, "y": 2, "width": 3.5, "height": 4})",
                           R"({"x": 1, "y": 2, "width": 0, "height": 4})",
                           R"({"x": 1e12, "y": 2, "width": 3, "height": 4})",
                           R"({"x": "1", "y": 2, "width": 3, "height": 4})"}) {
    std::ofstream(file) << text;
    EXPECT_FALSE(WindowPlacement::Load(file)) << text;
  }
  EXPECT_FALSE((WindowPlacement{1, 2, 3, 4}).Save((dir / "no" / "such" / "dir.json").string()));
}

}  // namespace
