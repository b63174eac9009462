#include "game/race/arrowposition.h"

#include "platform/core/game_object.h"
#include "platform/scene/registry.h"

namespace game {

namespace {
void place(sd::GameObject* arrow, const sd::GameObject* anchor) {
  if (!arrow || !anchor) return;
  arrow->transform().set_position(anchor->transform().position());
  arrow->transform().set_rotation(anchor->transform().rotation());
}
}  // namespace

void arrowposition::start() {
  place(arrow, arrow1);
  start_sequence(load());
}

sd::Sequence arrowposition::load() {
  co_await sd::wait(kStep);
  place(arrow, arrow2);
  co_await sd::wait(kStep);
  place(arrow, arrow3);
  co_await sd::wait(kStep);
  // Each cycle begins the next as its last step, so only one runs at a time.
  start();
}

SD_COMPONENT(arrowposition) {
  f.required("arrow", &arrowposition::arrow);
  f.required("arrow1", &arrowposition::arrow1);
  f.required("arrow2", &arrowposition::arrow2);
  f.required("arrow3", &arrowposition::arrow3);
}

}  // namespace game
