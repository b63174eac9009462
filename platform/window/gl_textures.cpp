/*
 * Keeps two maps of GL textures by name, one for generated assets and one for camera targets, and
 * fills an entry the first time its name is asked for. find() looks among the targets first, so
 * once render_target() has made a target, that name shows the camera's picture even if an asset of
 * the same name was uploaded before. Returned pointers and references lead into std::map nodes,
 * which stay put as entries are added. Making an entry and destroying the cache issue GL calls, so
 * both need the context current.
 */
#include "platform/window/gl_textures.h"

#include <algorithm>

#include "platform/core/world.h"
#include "platform/window/detail/gl_api.h"
#include "platform/window/texture_gen.h"

namespace sd::window {

TextureCache::~TextureCache() {
  for (auto* m : {&assets_, &targets_})
    for (auto& [name, t] : *m) {
      if (t.id) glDeleteTextures(1, &t.id);
      if (t.framebuffer) glDeleteFramebuffers(1, &t.framebuffer);
      if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    }
}

const GlTexture* TextureCache::find(World& world, const std::string& name) {
  if (name.empty()) return nullptr;
  if (auto it = targets_.find(name); it != targets_.end()) return &it->second;
  if (auto it = assets_.find(name); it != assets_.end()) return it->second.id ? &it->second : nullptr;
  // The entry is made before the asset is looked up: a missing asset leaves id 0 behind, and later
  // calls return nullptr without repeating the warning.
  GlTexture& t = assets_[name];
  const Asset* a = world.assets().find("texture", name);
  if (!a) {
    world.console().warn("texture \"" + name + "\" is not in the asset library");
    return nullptr;
  }
  const TexturePixels px = generate_texture(*a);
  if (!px.error.empty()) world.console().warn("texture \"" + name + "\": " + px.error);
  glGenTextures(1, &t.id);
  glBindTexture(GL_TEXTURE_2D, t.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, px.width, px.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.rgba.data());
  // The default minifying filter below reads mipmaps; without a full chain the texture would be
  // incomplete.
  glGenerateMipmap(GL_TEXTURE_2D);
  const Value* f = a->get("filter");
  const bool nearest = f && f->is_string() && f->as_string() == "nearest";
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, nearest ? GL_NEAREST : GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  t.width = px.width;
  t.height = px.height;
  return &t;
}

const GlTexture& TextureCache::render_target(World& world, const std::string& name) {
  if (auto it = targets_.find(name); it != targets_.end()) return it->second;
  int w = 256, h = 256;
  if (const Asset* a = world.assets().find("texture", name))
    if (const Value* s = a->get("size")) {
      if (s->is_number()) w = h = static_cast<int>(s->as_number());
      if (s->is_array() && s->as_array().size() == 2 && s->as_array()[0].is_number() && s->as_array()[1].is_number()) {
        w = static_cast<int>(s->as_array()[0].as_number());
        h = static_cast<int>(s->as_array()[1].as_number());
      }
    }
  GlTexture& t = targets_[name];
  // Each side is clamped by itself, so a "size" of [4000, 8] gives 2048 x 16.
  t.width = std::clamp(w, 16, 2048);
  t.height = std::clamp(h, 16, 2048);
  t.bottom_up = true;
  glGenTextures(1, &t.id);
  glBindTexture(GL_TEXTURE_2D, t.id);
  // A null pointer reserves storage without filling it. There is only level 0, so the filter must
  // be one that reads no mipmaps.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenRenderbuffers(1, &t.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, t.width, t.height);
  glGenFramebuffers(1, &t.framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.id, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    world.console().warn("camera target \"" + name + "\" could not be made");
  // Leaves the default framebuffer bound, not the one bound before the call.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return t;
}

}  // namespace sd::window
