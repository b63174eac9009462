/*
 * Flattens the active UiRect objects into a list of boxes in window pixels and answers which of
 * them a touch hits. layout_ui() builds the list, topmost_at() searches it from the end, and
 * touch_receiver() turns the index found into an object. The layout holds plain pointers to
 * objects and components, so it has to be rebuilt once any of them is destroyed.
 */
#include "platform/window/ui_layout.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "platform/core/world.h"
#include "platform/ui/ui_components.h"
#include "platform/vehicle/pedal_button.h"
#include "platform/window/event_trigger.h"

namespace sd::window {

namespace {

struct AnchorPoint {
  std::string_view name;
  float x, y;
};
// Each fraction serves twice in place(): as the point on the parent and as the point of the
// element that is pinned to it. y grows downward.
constexpr AnchorPoint kAnchors[] = {
    {"center", 0.5f, 0.5f}, {"top_left", 0, 0}, {"top", 0.5f, 0},   {"top_right", 1, 0},      {"left", 0, 0.5f},
    {"right", 1, 0.5f},     {"bottom_left", 0, 1}, {"bottom", 0.5f, 1}, {"bottom_right", 1, 1},
};

template <class T>
const T* enabled_component(const GameObject& o) {
  const T* c = o.get_component<T>();
  return c && c->enabled() ? c : nullptr;
}

}  // namespace

// The smaller ratio keeps the whole reference area inside the window: 1920 x 720 gives min(1.5, 1)
// = 1.
float ui_scale(float width, float height) { return std::min(width / kReferenceWidth, height / kReferenceHeight); }

ScreenRect place(const UiRect& rect, const ScreenRect& parent, float scale) {
  // Size and offset are ignored here.
  if (rect.anchor == "stretch") return parent;
  // An unknown anchor name keeps these values and so means the centre.
  float ax = 0.5f, ay = 0.5f;
  for (const auto& a : kAnchors)
    if (a.name == rect.anchor) {
      ax = a.x;
      ay = a.y;
    }
  const float w = rect.size.x * scale, h = rect.size.y * scale;
  // With scale 1, a 1280 x 720 parent, anchor "bottom_right", size 200 x 100 and offset (-20,
  // -10), the pinned point is (1260, 710) and the box runs from (1060, 610) to it.
  const float px = parent.x0 + ax * parent.width() + rect.offset.x * scale;
  const float py = parent.y0 + ay * parent.height() + rect.offset.y * scale;
  return {px - ax * w, py - ay * h, px - ax * w + w, py - ay * h + h};
}

bool has_control(const GameObject& o) {
  for (const auto& c : o.components()) {
    if (!c->enabled()) continue;
    if (dynamic_cast<const Button*>(c.get()) || dynamic_cast<const EventTrigger*>(c.get())) return true;
    if (dynamic_cast<const PedalButton*>(c.get())) return true;
  }
  return false;
}

static bool is_modal(const GameObject& o) {
  const UiRect* rect = o.get_component<UiRect>();
  return rect && rect->enabled() && rect->modal && o.active_in_hierarchy();
}

GameObject* modal_root(World& world) {
  GameObject* found = nullptr;
  // The loop runs on after a match so that the last one wins, and skips an object's further rects
  // just as layout_ui() does.
  for (UiRect* rect : world.components_of<UiRect>())
    if (GameObject& o = rect->game_object(); o.get_component<UiRect>() == rect && is_modal(o)) found = &o;
  return found;
}

bool inside(const GameObject& object, const GameObject* root) {
  if (!root) return true;
  for (const GameObject* o = &object; o; o = o->parent())
    if (o == root) return true;
  return false;
}

UiLayout layout_ui(World& world, float width, float height) {
  UiLayout out;
  out.width = width;
  out.height = height;
  out.scale = ui_scale(width, height);
  const ScreenRect screen{0, 0, width, height};
  std::unordered_map<const GameObject*, int> index_of;
  // The objects with a rect in scene order (an object's first rect places it).
  for (const UiRect* rect : world.components_of<UiRect>()) {
    GameObject* o = &rect->game_object();
    // A disabled rect still places its object; only the modal flag below asks for enabled().
    if (!o->active_in_hierarchy() || o->get_component<UiRect>() != rect) continue;
    UiElement e;
    e.object = o;
    // Ancestors without a rect are stepped over. Only those already placed are in index_of, so a
    // parent has to come before its children.
    for (GameObject* p = o->parent(); p; p = p->parent())
      if (auto it = index_of.find(p); it != index_of.end()) {
        e.parent = it->second;
        break;
      }
    e.box = place(*rect, e.parent < 0 ? screen : out.elements[static_cast<std::size_t>(e.parent)].box, out.scale);
    e.text = enabled_component<Text>(*o);
    e.image = enabled_component<Image>(*o);
    e.button = enabled_component<Button>(*o);
    e.touch_target = e.image || has_control(*o);
    // The current size is the index this element is about to get, so this must stay ahead of
    // push_back.
    if (rect->enabled() && rect->modal) out.modal = static_cast<int>(out.elements.size());
    index_of[o] = static_cast<int>(out.elements.size());
    out.elements.push_back(e);
  }
  return out;
}

int topmost_at(const UiLayout& layout, float x, float y) {
  const GameObject* modal = layout.modal < 0 ? nullptr : layout.elements[static_cast<std::size_t>(layout.modal)].object;
  for (int i = static_cast<int>(layout.elements.size()) - 1; i >= 0; --i) {
    const UiElement& e = layout.elements[static_cast<std::size_t>(i)];
    // Targets outside the modal element are passed over, so they do not block the search.
    if (e.touch_target && e.box.contains(x, y) && inside(*e.object, modal)) return i;
  }
  return -1;
}

GameObject* touch_receiver(const UiLayout& layout, int index) {
  // Only the topmost target counts: an image without a control of its own covers whatever is
  // under it, its own button included (the level locks are children of their buttons).
  if (index < 0) return nullptr;
  const UiElement& e = layout.elements[static_cast<std::size_t>(index)];
  return has_control(*e.object) ? e.object : nullptr;
}

}  // namespace sd::window
