#pragma once
// Turns input events into the game's controls: touches and clicks reach the topmost shown
// element of the interface (buttons click on release over the same control, pedals and event
// triggers get press and release), keys and gamepad controls act through the bindings. Keys,
// gamepad and touches all hold the same pedal buttons: a pedal stays pressed while anything
// holds it. Runs in the input phase of the frame.

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/window/key_bindings.h"

namespace sd {
class World;
class GameObject;
class AdDisplay;
}  // namespace sd

namespace sd::window {

struct InputEvent {
  enum class Kind { KeyDown, KeyUp, PadDown, PadUp, PointerDown, PointerUp, PointerMove };
  Kind kind = Kind::KeyDown;
  std::string control;  // key or pad control name, lower case
  int pointer = 0;      // 0 the mouse, 1 and up the fingers
  float x = 0, y = 0;   // window pixels
};

class InputRouter {
 public:
  explicit InputRouter(std::vector<Binding> bindings = default_bindings()) : bindings_(std::move(bindings)) {}

  void set_bindings(std::vector<Binding> bindings) { bindings_ = std::move(bindings); }
  void handle(World& world, const InputEvent& event, float width, float height, AdDisplay* ads = nullptr);
  // Keeps held pedals pressed on pedal buttons that appeared since (a new scene).
  void refresh(World& world);
  // Lets go of everything (the window lost focus).
  void release_all(World& world);

  float mouse_x() const { return mouse_x_; }
  float mouse_y() const { return mouse_y_; }
  // What the keys asked of the window since the last call ("fullscreen"), oldest first.
  std::vector<std::string> take_window_requests() { return std::exchange(window_requests_, {}); }
  // The control the mouse holds down, for drawing it pressed; nullptr when none.
  const GameObject* mouse_pressed() const;

 private:
  struct Press {
    GameObject* receiver = nullptr;
    std::string pedal_role;
  };
  void pointer_down(World& world, const InputEvent& e, float width, float height);
  void pointer_up(World& world, const InputEvent& e, float width, float height);
  void control(World& world, const std::string& control, bool down, bool pad, float width, float height);
  void hold_role(World& world, const std::string& role, const std::string& holder, bool down);

  std::vector<Binding> bindings_;
  std::map<int, Press> pointers_;
  std::map<std::string, std::set<std::string>> pedal_holders_;  // role -> who holds it
  std::map<std::string, GameObject*> held_triggers_;            // "key:..." -> event trigger object
  float mouse_x_ = -1, mouse_y_ = -1;
  std::vector<std::string> window_requests_;
};

}  // namespace sd::window
