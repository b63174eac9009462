#pragma once
// Which key or gamepad control does what. The table comes from the "input" asset named
// "bindings" when the assets have one (the game's is assets/library/input.json), else from
// the built-in one, which drives the pedals only:
//   {"input": [{"name": "bindings", "map": [
//     {"key": ["Up", "W"], "pad": ["righttrigger"], "pedal": "gas"},
//     {"key": "C", "click": ["boost.incam", "boost.outcam"]}]}]}
// Keys are SDL key names, pad controls SDL game controller names ("a", "dpleft",
// "lefttrigger"; a stick direction is "leftx-" or "leftx+"), all matched without case.
// Actions: "pedal" ROLE holds the pedal buttons of that role; "click" [HANDLERS] clicks the
// topmost shown, interactable button wired to the first handler found; "hold" [HANDLERS]
// presses and releases the shown event trigger whose pointer_down is one of them; "call"
// "Type.handler" calls it on the chosen instance of Type, as a script's `call` does; "window"
// "fullscreen" asks the window to switch between full screen and its window.

#include <string>
#include <vector>

namespace sd {
struct Asset;
}

namespace sd::window {

struct Binding {
  enum class Action { Pedal, Click, Hold, Call, Window };
  std::vector<std::string> keys;  // lower case
  std::vector<std::string> pads;  // lower case
  Action action = Action::Pedal;
  std::vector<std::string> targets;  // a pedal role, or handler names
};

// Arrows and WASD, space and the pad's triggers, stick and face buttons on the pedals.
std::vector<Binding> default_bindings();
// Faults go to `errors`, one line each; a faulty entry is left out.
std::vector<Binding> read_bindings(const Asset& asset, std::vector<std::string>& errors);
std::string lower(std::string text);

}  // namespace sd::window
