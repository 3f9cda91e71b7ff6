#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// The money curve of a balance report as a picture: the wallet over game time, with a mark
// and the time of every progress step, so the pacing reads at a glance.
class MoneyPlot {
 public:
  static constexpr int kWidth = 1400, kHeight = 700;

  // False with a message when the PNG cannot be written.
  static bool Write(const nlohmann::json& balance, const std::string& path, std::string& error);

 private:
  MoneyPlot();
  void Line(float x0, float y0, float x1, float y1, uint32_t rgb, float width = 1);
  void Rect(int x0, int y0, int x1, int y1, uint32_t rgb);
  // Text with its top-left at (x, y); `pixels` is the line height.
  void Text(const std::string& text, float x, float y, float pixels, uint32_t rgb);
  void Blend(int x, int y, uint32_t rgb, float a);

  std::vector<uint8_t> rgba_;
  std::vector<unsigned char> font_;
};
