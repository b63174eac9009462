#pragma once
// Hides an object when something enters this object's trigger: a pickup, a one-time gate.

#include <string>

#include "platform/core/component.h"

namespace sd {

class DeactivateOnTrigger : public Component {
 public:
  GameObject* target = nullptr;  // what to hide; empty: this object
  std::string other_tag;         // only colliders with this tag count; empty: any
  int entered = 0;               // enters that counted

  void on_trigger_enter(Collider& other) override;
};

}  // namespace sd
