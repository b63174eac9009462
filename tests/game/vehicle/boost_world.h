#pragma once
// The real driving scene with the window's input routing: touches on the HUD's controls at
// their places on a 1280x720 screen, and the game's key and pad bindings.

#include <string>

#include "game/intro/start.h"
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
  explicit BoostWorld(Choice c = {}) : DriveWorld(c), router_(bindings()) {
    component<game::start>("mode1/start_cam").skip();
  }

  game::boost& boost() { return component<game::boost>(body_path()); }
  std::string control(const std::string& name) const { return root() + "/controls/" + name; }

  // A finger on the middle of a control, and off it again.
  void touch(const std::string& path, bool down, int finger = 1) {
    const sd::window::UiLayout layout = sd::window::layout_ui(**this, kWidth, kHeight);
    float x = -1, y = -1;
    for (const auto& e : layout.elements)
      if (e.object == &object(path)) x = (e.box.x0 + e.box.x1) / 2, y = (e.box.y0 + e.box.y1) / 2;
    ASSERT_GE(x, 0) << path << " is not on the screen";
    send(down ? Kind::PointerDown : Kind::PointerUp, "", finger, x, y);
  }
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
