#pragma once
// GLSL 330 core sources of the renderer.

#include <string>

namespace sd::window::shaders {

// The source with `#define NAME` after its first line (the #version line).
inline std::string with_define(const char* source, const char* name) {
  std::string s(source);
  const auto eol = s.find('\n');
  return s.insert(eol == std::string::npos ? s.size() : eol + 1, std::string("#define ") + name + "\n");
}

inline constexpr const char* kLitVertex = R"(#version 330 core
invariant gl_Position;  // both builds of the lit shader put a mesh at the same depths
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_model;
uniform mat4 u_view_proj;
uniform mat3 u_normal_matrix;
uniform vec2 u_tiling;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
void main() {
  vec4 w = u_model * vec4(a_pos, 1.0);
  v_world = w.xyz;
  v_normal = u_normal_matrix * a_normal;
  v_uv = a_uv * u_tiling;
  gl_Position = u_view_proj * w;
}
)";

inline constexpr const char* kLitFragment = R"(#version 330 core
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
out vec4 frag;
uniform vec4 u_color;
uniform sampler2D u_texture;
uniform int u_textured;
uniform int u_unlit;
uniform vec3 u_sun_dir;
uniform vec3 u_sun_color;
uniform vec3 u_ambient_top;
uniform vec3 u_ambient_bottom;
uniform int u_point_count;
uniform vec4 u_point_pos[8];
uniform vec3 u_point_color[8];
uniform vec3 u_eye;
uniform vec3 u_fog_color;
uniform float u_fog_density;
void main() {
  vec4 base = u_color;
  if (u_textured != 0) base *= texture(u_texture, v_uv);
  vec3 c = base.rgb;
  if (u_unlit == 0) {
    vec3 n = normalize(v_normal);
    vec3 light = mix(u_ambient_bottom, u_ambient_top, n.y * 0.5 + 0.5);
    light += u_sun_color * max(dot(n, -u_sun_dir), 0.0);
#ifdef POINT_LIGHTS
    for (int i = 0; i < u_point_count; ++i) {
      vec3 d = u_point_pos[i].xyz - v_world;
      float dist = length(d);
      float att = clamp(1.0 - dist / u_point_pos[i].w, 0.0, 1.0);
      light += u_point_color[i] * att * att * max(dot(n, d / max(dist, 1e-4)), 0.2);
    }
#endif
    c *= light;
  }
  float f = 1.0 - exp(-u_fog_density * length(v_world - u_eye));
  frag = vec4(mix(c, u_fog_color, clamp(f, 0.0, 1.0)), base.a);
}
)";

inline constexpr const char* kSkyVertex = R"(#version 330 core
out vec2 v_ndc;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  v_ndc = p;
  gl_Position = vec4(p, 1.0, 1.0);  // on the far plane: drawn only where nothing else is
}
)";

inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec2 v_ndc;
out vec4 frag;
uniform mat4 u_inv_view_proj;
uniform vec3 u_top;
uniform vec3 u_horizon;
uniform vec3 u_bottom;
void main() {
  vec4 a = u_inv_view_proj * vec4(v_ndc, -1.0, 1.0);
  vec4 b = u_inv_view_proj * vec4(v_ndc, 1.0, 1.0);
  vec3 d = normalize(b.xyz / b.w - a.xyz / a.w);
  vec3 c = d.y >= 0.0 ? mix(u_horizon, u_top, pow(d.y, 0.6)) : mix(u_horizon, u_bottom, pow(-d.y, 0.35));
  frag = vec4(c, 1.0);
}
)";

inline constexpr const char* kFlatVertex = R"(#version 330 core
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_view_proj;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = u_view_proj * vec4(a_pos, 1.0);
}
)";

inline constexpr const char* kFlatFragment = R"(#version 330 core
in vec2 v_uv;
in vec4 v_color;
out vec4 frag;
uniform sampler2D u_texture;
uniform int u_textured;
void main() {
  vec4 c = v_color;
  if (u_textured != 0) c *= texture(u_texture, v_uv);
  if (c.a < 0.02) discard;
  frag = c;
}
)";

}  // namespace sd::window::shaders
