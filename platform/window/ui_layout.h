#pragma once
// Where the on-screen interface sits: every shown object with a UiRect, in draw order (scene
// order, so later ones lie on top), with its rect in window pixels. The 1280x720 reference
// is scaled by min(width / 1280, height / 720); anchors follow the real window edges.

#include <vector>

namespace sd {
class World;
class GameObject;
class UiRect;
class Text;
class Image;
class Button;
}  // namespace sd

namespace sd::window {

inline constexpr float kReferenceWidth = 1280, kReferenceHeight = 720;

struct ScreenRect {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool contains(float x, float y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
  float width() const { return x1 - x0; }
  float height() const { return y1 - y0; }
};

struct UiElement {
  GameObject* object = nullptr;
  ScreenRect box;
  int parent = -1;          // index of the enclosing element, -1 for the screen
  const Text* text = nullptr;    // each only when enabled
  const Image* image = nullptr;
  const Button* button = nullptr;
  bool touch_target = false;  // an image or a control: it takes touches, texts do not
};

struct UiLayout {
  float width = 0, height = 0, scale = 1;
  std::vector<UiElement> elements;
  int modal = -1;  // the topmost shown modal element: touches reach only what lies inside it
};

float ui_scale(float width, float height);
// Places `rect` inside `parent` at the given scale.
ScreenRect place(const UiRect& rect, const ScreenRect& parent, float scale);
UiLayout layout_ui(World& world, float width, float height);
// The topmost touch target under the point, or -1.
int topmost_at(const UiLayout& layout, float x, float y);
// What a touch on element `index` reaches: the element itself when it carries a Button, a
// PedalButton or an EventTrigger; nullptr otherwise (the touch is taken and goes nowhere, as
// over a lock image, even one that is a child of its button). Texts and bare rects take no
// touches, so a button's label lets them through to the button.
GameObject* touch_receiver(const UiLayout& layout, int index);
// The topmost shown modal element's object (scene order: the last one), or nullptr.
GameObject* modal_root(World& world);
// Whether `object` is `root` or lies below it; true for any object when `root` is nullptr.
bool inside(const GameObject& object, const GameObject* root);
// Whether an object carries a control that touches reach.
bool has_control(const GameObject& object);

}  // namespace sd::window
