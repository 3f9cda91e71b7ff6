/*
 * Draws the money curve and the step marks of a balance section into an RGBA buffer in memory and
 * saves it as a PNG. Write() builds the one plot object, scales time and money to the area inside
 * the margins, and paints in layers: grid, axes, step marks, then the curve, so later layers cover
 * earlier ones. Lines and text both end in Blend(), which clips to the picture, so callers may
 * pass points outside it. Without a readable font the picture is still drawn, only unlabelled.
 */
#include "app/MoneyPlot.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "engine/render/Screenshot.h"

using nlohmann::json;

namespace {

// Margins in pixels; with a 1400 by 700 picture the plot area spans x 90 to 1370 and y 60 to 630.
constexpr int kLeft = 90, kRight = 30, kTop = 60, kBottom = 70;
const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Minutes are not folded into hours: 3725 s reads 62:05.
std::string Clock(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%d:%02d", static_cast<int>(s) / 60, static_cast<int>(s) % 60);
  return text;
}

// A round step for an axis that shows about `ticks` marks over `span`.
double NiceStep(double span, int ticks) {
  // The floor of 1e-9 keeps log10 away from zero. A span of 3600 with 10 ticks gives raw 360 and p
  // 100, and the first multiple that is large enough is 500.
  const double raw = std::max(span / ticks, 1e-9);
  const double p = std::pow(10, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (raw <= m * p) return m * p;
  // Reached only if rounding in log10 or pow leaves raw just above 10 * p.
  return 10 * p;
}

}  // namespace

// Filling with 255 makes an opaque white sheet. If the font file cannot be opened the stream
// yields no bytes and font_ stays empty, which Text() checks.
MoneyPlot::MoneyPlot() : rgba_(static_cast<size_t>(kWidth) * kHeight * 4, 255) {
  std::ifstream in(kFontPath, std::ios::binary);
  font_.assign(std::istreambuf_iterator<char>(in), {});
}

void MoneyPlot::Blend(int x, int y, uint32_t rgb, float a) {
  if (x < 0 || y < 0 || x >= kWidth || y >= kHeight || a <= 0) return;
  uint8_t* p = &rgba_[(static_cast<size_t>(y) * kWidth + x) * 4];
  const float c[3] = {float((rgb >> 16) & 255), float((rgb >> 8) & 255), float(rgb & 255)};
  // Moves each channel from its present value towards the colour by a: white 255 towards 31 at 0.5
  // gives 143. Capping a at 1 stops it from overshooting.
  for (int i = 0; i < 3; ++i) p[i] = static_cast<uint8_t>(p[i] + (c[i] - p[i]) * std::min(a, 1.f));
  p[3] = 255;
}

void MoneyPlot::Rect(int x0, int y0, int x1, int y1, uint32_t rgb) {
  for (int y = std::max(0, y0); y < std::min(kHeight, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(kWidth, x1); ++x) Blend(x, y, rgb, 1);
}

void MoneyPlot::Line(float x0, float y0, float x1, float y1, uint32_t rgb, float width) {
  const float length = std::hypot(x1 - x0, y1 - y0);
  // Two stamps per pixel of length leave no gaps; at least one step keeps the division below valid
  // for a line of no length.
  const int steps = std::max(1, static_cast<int>(length * 2));
  for (int i = 0; i <= steps; ++i) {
    const float t = static_cast<float>(i) / steps;
    const float x = x0 + (x1 - x0) * t, y = y0 + (y1 - y0) * t;
    const int r = static_cast<int>(std::ceil(width));
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx) {
        // Coverage falls off with distance from the stamp's centre: width 1 fills one pixel, while
        // width 1.6 adds neighbours at 0.3. Overlapping stamps add up, so those edges come out
        // stronger.
        const float d = std::hypot(static_cast<float>(dx), static_cast<float>(dy));
        Blend(static_cast<int>(std::lround(x)) + dx, static_cast<int>(std::lround(y)) + dy, rgb,
              std::clamp(width * 0.5f + 0.5f - d, 0.f, 1.f));
      }
  }
}

void MoneyPlot::Text(const std::string& text, float x, float y, float pixels, uint32_t rgb) {
  stbtt_fontinfo info;
  if (font_.empty() || !stbtt_InitFont(&info, font_.data(), 0)) return;  // no font: no labels
  const float scale = stbtt_ScaleForPixelHeight(&info, pixels);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  // The caller gives the top of the text, but glyph offsets count from the baseline, so the font's
  // ascent is added.
  const float baseline = y + ascent * scale;
  float pen = x;
  // Takes each byte as one codepoint, which suits the ASCII labels used here; unsigned char keeps
  // high bytes from going negative.
  for (unsigned char ch : text) {
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&info, ch, &advance, &bearing);
    int w = 0, h = 0, ox = 0, oy = 0;
    unsigned char* glyph = stbtt_GetCodepointBitmap(&info, 0, scale, ch, &w, &h, &ox, &oy);
    for (int gy = 0; gy < h; ++gy)
      for (int gx = 0; gx < w; ++gx)
        Blend(static_cast<int>(pen) + ox + gx, static_cast<int>(baseline) + oy + gy, rgb,
              glyph[gy * w + gx] / 255.f);
    stbtt_FreeBitmap(glyph, nullptr);
    pen += advance * scale;
  }
}

