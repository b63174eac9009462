/*
 * Draws a finished UiLayout through ImGui draw lists and hands out glyph quads from the same font
 * atlas. init() has to succeed before any drawing or text measuring, since it creates the ImGui
 * context and the font they use. look_of() works out an element's colour, box and texture from its
 * components and the input; draw() and opaque_boxes() both go through it, so for the same state
 * they agree on what covers the screen.
 */
#include "platform/window/ui_drawer.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/game_object.h"
#include "platform/ui/ui_components.h"
#include "platform/vehicle/pedal_button.h"
#include "platform/window/ad_display.h"
#include "platform/window/detail/ui_text.h"
#include "platform/window/gl_textures.h"
#include "platform/window/input_router.h"
#include "platform/window/layout_check.h"
#include "platform/window/ui_layout.h"

namespace sd::window {

namespace {

ImU32 to_u32(Color c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }
// A k below 1 darkens; alpha has its own factor so that a button can darken without turning
// see-through.
Color tint(Color c, float k, float alpha = 1) { return {c.r * k, c.g * k, c.b * k, c.a * alpha}; }

}  // namespace

struct UiDrawer::Impl {
  // Set only at the end of init(). The destructor relies on it, because a failed init() has
  // already destroyed the context.
  bool ready = false;
  // Owned by the ImGui context's atlas, so it must not be deleted here or used after the context
  // is gone.
  ImFont* font = nullptr;

  // The lines point into t.text, and AddText turns them into vertices at once, so t may be a local
  // variable, as it is in ads().
  void text(ImDrawList* dl, const Text& t, const ScreenRect& box, float scale) {
    for (const UiTextLine& l : ui_text_lines(*font, t, box, scale)) dl->AddText(font, l.size, l.at, to_u32(t.color), l.begin, l.end);
  }

  // How an element's image or button is drawn this frame.
  struct Look {
    bool shown = false;  // an image or a button with some of it filled
    Color color{1, 1, 1, 1};
    // Corners in window pixels, after the pressed shrink and after the fill has cut the right
    // side.
    ImVec2 p0, p1;
    const GlTexture* tex = nullptr;
    bool turned = false;  // turned in the screen's plane
    Vec3 right;
    // Drawn share of the width. It is also the texture's right edge, so a partly filled image is
    // cropped and not squeezed.
    float fill = 1;
    float rounding = 0;
  };

  static Look look_of(World& world, const UiElement& e, const UiLayout& layout, TextureCache& textures, const InputRouter& input) {
    Look k;
    if (e.image) k.color = e.image->color;
    if (!e.image && e.button) k.color = {0.88f, 0.88f, 0.88f, 1};
    if (e.button) {
      // The order decides the look: disabled wins over pressed, and pressed over hover. Hover
      // shows only while no object holds a mouse press.
      if (!e.button->interactable)
        k.color = tint(k.color, 0.78f, 0.5f);
      else if (input.mouse_pressed() == e.object)
        k.color = tint(k.color, 0.78f);
      else if (e.box.contains(input.mouse_x(), input.mouse_y()) && input.mouse_pressed() == nullptr)
        k.color = tint(k.color, 0.94f);
    }
    // A pedal held by a finger, a key or a pad looks pressed: darker and a little sunk.
    const PedalButton* pedal = e.object->get_component<PedalButton>();
    const bool held = pedal && pedal->enabled() && pedal->pressing;
    // This multiplies with the button tint above: a pressed button whose pedal is held ends at
    // 0.78 * 0.72, about 0.56 of its brightness.
    if (held) k.color = tint(k.color, 0.72f);
    if (!e.image && !e.button) return k;
    // Each edge moves in by 4% of the shorter side, so a 100 x 50 pedal shrinks by 2 pixels all
    // round.
    const float sink = held ? std::min(e.box.width(), e.box.height()) * 0.04f : 0;
    k.p0 = ImVec2(e.box.x0 + sink, e.box.y0 + sink);
    k.p1 = ImVec2(e.box.x1 - sink, e.box.y1 - sink);
    if (e.image && e.image->fill_method == "horizontal") k.fill = std::clamp(e.image->fill, 0.0f, 1.0f);
    // The left edge stays put: a 200 pixel bar with fill 0.25 keeps its first 50 pixels.
    k.p1.x = k.p0.x + (k.p1.x - k.p0.x) * k.fill;
    k.tex = e.image && !e.image->texture.empty() ? textures.find(world, e.image->texture) : nullptr;
    k.right = e.object->transform().right();
    // The second test catches a half turn, where right.y is back near 0 but the image is upside
    // down.
    k.turned = std::fabs(k.right.y) > 1e-4f || k.right.x < 0;
    k.rounding = e.button ? 6 * layout.scale : 0;
    k.shown = k.fill > 0;
    return k;
  }

