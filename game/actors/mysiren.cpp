#include "game/actors/mysiren.h"

#include "platform/core/math.h"
#include "platform/core/world.h"
#include "platform/render/render_components.h"
#include "platform/scene/registry.h"

namespace game {

namespace {

constexpr float kFlash = 50;  // per second: a pulse up, and the fade every frame begins with
constexpr float kFade = 10;   // per second: the other colour's slower fade

void blend(const std::vector<sd::Light*>& lights, float to, float factor) {
  for (sd::Light* l : lights)
    if (l) l->intensity = sd::math::lerp(l->intensity, to, factor);
}

}  // namespace

void mysiren::update() {
  const float dt = world().delta_time();
  // The clock in single precision; its twentieths are counted exactly (a float times 20 fits
  // a double), so a clock just below a twentieth belongs to the tick before it.
  const float t = static_cast<float>(world().time().time);
  blend(redLights, 0, kFlash * dt);
  blend(blueLights, 0, kFlash * dt);
  const auto second = static_cast<long long>(t);
  const auto tick = static_cast<long long>(static_cast<double>(t) * 20.0);
  if (second % 2 == 0 && tick % 3 == 0) {
    blend(redLights, 1, kFlash * dt);
    return;
  }
  blend(redLights, 0, kFade * dt);
  blend(blueLights, tick % 3 == 0 ? 1.0f : 0.0f, (tick % 3 == 0 ? kFlash : kFade) * dt);
}

SD_COMPONENT(mysiren) {
  f.field("redLights", &mysiren::redLights);
  f.field("blueLights", &mysiren::blueLights);
}

}  // namespace game
