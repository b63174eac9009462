/*
 * Runs the race opening as one timed sequence beside a per-frame camera aim. start() puts the
 * chosen car on its start point well before the cut reveals it and launches Ld(), which steps
 * through the intro, the cut, the countdown and the release. update() meanwhile keeps the intro
 * camera turned to the display model. Each choice between cars reads mainmanu::forcar afresh, so
 * that value has to stay the same throughout.
 */
#include "game/intro/start1.h"

#include "game/menu/mainmanu.h"
#include "game/common/pick.h"
#include "game/common/scene_ops.h"
#include "game/race/car1.h"
#include "game/race/car2.h"
#include "game/race/car3.h"
#include "game/race/car4.h"
#include "platform/animation/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/render_components.h"
#include "platform/scene/registry.h"

namespace game {

using ops::hide;
using ops::pick;
using ops::show;

namespace {
void enable(sd::Component* c) {
  if (c) c->set_enabled(true);
}
}  // namespace

sd::GameObject* start1::chosen_car() const { return pick(mainmanu::forcar, car1, car2, car3, car4); }

void start1::start() {
  hide(can);
  // Only the racing mode replaces the sky; otherwise it is left as it is.
  if (mainmanu::formod == 2 && skybox) world().set_sky(skybox);
  sd::GameObject* car = chosen_car();
  sd::GameObject* spawn = pick(mainmanu::forcar, sp1, sp1, sp1, sp2);
  if (car && spawn) {
    car->transform().set_position(spawn->transform().position());
    car->transform().set_rotation(spawn->transform().rotation());
  }
  show(pick(mainmanu::forcar, b1, b2, b3, b4));
  start_sequence(Ld());
}

void start1::update() {
  // Car 4 is aimed at through startcar4_body, not through startcar4, the object Ld() shows.
  sd::GameObject* look = pick(mainmanu::forcar, startcar1, startcar2, startcar3, startcar4_body);
  if (cam1 && look) cam1->transform().look_at(look->transform());
}

// Covers all four cars, not just the chosen one; a missing car or one without a rigid body is
// skipped. While kinematic, a body is not moved by forces or gravity.
void start1::set_frozen(bool frozen) {
  for (sd::GameObject* car : {car1, car2, car3, car4})
    if (auto* body = car ? car->get_component<sd::Rigidbody>() : nullptr) body->set_kinematic(frozen);
}

// With sound on, counted from the start: the cut at 15 s, sound at 15.5, "3" at 16.5, "GO" and the
// release at 19.5, the racers at 20.5, the text cleared at 21.5. With sound off the half-second
// wait is skipped, so the countdown and all after it come 0.5 s earlier.
sd::Sequence start1::Ld() {
  for (sd::GameObject* car : {car1, car2, car3, car4}) hide(car);
  show(pick(mainmanu::forcar, startcar1, startcar2, startcar3, startcar4));
  co_await sd::wait(kIntro);

  hide(under);
  co_await sd::wait(kToCut);

  hide(heli);
  show(chosen_car());
  world().set_listener_volume(0);
  show(r_can);
  if (cam) cam->set_enabled(true);
  hide(cam1);
  if (mainmanu::forsound == 1) {
    co_await sd::wait(kSoundDelay);
    world().set_listener_volume(1);
  }

  set_frozen(true);
  co_await sd::wait(kStep);
  for (const char* count : {"3", "2", "1"}) {
    if (txt) txt->text = count;
    co_await sd::wait(kStep);
  }
  if (txt) txt->text = "GO";
  set_frozen(false);
  if (ani) ani->set_bool("waving", true);
  co_await sd::wait(kStep);

  enable(c1);
  enable(c2);
  enable(c3);
  enable(c4);
  co_await sd::wait(kStep);
  if (txt) txt->text = "";
}

SD_COMPONENT(start1) {
  f.required("cam", &start1::cam);
  f.required("ani", &start1::ani);
  f.required("txt", &start1::txt);
  f.required("c1", &start1::c1);
  f.required("c2", &start1::c2);
  f.required("c3", &start1::c3);
  f.required("c4", &start1::c4);
  f.required("r_can", &start1::r_can);
  f.required("can", &start1::can);
  f.required("sp1", &start1::sp1);
  f.required("sp2", &start1::sp2);
  f.required("car1", &start1::car1);
  f.required("car2", &start1::car2);
  f.required("car3", &start1::car3);
  f.required("car4", &start1::car4);
  f.required("b1", &start1::b1);
  f.required("b2", &start1::b2);
  f.required("b3", &start1::b3);
  f.required("b4", &start1::b4);
  f.asset("skybox", &start1::skybox, "sky");
  f.required("heli", &start1::heli);
  f.required("under", &start1::under);
  f.required("cam1", &start1::cam1);
  f.required("startcar1", &start1::startcar1);
  f.required("startcar2", &start1::startcar2);
  f.required("startcar3", &start1::startcar3);
  f.required("startcar4", &start1::startcar4);
  f.required("startcar4_body", &start1::startcar4_body);
}

}  // namespace game
