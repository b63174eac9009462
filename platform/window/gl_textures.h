#pragma once
// GL textures by name: "texture" assets generated on first use, and the colour targets that
// cameras with a target texture draw into (the minimap).

#include <map>
#include <string>

namespace sd {
class World;
}

namespace sd::window {

struct GlTexture {
  unsigned id = 0;
  int width = 0, height = 0;
  bool bottom_up = false;  // a render target: its first row is the bottom
  unsigned framebuffer = 0;
  unsigned depth = 0;
};

class TextureCache {
 public:
  TextureCache() = default;
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // A render target of that name, else the texture asset; nullptr when neither exists.
  const GlTexture* find(World& world, const std::string& name);
  // The target a camera draws into, made on first use; sized by the "texture" asset of that
  // name ("size"), else 256 x 256.
  const GlTexture& render_target(World& world, const std::string& name);

 private:
  std::map<std::string, GlTexture> assets_;
  std::map<std::string, GlTexture> targets_;
};

}  // namespace sd::window
