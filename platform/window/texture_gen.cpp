/*
 * Turns one texture description into RGBA bytes, computing each pixel on its own from its centre
 * in 0..1 coordinates. The options are all read before the pixel loop starts. Only the first
 * problem found is kept in the error; unreadable parts are replaced or skipped, so a picture comes
 * back either way.
 */
#include "platform/window/texture_gen.h"

#include <algorithm>
#include <cmath>

#include "platform/core/asset_library.h"
#include "platform/scene/registry.h"

namespace sd::window {

namespace {

// Magenta marks a colour that could not be read, and fills the whole picture when the pattern name
// is unknown.
const Color kMissing{1, 0, 1, 1};

// The result has at least one entry, because generate_texture() reads colors[0] without a check;
// when no colour is given, that entry is a default Color.
std::vector<Color> read_colors(const Asset& a, std::string& error) {
  std::vector<Color> out;
  const Value* list = a.get("colors");
  if (!list) list = a.get("color");
  if (!list) return {Color{}};
  auto one = [&](const Value& v) {
    Color c;
    if (auto e = FieldTraits<Color>::set(c, v, no_refs()); !e.empty()) {
      if (error.empty()) error = "colour: " + e;
      // A bad entry still takes its place in the list, so the colours after it keep their
      // positions.
      c = kMissing;
    }
    out.push_back(c);
  };
  // A single colour may itself be an [r, g, b] array.
  if (list->is_array() && !list->as_array().empty() && !list->as_array()[0].is_number())
    for (const Value& v : list->as_array()) one(v);
  else
    one(*list);
  if (out.empty()) out.push_back(Color{});
  return out;
}

// A value of the wrong type counts as absent and is not reported.
double number(const Asset& a, const char* key, double fallback) {
  const Value* v = a.get(key);
  return v && v->is_number() ? v->as_number() : fallback;
}

std::uint32_t hash(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

Color mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

TexturePixels generate_texture(const Asset& a) {
  TexturePixels out;
  int w = 64, hgt = 64;
  if (const Value* s = a.get("size")) {
    if (s->is_number()) {
      w = hgt = static_cast<int>(s->as_number());
    } else if (s->is_array() && s->as_array().size() == 2 && s->as_array()[0].is_number() && s->as_array()[1].is_number()) {
      w = static_cast<int>(s->as_array()[0].as_number());
      hgt = static_cast<int>(s->as_array()[1].as_number());
    } else {
      out.error = "size: expected a number or [width, height]";
    }
  }
  // Keeps the divisions and the buffer size below in bounds: a size of 0 becomes 1 and 5000
  // becomes 1024.
  w = std::clamp(w, 1, 1024);
  hgt = std::clamp(hgt, 1, 1024);
  out.width = w;
  out.height = hgt;

  const std::vector<Color> colors = read_colors(a, out.error);
  const Color c0 = colors[0], c1 = colors.size() > 1 ? colors[1] : colors[0];
  const Value* pv = a.get("pattern");
  const std::string pattern = pv && pv->is_string() ? pv->as_string() : "solid";
  const int cells = std::max(1, static_cast<int>(number(a, "cells", 8)));
  const Value* dv = a.get("direction");
  const bool along_u = dv && dv->is_string() && dv->as_string() == "u";
  const auto seed = static_cast<std::uint32_t>(number(a, "seed", 1));
  const float amount = std::clamp(static_cast<float>(number(a, "amount", 1)), 0.0f, 1.0f);

  // centre and width are fractions of the texture's width, dash a fraction of its height; a dash
  // of 0 means an unbroken line.
  struct Line {
    float centre, width, dash;
  };
  std::vector<Line> lines;
  if (const Value* lv = a.get("lines"); lv && lv->is_array())
    for (const Value& l : lv->as_array()) {
      if (!l.is_array() || l.as_array().size() < 2 || !l.as_array()[0].is_number() || !l.as_array()[1].is_number()) {
        if (out.error.empty()) out.error = "lines: each line is [centre, width] or [centre, width, dash]";
        continue;
      }
      const auto& e = l.as_array();
      lines.push_back({static_cast<float>(e[0].as_number()), static_cast<float>(e[1].as_number()),
                       e.size() > 2 && e[2].is_number() ? static_cast<float>(e[2].as_number()) : 0.0f});
    }

  const bool known = pattern == "solid" || pattern == "checker" || pattern == "stripes" || pattern == "gradient" ||
                     pattern == "noise" || pattern == "lines";
  if (!known && out.error.empty()) out.error = "pattern: unknown \"" + pattern + "\"";

  out.rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(hgt) * 4);
  for (int y = 0; y < hgt; ++y)
    for (int x = 0; x < w; ++x) {
      // Sampling at the centre keeps u and v strictly between 0 and 1: four columns give 0.125,
      // 0.375, 0.625 and 0.875. The cell numbers below therefore stop at cells - 1.
      const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(w);
      const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(hgt);
      Color c = known ? c0 : kMissing;
      if (pattern == "checker") {
        // With 8 cells, u = 0.3 and v = 0.1 fall in cells 2 and 0; the even sum picks c0, and the
        // next cell across picks c1.
        const int cu = static_cast<int>(u * static_cast<float>(cells)), cv = static_cast<int>(v * static_cast<float>(cells));
        c = ((cu + cv) % 2) ? c1 : c0;
      } else if (pattern == "stripes") {
        const float t = along_u ? u : v;
        c = (static_cast<int>(t * static_cast<float>(cells)) % 2) ? c1 : c0;
      } else if (pattern == "gradient") {
        const float t = along_u ? u : v;
        // With three colours the middle one sits at t = 0.5, so t = 0.75 is halfway between the
        // second and the third.
        c = colors.size() > 2 ? (t < 0.5f ? mix(c0, c1, t * 2) : mix(c1, colors[2], t * 2 - 1)) : mix(c0, c1, t);
      } else if (pattern == "noise") {
        // The value depends on position and seed alone, so the same description gives the same
        // picture every time.
        const std::uint32_t n = hash(static_cast<std::uint32_t>(x) * 73856093U ^ static_cast<std::uint32_t>(y) * 19349663U ^ seed * 83492791U);
        c = mix(c0, c1, amount * static_cast<float>(n & 0xffffU) / 65535.0f);
      } else if (pattern == "lines") {
        for (const Line& l : lines) {
          const bool inside = std::fabs(u - l.centre) <= l.width * 0.5f;
          // The first half of each dash period is drawn and the second left blank: a dash of 0.5
          // draws v from 0 to 0.25, then again from 0.5.
          const bool gap = l.dash > 0 && std::fmod(v, l.dash) >= l.dash * 0.5f;
          if (inside && !gap) c = c1;
        }
      }
      std::uint8_t* p = &out.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4];
      const float ch[4] = {c.r, c.g, c.b, c.a};
      // Clamping comes first because a colour outside 0..1 would not fit in a byte; 0.5 becomes
      // 128.
      for (int k = 0; k < 4; ++k) p[k] = static_cast<std::uint8_t>(std::lround(std::clamp(ch[k], 0.0f, 1.0f) * 255.0f));
    }
  return out;
}

}  // namespace sd::window
