#pragma once
// Boolean animation parameters by name. The window's animation plays the clips the
// parameters select; headless runs keep the parameters so scripts can read them.

#include <string>
#include <utility>
#include <vector>

#include "platform/core/component.h"

namespace sd {

class Animator : public Component {
 public:
  std::string controller;  // which animation set the window plays

  void set_bool(const std::string& name, bool value);
  bool get_bool(const std::string& name) const;
  const std::vector<std::pair<std::string, bool>>& parameters() const { return params_; }

 private:
  std::vector<std::pair<std::string, bool>> params_;
};

}  // namespace sd
