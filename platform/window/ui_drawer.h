#pragma once
// Draws the on-screen interface with Dear ImGui draw lists: panels, images (with fill),
// buttons (hover, pressed and disabled looks), texts, then the ads placeholders on top. Its
// font atlas also serves the renderer's 3D text.

#include <memory>
#include <string>
#include <vector>

#include "platform/window/glyphs.h"
#include "platform/window/ui_layout.h"

namespace sd {
class World;
class AdDisplay;
}  // namespace sd

namespace sd::window {

class TextureCache;
class InputRouter;

class UiDrawer final : public GlyphSource {
 public:
  UiDrawer();
  ~UiDrawer() override;
  UiDrawer(const UiDrawer&) = delete;
  UiDrawer& operator=(const UiDrawer&) = delete;

  // Needs the GL context current.
  bool init(std::string& error);
  void draw(World& world, const UiLayout& layout, TextureCache& textures, const InputRouter& input, AdDisplay* ads);
  // The parts of the screen that draw() covers with an opaque plain colour: the 3D view need
  // not shade its pixels there.
  std::vector<ScreenRect> opaque_boxes(World& world, const UiLayout& layout, TextureCache& textures,
                                       const InputRouter& input) const;

  float layout_line(std::string_view text, std::vector<GlyphQuad>& out) const override;
  float line_height() const override;
  unsigned atlas() const override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace sd::window
