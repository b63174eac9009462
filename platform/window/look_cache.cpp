/*
 * Slots keyed by material address let repeat calls within a frame skip both the material read and
 * the texture lookup.
 */
#include "platform/window/look_cache.h"

#include "platform/core/asset_library.h"
#include "platform/window/gl_textures.h"

namespace sd::window {

const LookCache::Entry& LookCache::of(World& world, TextureCache& textures, const Asset& material, unsigned frame) {
  auto [it, added] = slots_.try_emplace(&material);
  Slot& s = it->second;
  if (added || s.revision != material.revision) {
    s.entry.look = material_look(material);
    s.revision = material.revision;
    // Differs from `frame` even when 0 wraps, so the new look's texture is found below in this
    // same call.
    s.frame = frame - 1;
  }
  if (s.frame != frame) {
    s.entry.texture = s.entry.look.texture.empty() ? nullptr : textures.find(world, s.entry.look.texture);
    s.frame = frame;
  }
  return s.entry;
}

}  // namespace sd::window
