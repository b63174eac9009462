#pragma once
// Draws the on-screen interface with Dear ImGui draw lists: panels, images (with fill),
// buttons (hover, pressed and disabled looks), texts, then the ads placeholders on top. Its
// font atlas also serves the renderer's 3D text.

#include <memory>
#include <string>

#include "platform/window/glyphs.h"

namespace sd {
class World;
class AdDisplay;
}  // namespace sd

namespace sd::window {

struct UiLayout;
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

  float layout_line(std::string_view text, std::vector<GlyphQuad>& out) const override;
  float line_height() const override;
  unsigned atlas() const override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace sd::window
