#pragma once
// Shows and hides `objects` whenever its own object is shown or hidden. A layer that lives in
// the scene takes along controls that live elsewhere (each player car's pedals and buttons), so
// they are on screen, and take touches and keys, only while the layer is.

#include <vector>

#include "platform/core/component.h"

namespace sd {

class ShowTogether : public Component {
 public:
  std::vector<GameObject*> objects;

  void on_enable() override { show(true); }
  void on_disable() override;

 private:
  void show(bool on);
};

}  // namespace sd
