#pragma once
// Fades its object out, over `seconds` of game time, once `source` is hidden, and in again
// while it is shown: every colour its object's components have (a text, an image, a 3D text)
// takes the fading share of the alpha it was made with. The object itself stays shown, so a
// hint can fade when the objects a rule hides vanish at once.

#include <utility>
#include <vector>

#include "platform/core/component.h"

namespace sd {

struct FieldInfo;

class FadeWith : public Component {
 public:
  GameObject* source = nullptr;
  float seconds = 0.5f;

  void start() override;
  void update() override;
  float shown() const { return shown_; }  // 1 fully there, 0 faded out

 private:
  struct Tint {
    Component* component;
    const FieldInfo* field;
    float alpha;  // as made
  };
  void apply();
  std::vector<Tint> tints_;
  float shown_ = 1;
};

}  // namespace sd
