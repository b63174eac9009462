#pragma once
// The looks of the materials a frame draws. Reading a material (its colour from text, its
// texture's name) for every mesh of every frame cost the main thread more than drawing them,
// and on a software rasteriser the main thread's time is taken from the raster threads.

#include <unordered_map>

#include "platform/window/scene_view.h"

namespace sd {
struct Asset;
class World;
}  // namespace sd

namespace sd::window {

struct GlTexture;
class TextureCache;

class LookCache {
 public:
  struct Entry {
    MaterialLook look;
    const GlTexture* texture = nullptr;  // nullptr: untextured, or the texture is missing
  };
  // The material's look, read again only once the material changed; its texture found once a
  // frame (a render target of that name may appear at any frame).
  const Entry& of(World& world, TextureCache& textures, const Asset& material, unsigned frame);

 private:
  struct Slot {
    unsigned revision = 0, frame = 0;
    Entry entry;
  };
  std::unordered_map<const Asset*, Slot> slots_;
};

}  // namespace sd::window
