/*
 * Gives the registry the named fields of the drawing components, and decides whether a camera
 * draws a given layer. The components hold plain data, so apart from that test there is no
 * behaviour here.
 */
#include "platform/render/render_components.h"

#include "platform/scene/registry.h"

namespace sd {

SD_COMPONENT(MeshRenderer) {
  f.field("mesh", &MeshRenderer::mesh);
  // Registered as an asset of the kind "material", since the member is a pointer to a shared Asset
  // and not a value of its own.
  f.asset("material", &MeshRenderer::material, "material");
  f.field("color", &MeshRenderer::color);
  f.field("glow", &MeshRenderer::glow);
  f.field("layer", &MeshRenderer::layer);
}

SD_COMPONENT(Camera) {
  f.field("depth", &Camera::depth);
  f.field("field_of_view", &Camera::field_of_view);
  f.field("near_clip", &Camera::near_clip);
  f.field("far_clip", &Camera::far_clip);
  f.field("target_texture", &Camera::target_texture);
  f.field("layers", &Camera::layers);
  f.field("orthographic_size", &Camera::orthographic_size);
}

// An unnamed layer passes for every camera. A named one needs an exact, case-sensitive match, so a
// camera with an empty list draws just the unnamed layer.
bool Camera::draws(const std::string& layer) const {
  if (layer.empty()) return true;
  for (const std::string& l : layers)
    if (l == layer) return true;
  return false;
}

SD_COMPONENT(Light) {
  f.field("kind", &Light::kind);
  f.field("color", &Light::color);
  f.field("intensity", &Light::intensity);
  f.field("range", &Light::range);
}

SD_COMPONENT(TextMesh) {
  f.field("text", &TextMesh::text);
  f.field("character_size", &TextMesh::character_size);
  f.field("color", &TextMesh::color);
}

SD_COMPONENT(LineRenderer) {
  f.field("positions", &LineRenderer::positions);
  f.field("start_width", &LineRenderer::start_width);
  f.field("end_width", &LineRenderer::end_width);
  f.field("color", &LineRenderer::color);
  f.field("layer", &LineRenderer::layer);
}

}  // namespace sd
