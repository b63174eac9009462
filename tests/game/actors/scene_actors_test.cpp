// The actors as the driving scene places them: a flyer and a fire in every level, the magnet in
// a third of them, every coin wired to the four cars, the police cars' bodies and lights; and
// the fire and the flyer as a driving player meets them.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "game/actors/coindistance.h"
#include "game/actors/firelook.h"
#include "game/actors/mysiren.h"
#include "game/actors/plane.h"
#include "game/actors/policeforce.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/render_components.h"
#include "tests/game/driving/drive_world.h"

namespace {

using sdtest::DriveWorld;

// Visits the root first, then each child's whole subtree, depth first. The callback runs in the
// middle of the loop over the parent's children, so it should leave the hierarchy alone.
void each_below(sd::GameObject& root, const std::function<void(sd::GameObject&)>& f) {
  f(root);
  for (sd::Transform* c : root.transform().children()) each_below(c->game_object(), f);
}

// Collects at most one T per object, in the order of the walk, because get_component yields a
// single component. The pointers are never null and belong to the world, so they must not be kept
// after it is gone.
template <class T>
std::vector<T*> components_below(sd::GameObject& root) {
  std::vector<T*> out;
  each_below(root, [&](sd::GameObject& o) {
    if (T* c = o.get_component<T>()) out.push_back(c);
  });
  return out;
}

TEST(SceneActors, EveryLevelHasAFlyerAndAFireAndAThirdTheMagnet) {
  DriveWorld w;
  int magnets = 0;
  for (int n = 1; n <= 30; ++n) {
    const std::string level = "level" + std::to_string(n);
    SCOPED_TRACE(level);
    sd::GameObject& root = w.object(level);
    const auto flyers = components_below<game::plane>(root);
    ASSERT_GE(flyers.size(), 1u);
    for (const game::plane* p : flyers) {
      // An empty list would let the loop below pass without checking a single waypoint.
      ASSERT_FALSE(p->Way.empty());
      for (const sd::Transform* t : p->Way) EXPECT_NE(t, nullptr);
      EXPECT_NE(p->start_point, nullptr);
      EXPECT_GT(p->Speed, 0);
      EXPECT_GT(p->start_point->transform().position().y, 5) << "in the sky";
    }
    const auto fires = components_below<game::firelook>(root);
    ASSERT_GE(fires.size(), 1u);
    // Each fire refers to the four cars it measures against and to the two objects it shows, the
    // flame and the sound.
    for (const game::firelook* f : fires)
      for (const sd::GameObject* o : {f->cr1, f->cr2, f->cr3, f->cr4, f->par, f->snd}) EXPECT_NE(o, nullptr);
    bool magnet = false;
    // The flag is or-ed over the whole level, so a level with several pick-ups still adds just one
    // to the total.
    each_below(root, [&](sd::GameObject& o) { magnet = magnet || o.compare_tag("coinmove"); });
    magnets += magnet;
  }
  EXPECT_GE(magnets, 10);
}

TEST(SceneActors, EveryCoinIsWiredToTheFourCars) {
  DriveWorld w;
  int coins = 0;
  // This goes through the objects of the whole world, not just those of one level.
  for (sd::GameObject* o : w->objects_in_order()) {
    if (!o->compare_tag("coin")) continue;
    ++coins;
    const auto* cd = o->get_component<game::coindistance>();
    ASSERT_NE(cd, nullptr) << o->path();
    // The three arrays keep the cars in the same order, so index n stands for car n + 1 in each.
    // Addresses are compared, which catches a coin wired to the right kind of object on the wrong
    // car.
    const sd::GameObject* cars[] = {cd->car1, cd->car2, cd->car3, cd->car4};
    const sd::Transform* points[] = {cd->ccar1, cd->ccar2, cd->ccar3, cd->ccar4};
    const sd::CarController* speeds[] = {cd->spd1, cd->spd2, cd->spd3, cd->spd4};
    for (int n = 0; n < 4; ++n) {
      const std::string car = "car" + std::to_string(n + 1) + "/car";
      EXPECT_EQ(cars[n], &w.object(car)) << o->path();
      EXPECT_EQ(points[n], &w.object(car + "/look").transform()) << o->path();
      EXPECT_EQ(speeds[n], &w.component<sd::CarController>(car)) << o->path();
    }
  }
  // Guards against a pass with nothing checked, should no object carry the tag.
  EXPECT_GT(coins, 100);
}

TEST(SceneActors, PoliceCarsHaveBodiesAPushAndTwoSirens) {
  DriveWorld w;
  for (int n = 1; n <= 4; ++n) {
    const std::string car = "police/policecar" + std::to_string(n);
    SCOPED_TRACE(car);
    EXPECT_GT(w.component<sd::Rigidbody>(car).mass, 0);
    // Looked up for its presence alone; the result is not used.
    w.component<game::policeforce>(car);
    const auto& siren = w.component<game::mysiren>(car);
    ASSERT_EQ(siren.redLights.size(), 1u);
    ASSERT_EQ(siren.blueLights.size(), 1u);
    EXPECT_EQ(siren.redLights[0], &w.component<sd::Light>(car + "/siren_red"));
    EXPECT_EQ(siren.blueLights[0], &w.component<sd::Light>(car + "/siren_blue"));
    // The glass has to glow with the very Light that the siren drives, or the two would flash
    // apart.
    EXPECT_EQ(w.component<sd::MeshRenderer>(car + "/siren_red").glow, siren.redLights[0]) << "the lamp's glass";
  }
}

TEST(SceneActors, TheFireComesOnAsTheCarNears) {
  DriveWorld w({.level = 2});
  const std::string fire = "level2/fire_barrel/torch";
  // The distance is worked out by the component in its frame, so one has to run before it can be
  // read.
  w.step();
  EXPECT_GT(w.component<game::firelook>(fire).distance, 100);
  EXPECT_FALSE(w.shown(fire + "/fire"));
  EXPECT_FALSE(w.shown(fire + "/crackle"));
  // Driven up the road until the car is near.
  w.pedal("gas").pressing = true;
  ASSERT_TRUE(w.run_until([&] { return w.shown(fire + "/fire"); }, 20));
  EXPECT_LT(w.component<game::firelook>(fire).distance, 100);
  // run_until stops at the first frame with the fire showing, when the car can be only a little
  // inside the limit. The lower bound of 95 therefore shows that the fire comes on at about 100,
  // not somewhere later.
  EXPECT_GT(w.component<game::firelook>(fire).distance, 95);
  EXPECT_TRUE(w.component<sd::AudioSource>(fire + "/crackle").is_playing());
  // It faces the car.
  const sd::Transform& t = w.object(fire).transform();
  // A dot product of 0.999 allows about 2.6 degrees off the line to the car.
  EXPECT_GT(sd::dot(t.forward(), (w.pose().position() - t.position()).normalized()), 0.999f);
}

TEST(SceneActors, EachKindOfFlyerCirclesOverTheRoad) {
  for (const int level : {1, 2, 3}) {  // a drone, birds, a helicopter
    SCOPED_TRACE(level);
    DriveWorld w({.level = level});
    const std::string craft = "level" + std::to_string(level) + "/flyer/craft";
    sd::Transform& t = w.object(craft).transform();
    auto& p = w.component<game::plane>(craft);
    const sd::Vec3 from = t.position();
    int loops = 0, last = p.count;
    for (int i = 0; i < 60 * 40; ++i) {
      w.step();
      // The count climbs by one at each waypoint and falls only when the flyer is put back at its
      // start, so a drop marks one finished loop.
      if (p.count < last) ++loops;
      last = p.count;
      // Checked in every frame, so the jump back to the start is covered along with the flight.
      ASSERT_GT(t.position().y, 6) << "above the road";
      ASSERT_LT(std::fabs(t.position().x), 45) << "over it";
    }
    EXPECT_GE(loops, 1) << "round its loop and back to the start";
    EXPECT_NE(t.position(), from);
  }
}

}  // namespace
