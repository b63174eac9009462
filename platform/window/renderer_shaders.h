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

// The lit shader is built in variants, one per set of these switches, so that a software
// rasteriser runs only the work a mesh needs (it pays for both sides of every branch):
//   TEXTURED      the material has a texture
//   UNLIT         the material's colour as it is
//   SMOOTH        normals vary across a face (sphere, cylinder): light each pixel; otherwise
//                 the sun and the sky's light are worked out once per face
//   POINT_LIGHTS  some point light reaches the mesh
inline constexpr const char* kLitVertex = R"(#version 330 core
invariant gl_Position;  // both builds of the lit shader put a mesh at the same depths
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
// Per instance: one draw gives every mesh of a run its own place and colour.
layout(location = 3) in mat4 i_model;
layout(location = 7) in mat3 i_normal_matrix;
layout(location = 10) in vec4 i_color;
layout(location = 11) in vec2 i_tiling;
uniform mat4 u_view_proj;
uniform vec3 u_sun_dir;
uniform vec3 u_sun_color;
uniform vec3 u_ambient_top;
uniform vec3 u_ambient_bottom;
uniform vec3 u_eye;
out vec3 v_rel;  // from the eye: the fog needs no subtraction per pixel
flat out vec4 v_color;  // a fragment uniform would change the fragment state at every run
#ifdef TEXTURED
out vec2 v_uv;
#endif
#ifdef SMOOTH
out vec3 v_normal;
#elif !defined(UNLIT)
flat out vec3 v_lit;  // the face's colour in the sun and the sky's light
#ifdef POINT_LIGHTS
flat out vec3 v_normal;
#endif
#endif
void main() {
  vec4 w = i_model * vec4(a_pos, 1.0);
  v_rel = w.xyz - u_eye;
  v_color = i_color;
#ifdef TEXTURED
  v_uv = a_uv * i_tiling;
#endif
#ifdef SMOOTH
  v_normal = i_normal_matrix * a_normal;
#elif !defined(UNLIT)
  vec3 n = normalize(i_normal_matrix * a_normal);
  vec3 light = mix(u_ambient_bottom, u_ambient_top, n.y * 0.5 + 0.5) + u_sun_color * max(dot(n, -u_sun_dir), 0.0);
  v_lit = i_color.rgb * light;
#ifdef POINT_LIGHTS
  v_normal = n;
#endif
#endif
  gl_Position = u_view_proj * w;
}
)";

inline constexpr const char* kLitFragment = R"(#version 330 core
in vec3 v_rel;
flat in vec4 v_color;
#ifdef TEXTURED
in vec2 v_uv;
uniform sampler2D u_texture;
#endif
#ifdef SMOOTH
in vec3 v_normal;
#elif !defined(UNLIT)
flat in vec3 v_lit;
#ifdef POINT_LIGHTS
flat in vec3 v_normal;
#endif
#endif
out vec4 frag;
uniform vec3 u_sun_dir;
uniform vec3 u_sun_color;
uniform vec3 u_ambient_top;
uniform vec3 u_ambient_bottom;
uniform int u_point_count;
uniform vec4 u_point_pos[8];  // from the eye, and the range
uniform vec3 u_point_color[8];
uniform vec3 u_fog_color;
uniform float u_fog_exp2;  // minus the fog's density over ln 2: the fog leaves exp2 of this per metre
void main() {
#ifdef TEXTURED
  vec4 tex = texture(u_texture, v_uv);
#else
  vec4 tex = vec4(1.0);
#endif
#if defined(UNLIT)
  vec3 c = v_color.rgb * tex.rgb;
#else
#ifdef SMOOTH
  vec3 n = normalize(v_normal);
  vec3 light = mix(u_ambient_bottom, u_ambient_top, n.y * 0.5 + 0.5) + u_sun_color * max(dot(n, -u_sun_dir), 0.0);
  vec3 lit = v_color.rgb * light;
#else
  vec3 lit = v_lit;
#ifdef POINT_LIGHTS
  vec3 n = v_normal;
#endif
#endif
#ifdef POINT_LIGHTS
  vec3 points = vec3(0.0);
  for (int i = 0; i < u_point_count; ++i) {
    vec3 d = u_point_pos[i].xyz - v_rel;
    float dist = length(d);
    float att = clamp(1.0 - dist / u_point_pos[i].w, 0.0, 1.0);
    points += u_point_color[i] * att * att * max(dot(n, d / max(dist, 1e-4)), 0.2);
  }
  lit += v_color.rgb * points;
#endif
  vec3 c = lit * tex.rgb;
#endif
  // The share of its own colour a pixel keeps: exp(-density * distance), within [0, 1].
  frag = vec4(mix(u_fog_color, c, exp2(u_fog_exp2 * length(v_rel))), v_color.a * tex.a);
}
)";

// The sky: a triangle over the screen on the far plane. The view ray is worked out per vertex
// (as the far point's offset from the eye before the perspective divide, which varies linearly
// across the screen) and only its height is needed per pixel.
inline constexpr const char* kSkyVertex = R"(#version 330 core
uniform mat4 u_inv_view_proj;
uniform vec3 u_eye;
noperspective out vec3 v_ray;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vec4 far_point = u_inv_view_proj * vec4(p, 1.0, 1.0);
  v_ray = (far_point.xyz - u_eye * far_point.w) * sign(far_point.w);
  gl_Position = vec4(p, 1.0, 1.0);  // on the far plane: drawn only where nothing else is
}
)";

inline constexpr const char* kSkyFragment = R"(#version 330 core
noperspective in vec3 v_ray;
out vec4 frag;
uniform vec3 u_top;
uniform vec3 u_horizon;
uniform vec3 u_bottom;
void main() {
  float y = v_ray.y * inversesqrt(dot(v_ray, v_ray));
  bool up = y >= 0.0;
  // The blend is |y|^0.6 above the horizon and |y|^0.35 below: as polynomials in |y|^0.5 and
  // |y|^0.25 (within 0.003 of the powers, under an 8-bit step of colour) it costs a software
  // rasteriser a fraction of pow().
  float s = sqrt(abs(y)), q = sqrt(s);
  float t = up ? s * (0.55834 + s * (0.97685 + s * (-0.86810 + s * 0.33475)))
               : q * (0.28969 + q * (1.35155 + q * (-1.01341 + q * 0.37409)));
  frag = vec4(mix(u_horizon, up ? u_top : u_bottom, t), 1.0);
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
