// Buying cars 2, 3 and 4, and the car panel's lock display.

#include "game/common/scene_ops.h"
#include "game/menu/mainmanu.h"
#include "game/state/saved_keys.h"
#include "game/state/saved_progress.h"
#include "platform/core/world.h"

namespace game {

using ops::hide;
using ops::show;

struct mainmanu::CarOffer {
  const char* key;  // owned when >= 1
  int price;
  sd::GameObject* mainmanu::*buy;
  sd::GameObject* mainmanu::*lock;
};

namespace {
constexpr int kCar2Price = 2000;
constexpr int kCar3Price = 5000;
constexpr int kCar4Price = 7000;
}  // namespace

// While an unowned car is selected its lock image and buy button show; every other car's
// are hidden.
void mainmanu::lock_display(int car) {
  if (car < 1 || car > 4) return;
  const struct {
    sd::GameObject* buy;
    sd::GameObject* lock;
    const char* key;
  } rows[] = {{buy1, lockimg1, keys::kCar2}, {buy2, lockimg2, keys::kCar3}, {buy3, lockimg3, keys::kCar4}};
  // The other cars' buy buttons first, then their lock images.
  for (int i = 0; i < 3; ++i)
    if (i != car - 2) hide(rows[i].buy);
  for (int i = 0; i < 3; ++i)
    if (i != car - 2) hide(rows[i].lock);
  if (car == 1) return;
  const auto& row = rows[car - 2];
  if (world().prefs().get_int(row.key) < 1) {
    show(row.lock);
    show(row.buy);
  } else {
    hide(row.buy);
    hide(row.lock);
  }
}

void mainmanu::unlock1() { purchase({keys::kCar2, kCar2Price, &mainmanu::buy1, &mainmanu::lockimg1}); }
void mainmanu::unlock2() { purchase({keys::kCar3, kCar3Price, &mainmanu::buy2, &mainmanu::lockimg2}); }
void mainmanu::unlock3() { purchase({keys::kCar4, kCar4Price, &mainmanu::buy3, &mainmanu::lockimg3}); }

void mainmanu::purchase(const CarOffer& offer) {
  if (world().prefs().get_int(keys::kCoins) < offer.price) {
    show(sorry);
    start_sequence(loadsorry());
    return;
  }
  // Unlocked only once it is saved.
  if (!progress::buy(world(), offer.key, offer.price)) return;
  hide(this->*offer.buy);
  hide(this->*offer.lock);
  show(purchased);
  start_sequence(loadpurched());
}

sd::Sequence mainmanu::loadsorry() {
  co_await sd::wait(1.0f);
  hide(sorry);
}

sd::Sequence mainmanu::loadpurched() {
  co_await sd::wait(1.0f);
  hide(purchased);
}

}  // namespace game
