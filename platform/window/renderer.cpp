#include "platform/window/renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <sstream>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/core/world.h"
#include "platform/render/gizmos.h"
#include "platform/render/render_components.h"
#include "platform/window/detail/gl_api.h"
#include "platform/window/game_window.h"
#include "platform/window/gl_program.h"
#include "platform/window/gl_textures.h"
#include "platform/window/glyphs.h"
#include "platform/window/look_cache.h"
#include "platform/window/occlusion.h"
#include "platform/window/mesh_builder.h"
#include "platform/window/renderer_shaders.h"
#include "platform/window/scaled_target.h"
#include "platform/window/scene_view.h"
#include "platform/window/sky_cover.h"

namespace sd::window {

namespace {

constexpr std::size_t kMaxPointLights = 8;

glm::vec3 gv(Vec3 v) { return {v.x, v.y, v.z}; }
glm::vec3 gc(Color c) { return {c.r, c.g, c.b}; }

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ebo = 0;
  GLsizei count = 0;
};

// Nine packed floats, 36 bytes: position at 0, texture coordinates at 12, colour at 20.
// upload_meshes describes this layout to GL, so the two must change together.
struct FlatVertex {
  float x, y, z, u, v, r, g, b, a;
};

struct View {
  glm::mat4 view_proj;
  glm::vec3 eye;
  ViewFrame frame;
  float far_clip = 0;
};

struct DrawItem {
  std::size_t mesh;
  glm::mat4 model;
  Color color;
  const GlTexture* texture = nullptr;
  float tiling_u = 1, tiling_v = 1;
  bool unlit = false;
  float distance;  // squared, from the eye to the centre
  int band = 0;    // draw_band(distance, box)
  float group_distance = 0;  // of the nearest draw in its band with the same shader and texture
  Box box;
  bool point_lit;  // some point light reaches it
  std::size_t instance = 0;  // its place in the view's instance buffer
};

// What the lit shader reads per instance (locations 3 to 11).
struct Instance {
  float model[16];
  float normal_matrix[9];
  float color[4];
  float tiling[2];
  float unused;
};
static_assert(sizeof(Instance) == 32 * sizeof(float));

// Where the point lights go, looked up once per variant.
struct LitSlots {
  int point_count = -1, point_pos = -1, point_color = -1;
};

// What every variant of the lit shader gets once a view.
struct FrameLights {
  glm::vec3 sun_dir, sun, ambient_top, ambient_bottom, eye, fog_color;
  float fog_density = 0;
  glm::mat4 view_proj;
  std::vector<PointLamp> lamps;
  unsigned serial = 0;
};

// Switches of the lit shader's variants (renderer_shaders.h).
enum LitVariant : unsigned { kTextured = 1, kUnlit = 2, kSmooth = 4, kPointLit = 8, kLitVariants = 16 };

// Entry i is the define for bit i of LitVariant: variant 5 (1 + 4) is built with TEXTURED and
// SMOOTH.
const char* const kVariantDefines[] = {"TEXTURED", "UNLIT", "SMOOTH", "POINT_LIGHTS"};

constexpr std::size_t kBox = 0, kSphere = 3;  // in kPrimitiveNames
static_assert(kPrimitiveNames[kBox] == "box" && kPrimitiveNames[kSphere] == "sphere");
constexpr float kMinOccluder = 1.0f;  // metres: smaller balls hide too little for their test

// Meshes whose normals bend across a face: the rest are lit once per face.
constexpr bool smooth_mesh(std::string_view name) { return name == "cylinder" || name == "sphere"; }
constexpr std::array<bool, std::size(kPrimitiveNames)> kSmoothMesh = [] {
  std::array<bool, std::size(kPrimitiveNames)> a{};
  for (std::size_t i = 0; i < a.size(); ++i) a[i] = smooth_mesh(kPrimitiveNames[i]);
  return a;
}();

// Near to far by bands of distance, each band grouped by shader variant and texture: the depth
// test spares a software rasteriser most hidden pixels, and llvmpipe, which stores its whole
// fragment state (some 30 KB) in the frame's drawing data at every change of program or
// texture, stores a few dozen a frame instead of one a draw.
// The items are sorted by address, not moved: a draw item is a few hundred bytes.
void order_solids(std::vector<DrawItem*>& items) {
  for (DrawItem* d : items) d->band = draw_band(d->distance, d->box);
  auto same_state = [](const DrawItem& a, const DrawItem& b) {
    return a.band == b.band && a.unlit == b.unlit && kSmoothMesh[a.mesh] == kSmoothMesh[b.mesh] && a.texture == b.texture;
  };
  std::sort(items.begin(), items.end(), [](const DrawItem* a, const DrawItem* b) {
    return std::tie(a->band, a->unlit, kSmoothMesh[a->mesh], a->texture, a->distance) <
           std::tie(b->band, b->unlit, kSmoothMesh[b->mesh], b->texture, b->distance);
  });
  // Within a band, the groups in the order of their nearest member.
  for (std::size_t i = 0; i < items.size();) {
    std::size_t j = i;
    while (j < items.size() && same_state(*items[i], *items[j])) ++j;
    for (std::size_t k = i; k < j; ++k) items[k]->group_distance = items[i]->distance;
    i = j;
  }
  // Each group's meshes of one kind together, near to far among themselves: one draw each.
  std::stable_sort(items.begin(), items.end(), [](const DrawItem* a, const DrawItem* b) {
    return std::tie(a->band, a->group_distance, a->mesh) < std::tie(b->band, b->group_distance, b->mesh);
  });
}

bool same_run(const DrawItem& a, const DrawItem& b) {
  return a.mesh == b.mesh && a.unlit == b.unlit && a.texture == b.texture;
}

}  // namespace

