#pragma once
// The on-screen interface: rects laid out on a 1280x720 reference screen, texts, images and
// buttons. Data and click logic only; the window draws them and hit-tests them.

#include <string>

#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace sd {

struct Asset;

// Where an element sits inside its parent's rect (the screen for a root). `anchor` is one of
// "center", "top_left", "top", "top_right", "left", "right", "bottom_left", "bottom",
// "bottom_right", "stretch"; `offset` moves it in reference pixels (x right, y down) from the
// anchor point; `size` is its width and height (ignored by "stretch", which fills the parent).
// A `modal` element (a panel that waits for one of its buttons) takes every touch, click and
// key while it is shown: only the controls inside it act.
class UiRect : public Component {
 public:
  std::string anchor = "center";
  Vec3 offset;
  Vec3 size{100, 40, 0};
  bool modal = false;
};

class Text : public Component {
 public:
  std::string text;
  float font_size = 24;
  Color color;
  std::string align = "center";  // "left", "center", "right"
};

class Image : public Component {
 public:
  Color color;
  std::string texture;               // a "texture" asset name, or empty for a flat colour
  std::string fill_method = "none";  // "none" or "horizontal": fill cuts it from the left
  float fill = 1;                    // 0..1

  // Keeps the fill inside 0..1: a meter held in an image needs no other copy.
  void set_fill(float value) { fill = !(value > 0) ? 0.0f : (value > 1 ? 1.0f : value); }
};

// Calls `handler` ("Type.handler") on the `target` object's component of that type when
// clicked, with `arg` when the handler takes an integer.
class Button : public Component {
 public:
  bool interactable = true;
  GameObject* target = nullptr;
  std::string handler;
  int arg = 0;

  // What a click or touch does; ignored when hidden, disabled or not interactable.
  void click();
};

}  // namespace sd
