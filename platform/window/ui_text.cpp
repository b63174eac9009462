/*
 * Loads the interface font and breaks a text into wrapped, aligned lines. The lines point into the
 * Text's own string, so it must stay alive and unchanged while they are used.
 */
#include "platform/window/detail/ui_text.h"

#include <algorithm>
#include <cfloat>
#include <filesystem>

#include "platform/ui/ui_components.h"

namespace sd::window {

ImFont* add_ui_font(ImFontAtlas& atlas) {
  for (const char* f : kUiFontFiles)
    if (std::filesystem::exists(f))
      if (ImFont* font = atlas.AddFontFromFileTTF(f, kUiAtlasPixels)) return font;
  ImFontConfig cfg;
  cfg.SizePixels = kUiAtlasPixels;
  return atlas.AddFontDefault(&cfg);
}

std::vector<UiTextLine> ui_text_lines(const ImFont& font, const Text& t, const ScreenRect& box, float scale) {
  std::vector<UiTextLine> lines;
  if (t.text.empty()) return lines;
  const float size = std::max(1.0f, t.font_size * scale);
  const float wrap = std::max(1.0f, box.width());
  const char* s = t.text.c_str();
  const char* end = s + t.text.size();
  while (s < end) {
    const char* nl = std::find(s, end, '\n');
    const char* p = s;
    while (p < nl) {
      const char* cut = font.CalcWordWrapPositionA(size / font.FontSize, p, nl, wrap);
      // Forces progress when not even one character fits; otherwise the loop would never end.
      if (cut == p) cut = p + 1;
      lines.push_back({p, cut, {}, 0, size});
      p = cut;
      while (p < nl && *p == ' ') ++p;
    }
    // A blank line keeps its height.
    if (s == nl) lines.push_back({s, s, {}, 0, size});
    s = nl < end ? nl + 1 : end;
  }
  const float total = size * static_cast<float>(lines.size());
  // Three lines of size 20 in a box 100 high start 20 below its top.
  float y = box.y0 + (box.height() - total) * 0.5f;
  for (UiTextLine& l : lines) {
    l.width = font.CalcTextSizeA(size, FLT_MAX, 0, l.begin, l.end).x;
    float x = box.x0 + (box.width() - l.width) * 0.5f;
    if (t.align == "left") x = box.x0;
    if (t.align == "right") x = box.x1 - l.width;
    l.at = {x, y};
    y += size;
  }
  return lines;
}

}  // namespace sd::window
