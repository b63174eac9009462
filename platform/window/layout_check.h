#pragma once
// The check that nothing on screen is drawn over anything else: two shown texts that overlap,
// a text over an ad banner or over a button it does not belong to, and two controls that
// overlap or touch. Texts are measured as drawn (their lines, wrapped and aligned), not by their
// rects. What is out of sight does not count: behind a modal panel, or wholly under an opaque
// image drawn after it.

#include <memory>
#include <string>
#include <vector>

#include "platform/window/ad_display.h"
#include "platform/window/ui_layout.h"

namespace sd {
class Text;
}

namespace sd::window {

// The interface's font without a window: where a text's lines land.
class TextMeasure {
 public:
  TextMeasure();
  ~TextMeasure();
  TextMeasure(const TextMeasure&) = delete;
  TextMeasure& operator=(const TextMeasure&) = delete;
  // One box per drawn line, window pixels; none for an empty text.
  std::vector<ScreenRect> line_boxes(const Text& text, const ScreenRect& box, float scale) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Where a shown banner sits on a window laid out as `layout`.
ScreenRect banner_box(const AdPlaceholder& banner, const UiLayout& layout);

// One line per fault, naming both things by their object paths and texts; empty when sound.
std::vector<std::string> layout_faults(const UiLayout& layout, const std::vector<AdPlaceholder>& banners, const TextMeasure& measure);

}  // namespace sd::window
