/*
 * Turns one SDL event at a time into input events appended to the caller's list; some events yield
 * none. What must outlast a call is kept in three maps: open controllers by instance id, held axis
 * directions, and the slot of each finger on the screen. Sticks and triggers go through axis(),
 * which makes them act like buttons.
 */
#include "platform/window/detail/sdl_input.h"

#include <SDL.h>

#include <algorithm>

namespace sd::window {

namespace {
// The gap stops an axis resting near one threshold from chattering: at 0.4 a held control stays
// held and a released one stays released.
constexpr float kPressAt = 0.5f, kReleaseAt = 0.3f;
}

// Must run before SDL shuts down, since it closes the controllers still open.
SdlInput::~SdlInput() {
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
}

int SdlInput::finger_slot(SDL_FingerID id, bool release) {
  auto it = fingers_.find(id);
  if (it == fingers_.end()) {
    // Slots start at 1 because the mouse reports as pointer 0. The lowest free one is taken: with
    // fingers in 1 and 2, lifting the first gives 1 to the next touch.
    int slot = 1;
    while (std::any_of(fingers_.begin(), fingers_.end(), [slot](const auto& kv) { return kv.second == slot; })) ++slot;
    it = fingers_.emplace(id, slot).first;
  }
  // Copied before the erase, which invalidates the iterator.
  const int slot = it->second;
  if (release) fingers_.erase(it);
  return slot;
}

void SdlInput::axis(SDL_JoystickID pad, const std::string& name, float value, std::vector<InputEvent>& out) {
  // A control seen for the first time starts as not held; the pad id in the key keeps two
  // controllers apart.
  bool& held = axes_held_[std::to_string(pad) + ":" + name];
  if (!held && value > kPressAt) {
    held = true;
    out.push_back({InputEvent::Kind::PadDown, name, 0, 0, 0});
  } else if (held && value < kReleaseAt) {
    held = false;
    out.push_back({InputEvent::Kind::PadUp, name, 0, 0, 0});
  }
}

void SdlInput::translate(const SDL_Event& e, float width, float height, std::vector<InputEvent>& out) {
  using K = InputEvent::Kind;
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (e.key.repeat) break;
      out.push_back({e.type == SDL_KEYDOWN ? K::KeyDown : K::KeyUp, lower(SDL_GetKeyName(e.key.keysym.sym)), 0, 0, 0});
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // SDL also reports touches as mouse events; taking them here would count each finger twice.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      out.push_back({e.type == SDL_MOUSEBUTTONDOWN ? K::PointerDown : K::PointerUp, "", 0, static_cast<float>(e.button.x),
                     static_cast<float>(e.button.y)});
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      out.push_back({K::PointerMove, "", 0, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
      // Finger positions come as fractions of the window, so they are scaled to match the mouse's
      // units.
      out.push_back({e.type == SDL_FINGERDOWN ? K::PointerDown : K::PointerUp, "",
                     finger_slot(e.tfinger.fingerId, e.type == SDL_FINGERUP), e.tfinger.x * width, e.tfinger.y * height});
      break;
    case SDL_CONTROLLERDEVICEADDED:
      // On arrival `which` is a device index, on removal an instance id, so the pad is stored
      // under its instance id.
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
        pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
        SDL_GameControllerClose(it->second);
        pads_.erase(it);
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (const char* n = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(e.cbutton.button)))
        out.push_back({e.type == SDL_CONTROLLERBUTTONDOWN ? K::PadDown : K::PadUp, n, 0, 0, 0});
      break;
    case SDL_CONTROLLERAXISMOTION: {
      const char* n = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(e.caxis.axis));
      if (!n) break;
      const float v = static_cast<float>(e.caxis.value) / 32767.0f;
      const std::string name = n;
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
        axis(e.caxis.which, name, v, out);
      } else {
        // Both directions are updated on each motion, so a jump from 0.8 to -0.8 releases "+"
        // before it presses "-".
        axis(e.caxis.which, name + "+", v, out);
        axis(e.caxis.which, name + "-", -v, out);
      }
      break;
    }
    default: break;
  }
}

}  // namespace sd::window