  void element(World& world, ImDrawList* dl, const UiElement& e, const UiLayout& layout, TextureCache& textures,
               const InputRouter& input) {
    const Look k = look_of(world, e, layout, textures, input);
    const ImVec2 p0 = k.p0, p1 = k.p1;
    const float fill = k.fill;
    const Color color = k.color;
    const GlTexture* tex = k.tex;
    if (k.shown && k.turned) {
      // An element turned in the screen's plane (a minimap that follows the car's heading)
      // turns about its centre; y grows downward on the screen.
      const Vec3 turned = k.right;
      // The lower limit avoids a division by zero when the right axis points straight into the
      // screen.
      const float len = std::max(1e-6f, std::hypot(turned.x, turned.y));
      const float c = turned.x / len, sn = turned.y / len;
      const ImVec2 mid((p0.x + p1.x) * 0.5f, (p0.y + p1.y) * 0.5f);
      auto at = [&](float x, float y) {
        const float dx = x - mid.x, dy = y - mid.y;
        // For a quarter turn c = 0 and sn = 1, so a corner 10 pixels right of the centre moves to
        // 10 pixels above it: counter-clockwise as seen.
        return ImVec2(mid.x + dx * c + dy * sn, mid.y - dx * sn + dy * c);
      };
      // The corners run round the outline from the top left, in the same order as the texture
      // coordinates passed with them.
      const ImVec2 a = at(p0.x, p0.y), b = at(p1.x, p0.y), d = at(p1.x, p1.y), q = at(p0.x, p1.y);
      if (tex) {
        // A bottom-up texture keeps its last row first, so v is flipped to show it upright.
        const float v0 = tex->bottom_up ? 1.0f : 0.0f, v1 = 1.0f - v0;
        dl->AddImageQuad(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(tex->id)), a, b, d, q, ImVec2(0, v0),
                         ImVec2(fill, v0), ImVec2(fill, v1), ImVec2(0, v1), to_u32(color));
      } else {
        dl->AddQuadFilled(a, b, d, q, to_u32(color));
      }
    } else if (k.shown) {
      if (tex) {
        const float v0 = tex->bottom_up ? 1.0f : 0.0f, v1 = 1.0f - v0;
        dl->AddImage(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(tex->id)), p0, p1, ImVec2(0, v0),
                     ImVec2(fill, v1), to_u32(color));
      } else {
        dl->AddRectFilled(p0, p1, to_u32(color), k.rounding);
      }
    }
    // The text comes last to lie over its own image, and uses e.box, so it neither turns nor sinks
    // with it.
    if (e.text) text(dl, *e.text, e.box, layout.scale);
  }

  void ads(ImDrawList* dl, AdDisplay& ads, const UiLayout& layout) {
    const ScreenRect screen{0, 0, layout.width, layout.height};
    const float label = std::max(12.0f, 18 * layout.scale);
    for (const AdPlaceholder& b : ads.shown_banners()) {
      const ScreenRect box = banner_box(b, layout);
      dl->AddRectFilled(ImVec2(box.x0, box.y0), ImVec2(box.x1, box.y1), IM_COL32(32, 32, 40, 235));
      dl->AddRect(ImVec2(box.x0, box.y0), ImVec2(box.x1, box.y1), IM_COL32(255, 204, 0, 255), 0, 0, 2);
      Text t;
      t.text = "AD  " + b.label;
      // ui_text_lines() multiplies by the scale again, so it is divided out here. At scale 0.5 the
      // label is 12 pixels, font_size becomes 24, and 12 pixels are drawn.
      t.font_size = label / layout.scale;
      t.color = {1, 0.85f, 0.3f, 1};
      text(dl, t, box, layout.scale);
    }
    const std::string full = ads.full_screen_ad();
    if (full.empty()) return;
    // Added after the banners, so the full-screen ad covers them too.
    dl->AddRectFilled(ImVec2(0, 0), ImVec2(layout.width, layout.height), IM_COL32(12, 12, 18, 240));
    Text t;
    t.text = "AD  " + full + "\n\nclick or press Esc to close";
    t.font_size = 36;
    t.color = {1, 0.85f, 0.3f, 1};
    text(dl, t, screen, layout.scale);
  }
};

