/*
 * Turns rich text into textured quads, or only measures it. Builder works in two passes: Run reads
 * characters and tags into items grouped by line, then Emit positions the lines and writes the
 * quads. Two passes are needed because a line's baseline depends on its tallest size, and its
 * alignment on the widest line. TextLayout::Layout drives both passes over lists reused between
 * calls, and is registered as the text layout function during static initialization.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <string_view>
#include <vector>

#include "engine/base/Log.h"
#include "engine/ui/Font.h"
#include "engine/ui/IconAtlas.h"

namespace engine {
namespace {

// One glyph or icon. Its position stays relative because the line's baseline and start are not
// known until the text has been read.
struct Item {
  glm::vec2 min, max;  // relative to the pen's line start, y relative to the baseline
  glm::vec2 uvMin, uvMax;
  Color color;
  Texture2D texture;
};

// A finished line owns the items from first up to, but not including, end.
struct Line {
  size_t first = 0, end = 0;  // items
  float width = 0, ascent = 0, height = 0;
};

// Decodes one UTF-8 sequence at i, which must be inside s, and moves i past it. The bytes C3 A9
// give (3 << 6) | 0x29 = 0xE9. A cut-off or malformed sequence consumes one byte only, so decoding
// resumes at the next.
uint32_t NextCodepoint(std::string_view s, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  uint32_t c = byte(i);
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  if (extra == 0 || i + extra >= s.size() || c >= 0xF8) {
    ++i;
    return c;  // ASCII, or a stray byte read as Latin-1
  }
  uint32_t cp = c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      ++i;
      return c;
    }
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  i += extra + 1;
  return cp;
}

// The whole view has to be a number that fits an int: "12" passes, while "12px", an empty value or
// an overflow fails.
bool ParseInt(std::string_view s, int& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

std::string_view Unquote(std::string_view v) {
  // The length check stops a lone quote from counting as both ends.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

bool NamedColor(std::string_view name, Color& out) {
  struct Named {
    const char* name;
    Color color;
  };
  static const Named kNames[] = {
      {"white", {1, 1, 1}},         {"black", {0, 0, 0}},
      {"red", {1, 0, 0}},           {"green", {0, 1, 0}},
      {"blue", {0, 0, 1}},          {"yellow", {1, 0.92f, 0.016f}},
      {"orange", {1, 0.5f, 0}},     {"purple", {0.63f, 0.13f, 0.94f}},
      {"cyan", {0, 1, 1}},          {"magenta", {1, 0, 1}},
      {"grey", {0.5f, 0.5f, 0.5f}}, {"gray", {0.5f, 0.5f, 0.5f}},
  };
  for (const Named& n : kNames)
    if (name == n.name) {
      out = n.color;
      return true;
    }
  return false;
}

void WarnMissingSprite(int set, int index) {
  // Layout may meet the same missing sprite again and again, so each pair of set and index is
  // logged once.
  static std::set<std::pair<int, int>> warned;
  if (warned.insert({set, index}).second)
    Log::Warning(Str("Text: sprite set ", set, " has no sprite ", index));
}

// The builder's lists, kept from one layout to the next so laying text out allocates
// nothing once they have grown to the longest text.
struct Scratch {
  // colors and sizes are stacks driven by the tags; their first entry is the style's own value.
  std::vector<Color> colors;
  std::vector<float> sizes;
  std::vector<Item> items;
  std::vector<Line> lines;
};

class Builder {
 public:
  // Clearing keeps the vectors' capacity. The style is held by reference and must outlive the
  // builder.
  Builder(const TextStyle& style, Scratch& scratch)
      : style_(style),
        font_(Font::Default()),
        colors_(scratch.colors),
        sizes_(scratch.sizes),
        items_(scratch.items),
        lines_(scratch.lines) {
    colors_.clear();
    sizes_.clear();
    items_.clear();
    lines_.clear();
    colors_.push_back(style.color);
    sizes_.push_back(style.pixelSize);
  }

  void Run(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
      if (text[i] == '<') {
        size_t close = text.find('>', i + 1);
        // If the tag is unclosed or unknown, only the '<' is drawn and scanning goes on right
        // behind it. In "a<b <b>x" the first '<' therefore shows as text and the later <b> still
        // works.
        if (close != std::string_view::npos && Tag(text.substr(i + 1, close - i - 1))) {
          i = close + 1;
          continue;
        }
      }
      uint32_t cp = NextCodepoint(text, i);
      if (cp == '\n')
        Break();
      else if (cp != '\r')
        Char(cp == '\t' ? ' ' : cp);
    }
    // Closes the last line, so empty text still measures one line high.
    Break();
  }

  glm::vec2 Emit(glm::vec2 origin, DrawList2D* out) const {
    float widest = 0, height = 0;
    for (const Line& l : lines_) {
      widest = std::max(widest, l.width);
      height += l.height;
    }
    if (!out) return {widest, height};
    // The rim goes first, so every glyph covers the rim of its neighbours.
    if (style_.outline.a > 0) {
      // The rim is 7 percent of the base size but at least one pixel: 2.8 at size 40, 1 at size
      // 10. The diagonal steps use 0.7 to stay about as far out as the straight ones.
      const float w = std::max(1.0f, style_.pixelSize * 0.07f);
      for (glm::vec2 d : {glm::vec2(-1, 0), glm::vec2(1, 0), glm::vec2(0, -1), glm::vec2(0, 1),
                          glm::vec2(-0.7f, -0.7f), glm::vec2(0.7f, -0.7f), glm::vec2(-0.7f, 0.7f),
                          glm::vec2(0.7f, 0.7f)})
        EmitLines(origin + d * w, widest, out, true);
    }
    EmitLines(origin, widest, out, false);
    return {widest, height};
  }

 private:
  void EmitLines(glm::vec2 origin, float widest, DrawList2D* out, bool rim) const {
    float top = origin.y;
    for (const Line& l : lines_) {
      // Lines are aligned within the widest one: a line of 60 in a block of 100 starts at 20 when
      // alignX is 0.5. y runs downwards here.
      glm::vec2 pen(origin.x + (widest - l.width) * style_.alignX, top + l.ascent);
      for (size_t k = l.first; k < l.end; ++k) {
        const Item& it = items_[k];
        // Icons get no rim. A glyph's rim takes the outline colour, faded by the glyph's own
        // opacity.
        if (rim && it.texture != Texture2D::Font) continue;
        Quad2D q;
        q.min = pen + it.min;
        q.max = pen + it.max;
        q.uvMin = it.uvMin;
        q.uvMax = it.uvMax;
        q.color = it.color;
        if (rim)
          q.color = Color(style_.outline.r, style_.outline.g, style_.outline.b,
                          style_.outline.a * it.color.a);
        q.texture = it.texture;
        out->quads.push_back(q);
      }
      top += l.height;
    }
  }

  // Font metrics are given at the baked size; this brings them to the size on top of the stack.
  float Scale() const { return sizes_.back() / Font::kBakedSize; }

  // Raises the current line to fit the size in force. Char, Sprite and Break call it first, so
  // mixed sizes share the baseline of the largest ascent and an empty line still has height.
  void Grow() {
    float s = Scale();
    line_.ascent = std::max(line_.ascent, font_.ascent() * s);
    line_.height = std::max(line_.height, TextLayout::LineHeight(sizes_.back()));
  }

  void Char(uint32_t cp) {
    Grow();
    Font::Face face = bold_ > 0 || style_.bold ? Font::Bold : Font::Regular;
    const Glyph& g = font_.Find(face, cp);
    float s = Scale();
    // Kerning needs a preceding glyph in the run; zero means there is none.
    if (previous_) pen_ += font_.Kerning(face, previous_, cp) * s;
    previous_ = cp;
    // Glyphs without a visible box, such as a blank, only advance the pen.
    if (g.offsetMax.x > g.offsetMin.x)
      items_.push_back({glm::vec2(pen_, 0) + g.offsetMin * s, glm::vec2(pen_, 0) + g.offsetMax * s,
                        g.uvMin, g.uvMax, colors_.back(), Texture2D::Font});
    pen_ += g.advance * s;
  }

  void Sprite(int index) {
    Grow();
    previous_ = 0;
    const std::string* name = IconAtlas::SpriteName(style_.spriteSet, index);
    const IconRect* rect = name ? IconAtlas::Find(*name) : nullptr;
    // A missing sprite takes no width, but its tag still counts as handled and is not drawn as
    // text.
    if (!rect) {
      WarnMissingSprite(style_.spriteSet, index);
      return;
    }
    float s = Scale(), h = (font_.ascent() - font_.descent()) * s;
    // Icons keep their own colours; only the label's opacity applies.
    Color tint(1, 1, 1, colors_.back().a);
    // The icon is a square spanning ascent to descent. With y downwards, the top lies at minus the
    // ascent and the bottom at minus the descent.
    items_.push_back({{pen_, -font_.ascent() * s},
                      {pen_ + h, -font_.descent() * s},
                      rect->uvMin,
                      rect->uvMax,
                      tint,
                      Texture2D::Icons});
    pen_ += h;
  }

  void Break() {
    Grow();
    line_.width = pen_;
    line_.end = items_.size();
    lines_.push_back(line_);
    // The next line starts empty where this one ended. The colour, size and bold state is left
    // alone, so open tags carry over line breaks.
    line_ = Line{items_.size(), items_.size()};
    pen_ = 0;
    previous_ = 0;
  }

  // Applies a known tag; false leaves it to be drawn as text.
  bool Tag(std::string_view tag) {
    std::string_view name = tag, value;
    if (size_t eq = tag.find('='); eq != std::string_view::npos) {
      name = tag.substr(0, eq);
      value = Unquote(tag.substr(eq + 1));
    }
    // Values are checked before any state changes, so a rejected tag leaves the builder as it was.
    if (name == "sprite") {
      int n;
      if (!ParseInt(value, n)) return false;
      Sprite(n);
    } else if (name == "color") {
      Color c;
      if (!Color::FromHex(std::string(value).c_str(), c) && !NamedColor(value, c)) return false;
      // The label's opacity also applies to tagged colours: a half opaque colour in a half opaque
      // label comes out at 0.25.
      c.a *= style_.color.a;
      colors_.push_back(c);
    } else if (name == "size") {
      int n;
      bool percent = !value.empty() && value.back() == '%';
      if (!ParseInt(percent ? value.substr(0, value.size() - 1) : value, n) || n <= 0) return false;
      // A percentage refers to the style's size and not to the enclosing tag: at pixelSize 40,
      // 150% gives 60 even inside another size tag.
      sizes_.push_back(percent ? style_.pixelSize * n / 100.0f : float(n));
      previous_ = 0;
    } else if (tag == "b") {
      ++bold_;
      previous_ = 0;
    } else if (tag == "br") {
      Break();
    } else if (tag == "/color") {
      // The style's entry stays on the stack, so a surplus closing tag has no effect and back()
      // stays valid.
      if (colors_.size() > 1) colors_.pop_back();
    } else if (tag == "/size") {
      if (sizes_.size() > 1) sizes_.pop_back();
    } else if (tag == "/b") {
      // Bold is a count so that nested tags close one by one; surplus closing tags stop at zero.
      bold_ = std::max(0, bold_ - 1);
    } else {
      return false;
    }
    return true;
  }

  const TextStyle& style_;
  const Font& font_;
  std::vector<Color>& colors_;
  std::vector<float>& sizes_;
  int bold_ = 0;
  float pen_ = 0;
  uint32_t previous_ = 0;  // for kerning; reset by icons and line breaks
  std::vector<Item>& items_;
  std::vector<Line>& lines_;
  Line line_;
};

// Initializing this constant runs Install; the comma expression supplies a value, as Install
// returns none.
[[maybe_unused]] const bool installed = (TextLayout::Install(), true);

}  // namespace

glm::vec2 TextLayout::Layout(const std::string& richText, const TextStyle& style, glm::vec2 origin,
                             DrawList2D* out) {
  static Scratch scratch;  // layout runs on the main thread only and never nests
  Builder b(style, scratch);
  b.Run(richText);
  return b.Emit(origin, out);
}

void TextLayout::Install() {
  SetTextLayout(&TextLayout::Layout);
}

// The descent is subtracted because it is measured upwards from the baseline, negative below it.
// Ascent 30, descent -8 and gap 2 at a baked size of 40 give a line of 20 at pixel size 20.
float TextLayout::LineHeight(float pixelSize) {
  const Font& f = Font::Default();
  return (f.ascent() - f.descent() + f.lineGap()) * pixelSize / Font::kBakedSize;
}

}  // namespace engine
