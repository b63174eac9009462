#pragma once
// Press and release handlers for an on-screen control (the boost button): `pointer_down` and
// `pointer_up` are "Type.handler" names called on the `target` object's component of that
// type. A Button on the same object that is not interactable silences it.

#include <string>

#include "platform/core/component.h"

namespace sd {

class GameObject;

class EventTrigger : public Component {
 public:
  GameObject* target = nullptr;
  std::string pointer_down;
  std::string pointer_up;

  void press();
  void release();
};

}  // namespace sd