struct Renderer::Impl {
  // The lit shader's variants by their switches (an unlit one has no other switch): a software
  // rasteriser runs every branch of a shader, so each mesh gets the one that does only its work.
  std::array<GlProgram, kLitVariants> lit_variants;
  std::array<LitSlots, kLitVariants> lit_slots;
  std::array<unsigned, kLitVariants> lit_serial{};
  GlProgram* lit = nullptr;  // the program in use
  FrameLights frame;
  GlProgram sky, flat;
  float render_scale = 1;
  ScaledTarget scaled;
  std::array<GpuMesh, std::size(kPrimitiveNames)> meshes{};
  GLuint sky_vao = 0, flat_vao = 0, flat_vbo = 0, instance_vbo = 0;
  std::vector<Instance> instances;
  TextureCache textures;
  LookCache looks;
  std::vector<DrawItem> items;  // kept from frame to frame, as are the lists below
  std::vector<DrawItem*> solid, see_through;
  std::vector<Box> lit_boxes;
  std::vector<Occluder> occluders;
  const float sphere_inside = sphere_mesh_inside();
  const GlyphSource* glyphs = nullptr;
  std::unordered_map<const Transform*, glm::mat4> matrices;
  std::vector<FlatVertex> flat_vertices;
  std::vector<GlyphQuad> quads;
  bool debug_draw = false;
  unsigned look_frame = 0;

  ~Impl() {
    for (auto& m : meshes) {
      glDeleteVertexArrays(1, &m.vao);
      glDeleteBuffers(1, &m.vbo);
      glDeleteBuffers(1, &m.ebo);
    }
    glDeleteBuffers(1, &instance_vbo);
    glDeleteVertexArrays(1, &sky_vao);
    glDeleteVertexArrays(1, &flat_vao);
    glDeleteBuffers(1, &flat_vbo);
  }

  // Scales, then rotates, then moves, then applies the parent's matrix, found by recursion and
  // cached on the way so that siblings share it. The returned reference survives later insertions,
  // as an unordered_map does not move its elements, but not the clear at the start of the next
  // view.
  const glm::mat4& world_matrix(const Transform& t) {
    if (auto it = matrices.find(&t); it != matrices.end()) return it->second;
    const Quat q = t.local_rotation();
    glm::mat4 local = glm::translate(glm::mat4(1), gv(t.local_position())) * glm::mat4_cast(glm::quat(q.w, q.x, q.y, q.z)) *
                      glm::scale(glm::mat4(1), gv(t.local_scale()));
    glm::mat4 m = t.parent() ? world_matrix(*t.parent()) * local : local;
    return matrices.emplace(&t, m).first->second;
  }

