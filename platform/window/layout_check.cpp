/*
 * Checks a finished layout for things drawn over each other. It first marks the elements that are
 * out of sight, then gathers the visible texts with one box per drawn line and the visible
 * controls, and last compares them pair by pair. Texts may share up to half a pixel with a
 * neighbour, while controls may not even meet at an edge. Boxes are in window pixels throughout.
 */
#include "platform/window/layout_check.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/ui/ui_components.h"
#include "platform/window/detail/ui_text.h"

namespace sd::window {

// Keeps the ImGui types out of the header. The font belongs to the atlas, so the two must live and
// die together.
struct TextMeasure::Impl {
  ImFontAtlas atlas;
  ImFont* font = nullptr;
};

TextMeasure::TextMeasure() : impl_(std::make_unique<Impl>()) {
  // The font has to be in the atlas before Build(), which makes the glyphs of the fonts added so
  // far.
  impl_->font = add_ui_font(impl_->atlas);
  impl_->atlas.Build();
}

// Defined here because the unique_ptr needs the complete Impl to delete it.
TextMeasure::~TextMeasure() = default;

std::vector<ScreenRect> TextMeasure::line_boxes(const Text& text, const ScreenRect& box, float scale) const {
  std::vector<ScreenRect> out;
  for (const UiTextLine& l : ui_text_lines(*impl_->font, text, box, scale))
    if (l.end > l.begin) out.push_back({l.at.x, l.at.y, l.at.x + l.width, l.at.y + l.size});
  return out;
}

ScreenRect banner_box(const AdPlaceholder& b, const UiLayout& layout) {
  UiRect r;
  r.anchor = b.position;
  r.offset = {b.x, b.y, 0};
  // A width of 0 or less spans the window. Dividing by the scale turns pixels into layout units:
  // 1920 pixels at scale 2 make 960.
  r.size = {b.width > 0 ? b.width : layout.width / layout.scale, b.height, 0};
  return place(r, {0, 0, layout.width, layout.height}, layout.scale);
}

namespace {

// Overlapping by more than a hair (anti-aliased edges may meet).
bool overlap(const ScreenRect& a, const ScreenRect& b) {
  constexpr float kHair = 0.5f;
  // Both axes must share more than the hair: boxes ending at x 100 and starting at x 99.7 share
  // 0.3 and pass.
  return std::min(a.x1, b.x1) - std::max(a.x0, b.x0) > kHair && std::min(a.y1, b.y1) - std::max(a.y0, b.y0) > kHair;
}

// Sharing an edge or more.
bool touch(const ScreenRect& a, const ScreenRect& b) {
  // The comparison includes equality, so a box ending at x 100 touches one starting at x 100.
  return std::min(a.x1, b.x1) >= std::max(a.x0, b.x0) && std::min(a.y1, b.y1) >= std::max(a.y0, b.y0);
}

bool contains(const ScreenRect& outer, const ScreenRect& inner) {
  return outer.x0 <= inner.x0 && outer.y0 <= inner.y0 && outer.x1 >= inner.x1 && outer.y1 >= inner.y1;
}

// Elements out of sight: behind a modal panel, or wholly under an opaque image drawn later (a
// buy button over the next button, a lock over its level's button), with all they hold.
std::vector<bool> hidden_elements(const UiLayout& layout) {
  const auto& el = layout.elements;
  const GameObject* modal = layout.modal < 0 ? nullptr : el[static_cast<std::size_t>(layout.modal)].object;
  std::vector<bool> hidden(el.size(), false);
  for (std::size_t i = 0; i < el.size(); ++i) {
    // Reads the parent's result, which is right only if parents come before their children in the
    // list.
    if (el[i].parent >= 0 && hidden[static_cast<std::size_t>(el[i].parent)]) {
      hidden[i] = true;
      continue;
    }
    if (!inside(*el[i].object, modal)) {
      hidden[i] = true;
      continue;
    }
    // Only later elements can cover this one, and its own descendants do not count. One image must
    // contain the whole box; two that hide half each do not hide it.
    for (std::size_t j = i + 1; j < el.size() && !hidden[i]; ++j) {
      const Image* cover = el[j].image;
      hidden[i] = cover && cover->color.a >= 0.95f && cover->fill >= 1 && !inside(*el[j].object, el[i].object) &&
                  contains(el[j].box, el[i].box);
    }
  }
  return hidden;
}

struct ShownText {
  const UiElement* element;
  std::vector<ScreenRect> lines;
  std::string name;
};

}  // namespace

std::vector<std::string> layout_faults(const UiLayout& layout, const std::vector<AdPlaceholder>& banners, const TextMeasure& measure) {
  const std::vector<bool> hidden = hidden_elements(layout);
  std::vector<ShownText> texts;
  std::vector<const UiElement*> controls;
  for (std::size_t i = 0; i < layout.elements.size(); ++i) {
    const UiElement& e = layout.elements[i];
    if (hidden[i]) continue;
    // Tested before the text checks so that a control without text of its own is still gathered.
    if (has_control(*e.object)) controls.push_back(&e);
    if (!e.text || e.text->color.a <= 0.02f) continue;
    ShownText t{&e, measure.line_boxes(*e.text, e.box, layout.scale), {}};
    if (t.lines.empty()) continue;
    t.name = "text \"" + e.text->text + "\" (" + e.object->path() + ")";
    texts.push_back(std::move(t));
  }
  auto any_overlap = [](const std::vector<ScreenRect>& lines, const ScreenRect& r) {
    return std::any_of(lines.begin(), lines.end(), [&](const ScreenRect& l) { return overlap(l, r); });
  };
  std::vector<std::string> faults;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // Starting after i reports each pair once and never sets a text against itself.
    for (std::size_t j = i + 1; j < texts.size(); ++j)
      if (std::any_of(texts[j].lines.begin(), texts[j].lines.end(), [&](const ScreenRect& l) { return any_overlap(texts[i].lines, l); }))
        faults.push_back(texts[i].name + " overlaps " + texts[j].name);
    for (const AdPlaceholder& b : banners)
      if (any_overlap(texts[i].lines, banner_box(b, layout))) faults.push_back(texts[i].name + " overlaps the ad banner " + b.label);
    for (const UiElement* c : controls)
      if (!inside(*texts[i].element->object, c->object) && any_overlap(texts[i].lines, c->box))
        faults.push_back(texts[i].name + " overlaps the button " + c->object->path());
  }
  for (std::size_t i = 0; i < controls.size(); ++i)
    for (std::size_t j = i + 1; j < controls.size(); ++j)
      if (!inside(*controls[j]->object, controls[i]->object) && !inside(*controls[i]->object, controls[j]->object) &&
          touch(controls[i]->box, controls[j]->box))
        faults.push_back("the button " + controls[i]->object->path() + " touches the button " + controls[j]->object->path());
  return faults;
}

}  // namespace sd::window
