#pragma once
// Showing, hiding and playing through references that the scene may have left empty.

#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"

namespace game::ops {

inline void show(sd::GameObject* o) {
  if (o) o->set_active(true);
}
inline void hide(sd::GameObject* o) {
  if (o) o->set_active(false);
}
inline void play(sd::AudioSource* s) {
  if (s) s->play();
}

}  // namespace game::ops