UiDrawer::UiDrawer() : impl_(std::make_unique<Impl>()) {}

UiDrawer::~UiDrawer() {
  if (!impl_->ready) return;
  // The backend goes first, because it keeps its data in the context destroyed next.
  ImGui_ImplOpenGL3_Shutdown();
  ImGui::DestroyContext();
}

bool UiDrawer::init(std::string& error) {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  // The font must be in the atlas before the device objects are created, since that step uploads
  // the atlas to GL.
  impl_->font = add_ui_font(*io.Fonts);
  if (!ImGui_ImplOpenGL3_Init("#version 330 core") || !ImGui_ImplOpenGL3_CreateDeviceObjects()) {
    error = "the interface drawer could not start on this OpenGL";
    ImGui::DestroyContext();
    return false;
  }
  // GL holds the atlas now: the glyph metrics stay for the layout, the pixels need not.
  io.Fonts->ClearTexData();
  impl_->ready = true;
  return true;
}

void UiDrawer::draw(World& world, const UiLayout& layout, TextureCache& textures, const InputRouter& input, AdDisplay* ads) {
  ImGuiIO& io = ImGui::GetIO();
  // A minimised window can report a size of 0; ImGui gets at least one pixel each way.
  io.DisplaySize = ImVec2(std::max(1.0f, layout.width), std::max(1.0f, layout.height));
  io.DeltaTime = 1.0f / 60.0f;
  ImGui_ImplOpenGL3_NewFrame();
  ImGui::NewFrame();
  ImDrawList* dl = ImGui::GetBackgroundDrawList();
  for (const UiElement& e : layout.elements) impl_->element(world, dl, e, layout, textures, input);
  // The foreground list is rendered after the background list, which puts ads above every element
  // whatever their order.
  if (ads) impl_->ads(ImGui::GetForegroundDrawList(), *ads, layout);
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

std::vector<ScreenRect> UiDrawer::opaque_boxes(World& world, const UiLayout& layout, TextureCache& textures,
                                               const InputRouter& input) const {
  std::vector<ScreenRect> out;
  for (const UiElement& e : layout.elements) {
    const Impl::Look k = Impl::look_of(world, e, layout, textures, input);
    // Drawn as a plain opaque rectangle: its inside, short of the rounded corners and the
    // edge pixels, shows none of what is behind it.
    if (!k.shown || k.turned || k.tex || !(k.color.a >= 1.0f - 0.5f / 255)) continue;
    // At scale 1 a button loses 7 pixels per side, so 200 x 60 becomes 186 x 46; boxes too small
    // for this are dropped below.
    const float in = k.rounding + 1;
    const ScreenRect r{k.p0.x + in, k.p0.y + in, k.p1.x - in, k.p1.y - in};
    if (r.x1 > r.x0 && r.y1 > r.y0) out.push_back(r);
  }
  return out;
}

// Appends to `out` without clearing it and returns the pen's final x. Positions start at x = 0 in
// the font's own pixel size, with no wrapping.
float UiDrawer::layout_line(std::string_view text, std::vector<GlyphQuad>& out) const {
  const ImFont* f = impl_->font;
  float x = 0;
  const char* s = text.data();
  const char* end = s + text.size();
  while (s < end) {
    unsigned int c = 0;
    const int n = ImTextCharFromUtf8(&c, s, end);
    // Moving on by at least one byte keeps the loop from hanging on text that does not decode.
    s += n > 0 ? n : 1;
    const ImFontGlyph* g = f->FindGlyph(static_cast<ImWchar>(c));
    if (!g) continue;
    // A space has no quad but still advances the pen.
    if (g->Visible) out.push_back({x + g->X0, g->Y0, x + g->X1, g->Y1, g->U0, g->V0, g->U1, g->V1});
    x += g->AdvanceX;
  }
  return x;
}

float UiDrawer::line_height() const { return impl_->font->FontSize; }

unsigned UiDrawer::atlas() const {
  // The OpenGL backend stores the GL texture name in TexID, so the cast only turns it back into a
  // number.
  return static_cast<unsigned>(reinterpret_cast<std::intptr_t>(ImGui::GetIO().Fonts->TexID));
}

}  // namespace sd::window
