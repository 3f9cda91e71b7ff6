#pragma once

#include <optional>
#include <string>

namespace engine {

// A window's place on the desktop in screen points: the top left of its inside (below the
// title bar) and its inside size. Also a display's usable area.
struct WindowPlacement {
  int x = 0, y = 0, width = 0, height = 0;

  // Room kept for a window manager's title bar before the real one is known.
  static constexpr int kTitleBar = 32;

  // `width`x`height` scaled down, keeping its shape, so that it and a title bar of
  // `titleBar` points fit inside `area` with a small margin, and centred there.
  static WindowPlacement Fit(int width, int height, const WindowPlacement& area,
                             int titleBar = kTitleBar);
  // True when the window and its title bar lie wholly inside `area`.
  bool FitsIn(const WindowPlacement& area, int titleBar = kTitleBar) const;

  // The placement kept in a small JSON file; nothing when it is missing or unusable.
  static std::optional<WindowPlacement> Load(const std::string& path);
  // Replaces the file in one step (a crash never leaves half of it); false on failure.
  bool Save(const std::string& path) const;

  bool operator==(const WindowPlacement&) const = default;
};

}  // namespace engine
