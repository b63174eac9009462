/*
 * Keeps boolean parameters in a flat list, searched by name and ordered by when each was first
 * set, and registers them as one computed object.
 */
#include "platform/animation/animator.h"

#include "platform/scene/registry.h"

namespace sd {

void Animator::set_bool(const std::string& name, bool value) {
  for (auto& [n, v] : params_)
    if (n == name) {
      v = value;
      return;
    }
  params_.emplace_back(name, value);
}

bool Animator::get_bool(const std::string& name) const {
  for (const auto& [n, v] : params_)
    if (n == name) return v;
  // A name that was never set reads as false and is not added.
  return false;
}

SD_COMPONENT(Animator) {
  f.field("controller", &Animator::controller);
  f.computed("parameters", [](const Animator& a) {
    Value::Object o;
    for (const auto& [n, v] : a.parameters()) o.emplace_back(n, v);
    return Value(std::move(o));
  });
}

}  // namespace sd