bool MoneyPlot::Write(const json& balance, const std::string& path, std::string& error) {
  MoneyPlot plot;
  static const json none = json::array();
  const json& money =
      balance.contains("money") && balance["money"].is_array() ? balance["money"] : none;
  const json& steps =
      balance.contains("steps") && balance["steps"].is_array() ? balance["steps"] : none;
  // The minimums keep both axes from having zero length when the section is empty or the wallet
  // stayed at 0.
  double tMax = std::max(60.0, balance.value("gameSeconds", 0.0)), mMax = 10;
  for (const json& m : money)
    if (m.is_array() && m.size() == 2) mMax = std::max(mMax, m[1].get<double>());
  mMax *= 1.1;
  const float x0 = kLeft, x1 = kWidth - kRight, y0 = kHeight - kBottom, y1 = kTop;
  auto X = [&](double t) { return static_cast<float>(x0 + (x1 - x0) * t / tMax); };
  // Pixel rows count downwards, so y0 is the larger number: 0 money lies at row 630 and mMax at
  // row 60.
  auto Y = [&](double m) { return static_cast<float>(y0 + (y1 - y0) * m / mMax); };

  plot.Text("Wallet over game time, with the progress steps", kLeft, 14, 28, 0x222222);
  // Grid and axes.
  // Time marks on whole minutes once there are more than a few.
  double tStep = NiceStep(tMax, 10);
  // Raises the step to the next listed number of minutes: an hour's 500 s becomes 600 s. Steps up
  // to 30 s, and those beyond 240 minutes, stay as NiceStep() chose them.
  for (double minutes : {1.0, 2.0, 5.0, 10.0, 15.0, 30.0, 60.0, 120.0, 240.0})
    if (tStep > 30 && tStep <= minutes * 60) {
      tStep = minutes * 60;
      break;
    }
  const double mStep = NiceStep(mMax, 6);
  for (double t = 0; t <= tMax; t += tStep) {
    plot.Line(X(t), y0, X(t), y1, 0xe4e4e4);
    plot.Text(Clock(t), std::min(X(t) - 16, x1 - 50), y0 + 8, 18, 0x555555);
  }
  for (double m = 0; m <= mMax; m += mStep) {
    plot.Line(x0, Y(m), x1, Y(m), 0xe4e4e4);
    plot.Text(std::to_string(static_cast<long long>(m)), 8, Y(m) - 10, 18, 0x555555);
  }
  plot.Line(x0, y0, x1, y0, 0x333333, 1.5f);
  plot.Line(x0, y0, x0, y1, 0x333333, 1.5f);
  plot.Text("game time (min:s)", x1 - 170, y0 + 36, 20, 0x333333);

  // Steps: a mark at each completion, labelled with its number and time; shops by colour.
  const uint32_t shopColours[] = {0xd9534f, 0x5b7fd9, 0x9b59b6, 0x2f9e6e};
  std::string shop;
  int shopIndex = -1, n = 0;
  for (const json& s : steps) {
    const std::string sShop = s.value("shop", std::string());
    // The colour moves on whenever the shop name changes from one step to the next, and repeats
    // after four changes.
    if (sShop != shop) shop = sShop, ++shopIndex;
    const uint32_t colour = shopColours[std::max(0, shopIndex) % 4];
    const double t = s.value("time", 0.0);
    plot.Line(X(t), y0, X(t), y1 + 30, colour, 1);
    const std::string label = std::to_string(s.value("step", 0)) + "  " + Clock(t);
    // Labels climb in a saw so that close steps do not cover each other.
    const float at = X(t) + 90 > x1 ? X(t) - 90 : X(t) + 3;  // kept inside on the right
    // Eight rows, 20 pixels apart, from y 66 to 206, then back to the top.
    plot.Text(label, at, y1 + 6 + 20 * (n++ % 8), 16, colour);
  }
  // The money curve over the marks.
  for (size_t i = 1; i < money.size(); ++i) {
    // Each segment needs two well-formed neighbours; a malformed sample leaves a gap in the curve,
    // and a single sample draws nothing.
    const json &a = money[i - 1], &b = money[i];
    if (!a.is_array() || !b.is_array() || a.size() != 2 || b.size() != 2) continue;
    plot.Line(X(a[0].get<double>()), Y(a[1].get<double>()), X(b[0].get<double>()),
              Y(b[1].get<double>()), 0x1f8a3b, 1.6f);
  }
  return engine::Screenshot::WritePng(path, kWidth, kHeight, plot.rgba_, error);
}
