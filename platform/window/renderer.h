#pragma once
// Draws the world's 3D view with OpenGL 3.3: the sky, primitive meshes with their materials,
// one directional light and the nearest point lights, lines and 3D text, from the main camera
// and from each camera that draws into a texture.

#include <memory>
#include <string>
#include <vector>

#include "platform/window/ui_layout.h"

namespace sd {
class World;
}

namespace sd::window {

class GlyphSource;
class TextureCache;

class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  bool init(std::string& error);
  void set_glyphs(const GlyphSource* glyphs);
  // Draws the debug overlay (the gizmo sources' shapes) too; off in normal play.
  void set_debug_draw(bool on);
  TextureCache& textures();
  // The 3D view's internal resolution as a share of the window's, kMinRenderScale (game_window.h) to 1.
  void set_render_scale(float scale);
  // Into the window's framebuffer, `width` x `height` pixels. The interface drawn after it hides
  // the `covered` boxes (window pixels, y down) with opaque colour: the main view leaves them out.
  void draw(World& world, int width, int height, const std::vector<ScreenRect>& covered = {});

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace sd::window
