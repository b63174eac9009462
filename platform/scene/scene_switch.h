#pragma once
// A component whose handlers request a scene load: wiring for buttons and scripts.

#include <string>

#include "platform/core/component.h"

namespace sd {

class SceneSwitch : public Component {
 public:
  std::string scene;  // what load() asks for

  void load();
  void load_index(int index);
  void reload();  // the active scene, by its index
};

}  // namespace sd
