#pragma once
// What the window draws: meshes, cameras, lights, 3D text and lines. Data only; the
// renderer reads it.

#include <string>
#include <vector>

#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace sd {

struct Asset;

class Light : public Component {
 public:
  std::string kind = "directional";  // or "point"
  Color color;
  float intensity = 1;
  float range = 10;  // metres, point lights
};

// A primitive mesh: "box", "wedge", "cylinder", "sphere" or "plane", unit sized and scaled
// by the object's transform.
class MeshRenderer : public Component {
 public:
  std::string mesh = "box";
  Asset* material = nullptr;  // a "material" asset: color, texture
  Color color;                // used when there is no material
  // A lamp's glass: while this light shines the mesh glows in its colour, as bright as the
  // light's intensity (0 to 1), whatever lights the scene.
  Light* glow = nullptr;
  // Empty: every camera draws it. Named: only cameras that list the layer do (a minimap's
  // line and icon stay off the driving view).
  std::string layer;
};

class Camera : public Component {
 public:
  float depth = 0;             // the enabled camera with the highest depth is the main view
  float field_of_view = 60;    // degrees, vertical
  float near_clip = 0.3f;
  float far_clip = 2000;
  std::string target_texture;  // drawn into this texture instead of the screen (minimap)
  std::vector<std::string> layers;  // named render layers it draws besides the unnamed one
  float orthographic_size = 0;      // > 0: a parallel view this many metres from centre to top

  bool draws(const std::string& layer) const;
};

// Text drawn in the world, facing its transform's forward.
class TextMesh : public Component {
 public:
  std::string text;
  float character_size = 1;
  Color color;
};

// A flat strip through `positions`, turned toward the viewer, its width blended from the
// first point to the last.
class LineRenderer : public Component {
 public:
  std::vector<Vec3> positions;
  float start_width = 0.2f;
  float end_width = 0.2f;
  Color color;
  std::string layer;  // see MeshRenderer::layer
};

}  // namespace sd
