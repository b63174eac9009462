#include "platform/render/render_components.h"

#include "platform/scene/registry.h"

namespace sd {

SD_COMPONENT(MeshRenderer) {
  f.field("mesh", &MeshRenderer::mesh);
  f.asset("material", &MeshRenderer::material, "material");
  f.field("color", &MeshRenderer::color);
  f.field("glow", &MeshRenderer::glow);
}

SD_COMPONENT(Camera) {
  f.field("depth", &Camera::depth);
  f.field("field_of_view", &Camera::field_of_view);
  f.field("near_clip", &Camera::near_clip);
  f.field("far_clip", &Camera::far_clip);
  f.field("target_texture", &Camera::target_texture);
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
  f.field("width", &LineRenderer::width);
  f.field("color", &LineRenderer::color);
}

}  // namespace sd
