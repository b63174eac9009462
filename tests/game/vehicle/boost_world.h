#pragma once
// The real driving scene with the window's input routing: touches on the HUD's controls at
// their places on a 1280x720 screen, and the game's key and pad bindings.

#include <optional>
#include <string>

#include "game/vehicle/boost.h"
#include "platform/animation/animator.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui_components.h"
#include "platform/window/input_router.h"
#include "platform/window/scene_view.h"
#include "platform/window/ui_layout.h"
#include "tests/game/driving/drive_world.h"

namespace sdtest {

class BoostWorld : public DriveWorld {
 public:
  explicit BoostWorld(Choice c = {}) : DriveWorld(c), router_(bindings()) {}

  game::boost& boost() { return component<game::boost>(body_path()); }
  std::string control(const std::string& name) const { return root() + "/controls/" + name; }

  // Where a control is drawn on the screen; nothing when it is not.
  std::optional<sd::window::ScreenRect> drawn(const std::string& path) {
    for (const auto& e : sd::window::layout_ui(**this, kWidth, kHeight).elements)
      if (e.object == &object(path)) return e.box;
    return std::nullopt;
  }
  // A finger on the middle of a control, and off it again.
  void touch(const std::string& path, bool down, int finger = 1) {
    const auto box = drawn(path);
    ASSERT_TRUE(box) << path << " is not on the screen";
    touch_at((box->x0 + box->x1) / 2, (box->y0 + box->y1) / 2, down, finger);
  }
  // A finger on a point of the 1280x720 screen, whatever is drawn there.
  void touch_at(float x, float y, bool down, int finger = 1) { send(down ? Kind::PointerDown : Kind::PointerUp, "", finger, x, y); }
  void key(const std::string& name, bool down) { send(down ? Kind::KeyDown : Kind::KeyUp, name); }
  void pad(const std::string& name, bool down) { send(down ? Kind::PadDown : Kind::PadUp, name); }

  bool anim(sd::Animator* a, const char* name) { return a && a->get_bool(name); }
  // The camera the window would draw from.
  const sd::Camera* view() { return sd::window::main_camera(**this); }
  const sd::Camera* camera(const std::string& path) { return object(path).get_component<sd::Camera>(); }

 private:
  using Kind = sd::window::InputEvent::Kind;
  static constexpr float kWidth = 1280, kHeight = 720;

  // The game's own map, as the window reads it.
  std::vector<sd::window::Binding> bindings() {
    const sd::Asset* a = (*this)->assets().find("input", "bindings");
    EXPECT_NE(a, nullptr) << "no input asset \"bindings\"";
    if (!a) return {};
    std::vector<std::string> errors;
    auto b = sd::window::read_bindings(*a, errors);
    EXPECT_TRUE(errors.empty()) << errors.front();
    return b;
  }
  void send(Kind kind, const std::string& control, int pointer = 0, float x = 0, float y = 0) {
    sd::window::InputEvent e;
    e.kind = kind;
    e.control = control;
    e.pointer = pointer;
    e.x = x;
    e.y = y;
    router_.handle(**this, e, kWidth, kHeight);
  }

  sd::window::InputRouter router_;
};

}  // namespace sdtest
