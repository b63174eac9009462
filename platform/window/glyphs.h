#pragma once
// Glyph quads for text drawn in the world, from the interface's font atlas.

#include <string_view>
#include <vector>

namespace sd::window {

struct GlyphQuad {
  float x0, y0, x1, y1;  // pixels at the atlas size, y down, from the line's top left
  float u0, v0, u1, v1;
};

class GlyphSource {
 public:
  virtual ~GlyphSource() = default;
  // Lays out one line; returns its width in pixels at line_height().
  virtual float layout_line(std::string_view text, std::vector<GlyphQuad>& out) const = 0;
  virtual float line_height() const = 0;
  virtual unsigned atlas() const = 0;  // the GL texture
};

}  // namespace sd::window