  void upload_meshes() {
    for (std::size_t i = 0; i < meshes.size(); ++i) {
      const MeshData d = build_primitive(kPrimitiveNames[i]);
      GpuMesh& g = meshes[i];
      glGenVertexArrays(1, &g.vao);
      glBindVertexArray(g.vao);
      glGenBuffers(1, &g.vbo);
      glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.vertices.size() * sizeof(MeshVertex)), d.vertices.data(), GL_STATIC_DRAW);
      glGenBuffers(1, &g.ebo);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.indices.size() * sizeof(std::uint32_t)), d.indices.data(), GL_STATIC_DRAW);
      glEnableVertexAttribArray(0);
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, px)));
      glEnableVertexAttribArray(1);
      glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, nx)));
      glEnableVertexAttribArray(2);
      glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, u)));
      for (GLuint a = 3; a <= 11; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
      }
      g.count = static_cast<GLsizei>(d.indices.size());
    }
    glGenBuffers(1, &instance_vbo);
    glGenVertexArrays(1, &sky_vao);
    glGenVertexArrays(1, &flat_vao);
    glBindVertexArray(flat_vao);
    glGenBuffers(1, &flat_vbo);
    glBindBuffer(GL_ARRAY_BUFFER, flat_vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(FlatVertex), reinterpret_cast<void*>(offsetof(FlatVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(FlatVertex), reinterpret_cast<void*>(offsetof(FlatVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(FlatVertex), reinterpret_cast<void*>(offsetof(FlatVertex, r)));
    glBindVertexArray(0);
  }

  View view_of(const Camera& cam, float aspect) {
    const Transform& t = cam.transform();
    const Quat q = t.rotation();
    const glm::mat4 pose = glm::translate(glm::mat4(1), gv(t.position())) * glm::mat4_cast(glm::quat(q.w, q.x, q.y, q.z));
    const float near_clip = std::max(0.01f, cam.near_clip);
    const float far_clip = std::max(near_clip + 0.1f, cam.far_clip);
    const float h = cam.orthographic_size;
    const glm::mat4 proj = h > 0 ? glm::orthoLH_NO(-h * aspect, h * aspect, -h, h, near_clip, far_clip)
                                 : glm::perspectiveLH_NO(glm::radians(std::clamp(cam.field_of_view, 1.0f, 179.0f)), aspect, near_clip, far_clip);
    return {proj * glm::inverse(pose), gv(t.position()), {t.position(), q, proj[0][0], proj[1][1], near_clip}, far_clip};
  }

  // After the solids, with the depth test on: a software rasteriser shades only the open sky.
  // The bottom `covered` rows, which the ground fills, are left out altogether.
  void draw_sky(const View& v, const SkyLook& s, int width, int height, int covered) {
    if (covered >= height) return;
    if (covered > 0) {
      glEnable(GL_SCISSOR_TEST);
      glScissor(0, covered, width, height - covered);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    sky.use();
    glUniformMatrix4fv(sky.uniform("u_inv_view_proj"), 1, GL_FALSE, glm::value_ptr(glm::inverse(v.view_proj)));
    glUniform3fv(sky.uniform("u_eye"), 1, glm::value_ptr(v.eye));
    glUniform3fv(sky.uniform("u_top"), 1, glm::value_ptr(gc(s.top)));
    glUniform3fv(sky.uniform("u_horizon"), 1, glm::value_ptr(gc(s.horizon)));
    glUniform3fv(sky.uniform("u_bottom"), 1, glm::value_ptr(gc(s.bottom)));
    glBindVertexArray(sky_vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDisable(GL_SCISSOR_TEST);
  }

  // The view's lights: the sun, the sky's light and fog, and the point lights worth their cost.
  void set_lights(World& world, const View& v, const SkyLook& s, std::vector<PointLamp> lamps) {
    // The sun used when the world has no enabled light other than point lights. Otherwise the
    // first such light replaces both values and the rest are ignored.
    frame.sun_dir = glm::normalize(glm::vec3(-0.35f, -1.0f, 0.45f));
    frame.sun = glm::vec3(0.85f);
    for (const Light* l : world.components_of<Light>()) {
      if (l->kind == "point" || !l->is_active_and_enabled()) continue;
      frame.sun_dir = glm::normalize(gv(l->transform().forward()));
      frame.sun = gc(l->color) * std::max(0.0f, l->intensity);
      break;
    }
    // Blends the sky's top colour 40% towards white and halves it: a channel of 0.2 becomes 0.52,
    // then 0.26.
    frame.ambient_top = glm::mix(gc(s.top), glm::vec3(1), 0.4f) * 0.5f;
    frame.ambient_bottom = gc(s.bottom) * 0.35f;
    frame.eye = v.eye;
    frame.fog_color = gc(s.horizon);
    frame.fog_density = std::max(0.0f, s.fog);
    frame.view_proj = v.view_proj;
    frame.lamps = std::move(lamps);
    // Makes every variant's uniforms stale, so use_lit sends the new values to each one when it is
    // next used.
    ++frame.serial;
  }

  // The variant of the lit shader, with the view's values given to it once a view.
  GlProgram& use_lit(unsigned variant) {
    GlProgram& p = lit_variants[variant];
    // Skips a needless program change. This holds only while lit names the program really in use,
    // so whoever uses the sky or flat program must set lit to null before the next lit draw.
    if (&p != lit) p.use();
    lit = &p;
    // Uniform values belong to a program and survive a switch to another, so once per serial is
    // enough.
    if (lit_serial[variant] == frame.serial) return p;
    lit_serial[variant] = frame.serial;
    glUniform3fv(p.uniform("u_sun_dir"), 1, glm::value_ptr(frame.sun_dir));
    glUniform3fv(p.uniform("u_sun_color"), 1, glm::value_ptr(frame.sun));
    glUniform3fv(p.uniform("u_ambient_top"), 1, glm::value_ptr(frame.ambient_top));
    glUniform3fv(p.uniform("u_ambient_bottom"), 1, glm::value_ptr(frame.ambient_bottom));
    glUniform3fv(p.uniform("u_eye"), 1, glm::value_ptr(frame.eye));
    glUniform3fv(p.uniform("u_fog_color"), 1, glm::value_ptr(frame.fog_color));
    // Dividing by ln 2 lets exp2 stand in for exp: exp2(-d / ln 2 * x) equals exp(-d * x).
    glUniform1f(p.uniform("u_fog_exp2"), -frame.fog_density / std::log(2.0f));
    glUniformMatrix4fv(p.uniform("u_view_proj"), 1, GL_FALSE, glm::value_ptr(frame.view_proj));
    if (variant & kTextured) glUniform1i(p.uniform("u_texture"), 0);
    return p;
  }

  // The item's place, colour and tiling for the lit shader.
  void add_instance(DrawItem& d) {
    d.instance = instances.size();
    Instance& in = instances.emplace_back();
    std::copy_n(glm::value_ptr(d.model), 16, in.model);
    const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(d.model)));
    std::copy_n(glm::value_ptr(nm), 9, in.normal_matrix);
    const float c[4] = {d.color.r, d.color.g, d.color.b, d.color.a};
    std::copy_n(c, 4, in.color);
    in.tiling[0] = d.tiling_u;
    in.tiling[1] = d.tiling_v;
    in.unused = 0;
  }

  void upload_instances() {
    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)), instances.data(), GL_STREAM_DRAW);
  }

  // The first item's program and texture; with `points`, the lamps that reach it light it too,
  // each mesh paying only for those.
  void use_look(const DrawItem& d, bool points) {
    const GlTexture* tex = d.texture;
    unsigned variant = tex ? unsigned{kTextured} : 0u;
    if (d.unlit) {
      variant |= kUnlit;
    } else {
      if (kSmoothMesh[d.mesh]) variant |= kSmooth;
      if (points) variant |= kPointLit;
    }
    use_lit(variant);
    if (tex) {
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, tex->id);
    }
    if (variant & kPointLit) {
      const LitSlots& at = lit_slots[variant];
      std::array<glm::vec4, kMaxPointLights> pos{};
      std::array<glm::vec3, kMaxPointLights> col{};
      GLsizei n = 0;
      for (const PointLamp& l : frame.lamps)
        if (reaches(l, d.box)) {
          pos[static_cast<std::size_t>(n)] = glm::vec4(gv(l.position) - frame.eye, l.range);
          col[static_cast<std::size_t>(n)] = gc(l.color);
          ++n;
        }
      glUniform1i(at.point_count, n);
      glUniform4fv(at.point_pos, n, glm::value_ptr(pos[0]));
      glUniform3fv(at.point_color, n, glm::value_ptr(col[0]));
    }
  }

  // `count` instances of one mesh from `first` on, in one draw.
  void draw_instances(std::size_t mesh, std::size_t first, std::size_t count) {
    const GpuMesh& m = meshes[mesh];
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instance_vbo);
    const std::size_t base = first * sizeof(Instance);
    auto attrib = [&](GLuint at, GLint size, std::size_t offset) {
      glVertexAttribPointer(at, size, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(base + offset));
    };
    for (GLuint c = 0; c < 4; ++c) attrib(3 + c, 4, offsetof(Instance, model) + c * 4 * sizeof(float));
    for (GLuint c = 0; c < 3; ++c) attrib(7 + c, 3, offsetof(Instance, normal_matrix) + c * 3 * sizeof(float));
    attrib(10, 4, offsetof(Instance, color));
    attrib(11, 2, offsetof(Instance, tiling));
    glDrawElementsInstanced(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
  }

  void draw_item(const DrawItem& d, bool points) {
    use_look(d, points);
    draw_instances(d.mesh, d.instance, 1);
  }

  // Splits the quad into triangles abc and acd. The corners go round from the one at (u0, v1),
  // which for a glyph is the bottom left.
  void push_quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, const GlyphQuad& uv, Color col) {
    auto v = [&](glm::vec3 p, float u, float w) { flat_vertices.push_back({p.x, p.y, p.z, u, w, col.r, col.g, col.b, col.a}); };
    v(a, uv.u0, uv.v1);
    v(b, uv.u1, uv.v1);
    v(c, uv.u1, uv.v0);
    v(a, uv.u0, uv.v1);
    v(c, uv.u1, uv.v0);
    v(d, uv.u0, uv.v0);
  }

  // Uploads and draws all waiting triangles, then empties the list. Texture 0 means plain vertex
  // colour. With nothing waiting it returns without touching the program in use.
  void draw_flat(const View& v, GLuint texture) {
    if (flat_vertices.empty()) return;
    flat.use();
    glUniformMatrix4fv(flat.uniform("u_view_proj"), 1, GL_FALSE, glm::value_ptr(v.view_proj));
    glUniform1i(flat.uniform("u_textured"), texture ? 1 : 0);
    glUniform1i(flat.uniform("u_texture"), 0);
    if (texture) {
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, texture);
    }
    glBindVertexArray(flat_vao);
    glBindBuffer(GL_ARRAY_BUFFER, flat_vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(flat_vertices.size() * sizeof(FlatVertex)), flat_vertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(flat_vertices.size()));
    flat_vertices.clear();
  }

  void draw_lines(World& world, const Camera& cam, const View& v) {
    const GlyphQuad none{0, 0, 0, 0, 0, 0, 0, 0};
    for (const LineRenderer* l : world.components_of<LineRenderer>()) {
      if (!l->is_active_and_enabled() || l->positions.size() < 2 || !cam.draws(l->layer)) continue;
      const std::size_t last = l->positions.size() - 1;
      // Half the width at point i, blended by index and not by length. With widths 0.2 to 0.1 over
      // three points, the middle one is 0.15 wide, so its half is 0.075.
      auto half = [&](std::size_t i) {
        const float t = static_cast<float>(i) / static_cast<float>(last);
        return std::max(0.001f, l->start_width + (l->end_width - l->start_width) * t) * 0.5f;
      };
      for (std::size_t i = 0; i < last; ++i) {
        const glm::vec3 a = gv(l->positions[i]), b = gv(l->positions[i + 1]);
        // Perpendicular to both the segment and the line of sight, so the strip faces the eye.
        glm::vec3 side = glm::cross(b - a, v.eye - a);
        // A segment of no length, or one pointing straight at the eye, has no usable side, and
        // normalising it would divide by about zero.
        if (glm::dot(side, side) < 1e-12f) continue;
        side = glm::normalize(side);
        const glm::vec3 sa = side * half(i), sb = side * half(i + 1);
        push_quad(a - sa, b - sb, b + sb, a + sa, none, l->color);
      }
    }
    draw_flat(v, 0);
  }

  // The debug overlay: what the gizmo sources draw, on top of the scene's own lines.
  void draw_gizmos(World& world, const View& v) {
    const Gizmos g = collect_gizmos(world);
    const GlyphQuad none{0, 0, 0, 0, 0, 0, 0, 0};
    constexpr float kHalfWidth = 0.04f;  // metres
    for (const GizmoLine& l : g.lines) {
      const glm::vec3 a = gv(l.from), b = gv(l.to);
      glm::vec3 side = glm::cross(b - a, v.eye - a);
      if (glm::dot(side, side) < 1e-12f) continue;
      side = glm::normalize(side) * kHalfWidth;
      push_quad(a - side, b - side, b + side, a + side, none, l.color);
    }
    draw_flat(v, 0);
    if (g.spheres.empty()) return;
    lit = nullptr;  // the flat program is in use
    std::vector<DrawItem> balls;
    const std::size_t first = instances.size();  // after the view's own, which are still to draw
    for (const GizmoSphere& s : g.spheres) {
      DrawItem& d = balls.emplace_back();
      d.mesh = kSphere;
      d.model = glm::scale(glm::translate(glm::mat4(1), gv(s.center)), glm::vec3(s.radius * 2));
      d.color = s.color;
      d.unlit = true;
      add_instance(d);
    }
    upload_instances();
    use_look(balls.front(), false);
    draw_instances(balls.front().mesh, first, balls.size());
  }

  void draw_texts(World& world, const View& v) {
    if (!glyphs) return;
    const float lh = glyphs->line_height();
    for (const TextMesh* t : world.components_of<TextMesh>()) {
      if (!t->is_active_and_enabled() || t->text.empty()) continue;
      const glm::mat4& m = world_matrix(t->transform());
      // Turns glyph units into world units so that one line is character_size high.
      const float k = t->character_size / lh;
      std::vector<std::string> lines;
      std::stringstream ss(t->text);
      for (std::string line; std::getline(ss, line);) lines.push_back(line);
      const float total = lh * static_cast<float>(lines.size());
      for (std::size_t i = 0; i < lines.size(); ++i) {
        quads.clear();
        const float width = glyphs->layout_line(lines[i], quads);
        const float top = static_cast<float>(i) * lh;
        for (const GlyphQuad& g : quads) {
          auto at = [&](float x, float y) {
            // Centres each line across and the whole block in height. With two lines of height 20
            // and character_size 1, k is 0.05: the first line starts at y = 1 and the second at 0.
            // Glyph y grows downwards, hence the minus signs.
            return glm::vec3(m * glm::vec4((x - width * 0.5f) * k, (total * 0.5f - top - y) * k, 0, 1));
          };
          push_quad(at(g.x0, g.y1), at(g.x1, g.y1), at(g.x1, g.y0), at(g.x0, g.y0), g, t->color);
        }
      }
    }
    draw_flat(v, glyphs->atlas());
  }

  // Depth in front of everything where the interface will cover the view, so that no mesh or
  // sky pixel there is shaded. `covered` is in window pixels; the view is `scale` of that.
  void hide_covered(const std::vector<ScreenRect>& covered, float scale, int width, int height) {
    if (covered.empty()) return;
    const GlyphQuad none{0, 0, 0, 0, 0, 0, 0, 0};
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    for (const ScreenRect& r : covered) {
      // Whole view pixels inside the box; y from the top in the box, from the bottom in GL.
      const float x0 = std::ceil(r.x0 * scale), x1 = std::floor(r.x1 * scale);
      // At scale 0.5 a box from 3 to 8 becomes 1.5 to 4 and hides pixels 2 and 3; pixel 1, only
      // half covered, is still drawn.
      const float y0 = std::ceil(r.y0 * scale), y1 = std::floor(r.y1 * scale);
      if (x1 <= x0 || y1 <= y0) continue;
      // Pixels to clip space at the nearest depth, -1; draw_flat gets an identity matrix below, so
      // the values pass through unchanged. In a view 600 high, y = 0 gives 1, the top edge, and y
      // = 600 gives -1.
      auto at = [&](float x, float y) { return glm::vec3(x / w * 2 - 1, 1 - y / h * 2, -1); };
      push_quad(at(x0, y1), at(x1, y1), at(x1, y0), at(x0, y0), none, {1, 1, 1, 1});
    }
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    // These quads turn counter-clockwise on screen and draw_view counts clockwise as front, so
    // culling would drop them all.
    glDisable(GL_CULL_FACE);
    draw_flat(View{glm::mat4(1), {}, {}}, 0);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_CULL_FACE);
  }

  void draw_view(World& world, const Camera* cam, int width, int height, const std::vector<ScreenRect>& covered = {},
                 float cover_scale = 1) {
    matrices.clear();
    const SkyLook s = sky_look(world.sky());
    glViewport(0, 0, width, height);
    glClearColor(s.horizon.r, s.horizon.g, s.horizon.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!cam) return;
    const View v = view_of(*cam, static_cast<float>(width) / static_cast<float>(std::max(1, height)));

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // left-handed view: outward triangles turn clockwise on screen
    glDisable(GL_BLEND);
    hide_covered(covered, cover_scale, width, height);
    const Frustum frustum = frustum_of(glm::value_ptr(v.view_proj));
    ++look_frame;
    items.clear();
    lit_boxes.clear();
    for (const MeshRenderer* mr : world.components_of<MeshRenderer>()) {
      if (!mr->is_active_and_enabled() || !cam->draws(mr->layer)) continue;
      const auto* it = std::find(std::begin(kPrimitiveNames), std::end(kPrimitiveNames), mr->mesh);
      if (it == std::end(kPrimitiveNames)) continue;
      DrawItem d{};
      d.mesh = static_cast<std::size_t>(it - std::begin(kPrimitiveNames));
      d.model = world_matrix(mr->transform());
      const glm::vec3 p(d.model[3]);
      auto half = [&](int i) { return Vec3{d.model[i].x * 0.5f, d.model[i].y * 0.5f, d.model[i].z * 0.5f}; };
      d.box = {{p.x, p.y, p.z}, {half(0), half(1), half(2)}};
      // What the camera cannot see costs neither the driver's vertex work nor its drawing data.
      if (outside(frustum, d.box)) continue;
      MaterialLook look;
      if (mr->material) {
        const LookCache::Entry& e = looks.of(world, textures, *mr->material, look_frame);
        look = e.look;
        d.texture = e.texture;
      } else {
        look = material_look(*mr);  // its own colour: nothing to read
      }
      look = glow_look(std::move(look), mr->glow);
      d.color = look.color;
      d.unlit = look.unlit;
      d.tiling_u = look.tiling_u;
      d.tiling_v = look.tiling_v;
      d.distance = glm::dot(p - v.eye, p - v.eye);
      items.push_back(d);
    }
    // Perspective views only: what a parallel one hides lies along other rays.
    occluders.clear();
    if (cam->orthographic_size <= 0)
      for (const DrawItem& d : items)
        if (d.mesh == kSphere && d.color.a >= 0.999f && std::min({d.box.half[0].length(), d.box.half[1].length(), d.box.half[2].length()}) >= kMinOccluder)
          occluders.push_back(occluder_of(d.box, sphere_inside));
    const Vec3 eye{v.eye.x, v.eye.y, v.eye.z};
    const float clear = 2 * v.frame.near_clip;
    solid.clear();
    see_through.clear();
    for (DrawItem& d : items) {
      if (std::any_of(occluders.begin(), occluders.end(), [&](const Occluder& o) { return hidden_behind(d.box, o, eye, clear); })) continue;
      if (!d.unlit) lit_boxes.push_back(d.box);
      (d.color.a < 0.999f ? see_through : solid).push_back(&d);
    }
    // A parallel view (the minimap) is drawn without lamps: their pixel rects assume perspective.
    const std::vector<PointLamp> lamps = cam->orthographic_size > 0
                                             ? std::vector<PointLamp>{}
                                             : lamps_in_reach(world, lit_boxes, {v.eye.x, v.eye.y, v.eye.z}, kMaxPointLights);
    for (DrawItem& d : items)
      d.point_lit = !d.unlit && std::any_of(lamps.begin(), lamps.end(), [&](const PointLamp& l) { return reaches(l, d.box); });
    const PixelRect lit_pixels = lamp_pixels(v.frame, lamps, width, height);
    set_lights(world, v, s, lit_pixels.empty() ? std::vector<PointLamp>{} : lamps);
    lit = nullptr;
    order_solids(solid);
    std::sort(see_through.begin(), see_through.end(), [](const DrawItem* a, const DrawItem* b) { return a->distance > b->distance; });
    instances.clear();
    for (auto* list : {&solid, &see_through})
      for (DrawItem* d : *list) add_instance(*d);
    upload_instances();
    for (std::size_t i = 0; i < solid.size();) {
      std::size_t j = i + 1;
      while (j < solid.size() && same_run(*solid[i], *solid[j])) ++j;
      use_look(*solid[i], false);
      draw_instances(solid[i]->mesh, solid[i]->instance, j - i);
      i = j;
    }
    // The meshes a point light reaches again, with the light loop, on the pixels its reach can
    // cover only: the same depths pass LEQUAL, and the rest of the screen keeps the cheap shading.
    if (!lit_pixels.empty()) {
      glEnable(GL_SCISSOR_TEST);
      glScissor(lit_pixels.x0, lit_pixels.y0, lit_pixels.x1 - lit_pixels.x0, lit_pixels.y1 - lit_pixels.y0);
      glDepthMask(GL_FALSE);
      for (const DrawItem* d : solid)
        if (d->point_lit) draw_item(*d, true);
      glDepthMask(GL_TRUE);
      glDisable(GL_SCISSOR_TEST);
    }
    int ground_rows = 0;
    if (cam->orthographic_size <= 0)
      for (const DrawItem* d : solid)
        if (d->band == kBackdropBand && d->mesh == kBox)
          ground_rows = std::max(ground_rows, covered_bottom_rows(v.frame, v.far_clip, d->box, height));
    draw_sky(v, s, width, height, ground_rows);

    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    draw_lines(world, *cam, v);
    if (debug_draw) draw_gizmos(world, v);
    glDepthMask(GL_FALSE);
    lit = nullptr;
    for (const DrawItem* d : see_through) draw_item(*d, d->point_lit && !lit_pixels.empty());
    draw_texts(world, v);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
  }
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, as the unique_ptr must be able to delete it.
Renderer::~Renderer() = default;

