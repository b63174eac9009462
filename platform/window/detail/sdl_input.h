#pragma once
// Internal to the window: SDL events to input events, and the open game controllers (SDL's
// mapping database, which honours SDL_GAMECONTROLLERCONFIG).

#include <SDL_events.h>
#include <SDL_gamecontroller.h>

#include <map>
#include <string>
#include <vector>

#include "platform/window/input_router.h"

namespace sd::window {

class SdlInput {
 public:
  SdlInput() = default;
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  void translate(const SDL_Event& e, float width, float height, std::vector<InputEvent>& out);
  std::size_t controllers() const { return pads_.size(); }

 private:
  void axis(SDL_JoystickID pad, const std::string& name, float value, std::vector<InputEvent>& out);
  int finger_slot(SDL_FingerID id, bool release);

  std::map<SDL_JoystickID, SDL_GameController*> pads_;
  std::map<std::string, bool> axes_held_;  // "PAD:control" -> held
  std::map<SDL_FingerID, int> fingers_;
};

}  // namespace sd::window
