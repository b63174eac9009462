#pragma once
// How an interface text breaks into lines and where each line sits, with the interface's font:
// shared by the drawer and by the measure the layout check uses.

#include <imgui.h>

#include <string>
#include <vector>

#include "platform/window/ui_layout.h"

namespace sd {
class Text;
}

namespace sd::window {

// The font files tried in turn; ImGui's own font when none is there.
inline constexpr const char* kUiFontFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};
inline constexpr float kUiAtlasPixels = 40;

// Adds the interface's font to `atlas`.
ImFont* add_ui_font(ImFontAtlas& atlas);

struct UiTextLine {
  const char* begin;
  const char* end;
  ImVec2 at;  // top left, window pixels
  float width, size;
};

// The lines of `text` drawn inside `box` at `scale`: wrapped to the box's width, centred in its
// height, aligned as the text asks.
std::vector<UiTextLine> ui_text_lines(const ImFont& font, const Text& text, const ScreenRect& box, float scale);

}  // namespace sd::window