bool Renderer::init(std::string& error) {
  for (unsigned variant = 0; variant < kLitVariants; ++variant) {
    if ((variant & kUnlit) && (variant & (kSmooth | kPointLit))) continue;
    std::string vs = shaders::kLitVertex, fs = shaders::kLitFragment;
    for (unsigned bit = 0; bit < std::size(kVariantDefines); ++bit)
      if (variant & (1u << bit)) {
        vs = shaders::with_define(vs.c_str(), kVariantDefines[bit]);
        fs = shaders::with_define(fs.c_str(), kVariantDefines[bit]);
      }
    GlProgram& p = impl_->lit_variants[variant];
    if (!p.build(vs.c_str(), fs.c_str(), error)) return false;
    impl_->lit_slots[variant] = {p.uniform("u_point_count"), p.uniform("u_point_pos"), p.uniform("u_point_color")};
  }
  if (!impl_->sky.build(shaders::kSkyVertex, shaders::kSkyFragment, error)) return false;
  if (!impl_->flat.build(shaders::kFlatVertex, shaders::kFlatFragment, error)) return false;
  impl_->upload_meshes();
  return true;
}

void Renderer::set_glyphs(const GlyphSource* glyphs) { impl_->glyphs = glyphs; }
void Renderer::set_debug_draw(bool on) { impl_->debug_draw = on; }
TextureCache& Renderer::textures() { return impl_->textures; }

void Renderer::draw(World& world, int width, int height, const std::vector<ScreenRect>& covered) {
  // Targets come before the main view, so that meshes showing one can use this frame's picture.
  // The interface's boxes are not passed on, since they apply to the window only.
  for (const Camera* cam : target_cameras(world)) {
    const GlTexture& t = impl_->textures.render_target(world, cam->target_texture);
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    impl_->draw_view(world, cam, t.width, t.height);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * impl_->render_scale)));
  const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * impl_->render_scale)));
  // When the smaller target cannot be bound, drawing falls through to the full-size path below.
  if ((w < width || h < height) && impl_->scaled.bind(w, h)) {
    // The cover scale comes from the rounded width, not from render_scale, so the boxes match the
    // real target: 1366 at 0.7 gives 956, a scale of about 0.6999.
    impl_->draw_view(world, main_camera(world), w, h, covered, static_cast<float>(w) / static_cast<float>(width));
    impl_->scaled.present(width, height);
    glViewport(0, 0, width, height);
    return;
  }
  impl_->draw_view(world, main_camera(world), width, height, covered);
}

void Renderer::set_render_scale(float scale) { impl_->render_scale = std::clamp(scale, kMinRenderScale, 1.0f); }

}  // namespace sd::window
