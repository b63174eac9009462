#include "game/race/racecmplt.h"

#include "game/driving/gameplay.h"
#include "game/common/scene_ops.h"
#include "game/state/saved_keys.h"
#include "game/state/saved_progress.h"
#include "platform/core/world.h"
#include "platform/scene/registry.h"

namespace game {

namespace {
constexpr int kPrizes[] = {1000, 700, 500, 300, 200};
}  // namespace

int racecmplt::prize(int position) { return position >= 1 && position <= 5 ? kPrizes[position - 1] : 0; }

void racecmplt::on_enable() {
  const int position = gameplay::car_P;
  sd::GameObject* const images[] = {img1, img2, img3, img4, img5};
  if (position < 1 || position > 5) return;
  // The winner's coins are saved before the image shows; the other places show it first.
  if (position == 1) pay(prize(position));
  ops::show(images[position - 1]);
  if (position != 1) pay(prize(position));
}

// A save that fails is said by the store path and tried again with its next write.
void racecmplt::pay(int coins) { progress::add_to_key(world(), keys::kCoins, coins); }

SD_COMPONENT(racecmplt) {
  f.required("img1", &racecmplt::img1);
  f.required("img2", &racecmplt::img2);
  f.required("img3", &racecmplt::img3);
  f.required("img4", &racecmplt::img4);
  f.required("img5", &racecmplt::img5);
}

}  // namespace game
