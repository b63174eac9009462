// The four cars drive as the car table says: each dearer car is quicker off the line, faster
// flat out and round the same levels on the same line.

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "platform/core/game_object.h"
#include "platform/render/render_components.h"
#include "platform/vehicle/car_tuning.h"
#include "tests/game/driving/autopilot.h"
#include "tests/game/driving/drive_world.h"

namespace {

using sdtest::DriveWorld;

const sd::CarTuning& table_entry(DriveWorld& w) { return w.controller().tuning; }

// On the wide ground beyond the levels: from rest, full gas, nothing to steer round.
struct Sprint {
  float to_100_s = -1;  // game seconds from rest to 100 km/h
  float top_kmh = 0;    // after a long run
};

Sprint sprint(int car) {
  DriveWorld w({.car = car, .level = 0});
  w.place({200, -7.3f, -1200});  // 2.9 km of flat ground ahead
  w.settle();
  w.pedal("gas").pressing = true;
  Sprint s;
  const double t0 = w->time().time;
  if (w.run_until([&] { return w.controller().speed() >= 100; }, 30))
    s.to_100_s = static_cast<float>(w->time().time - t0);
  w.run_for(40);
  s.top_kmh = w.controller().speed();
  return s;
}

TEST(FourCars, EachDearerCarIsQuickerOffTheLineAndFasterFlatOut) {
  Sprint before;
  for (int car = 1; car <= 4; ++car) {
    const Sprint s = sprint(car);
    DriveWorld w({.car = car, .level = 0});
    const float table_top = table_entry(w).top_speed_kmh;
    ASSERT_GT(s.to_100_s, 0) << "car " << car << " never reached 100 km/h";
    EXPECT_NEAR(s.top_kmh, table_top, table_top * 0.06f) << "car " << car;
    if (car > 1) {
      EXPECT_LT(s.to_100_s, before.to_100_s) << "car " << car << " against car " << car - 1;
      EXPECT_GT(s.top_kmh, before.top_kmh) << "car " << car << " against car " << car - 1;
    }
    std::printf("car %d: 0-100 km/h in %.2f s, top %.1f km/h\n", car, s.to_100_s, s.top_kmh);
    before = s;
  }
}

// The shapes below `root`, paint left out: mesh, place and size of each, in scene order.
std::string shapes(sd::GameObject& root) {
  std::ostringstream out;
  for (const sd::Transform* t : root.transform().children()) {
    const sd::GameObject& o = t->game_object();
    if (const auto* mesh = o.get_component<sd::MeshRenderer>()) {
      const sd::Vec3 p = t->local_position(), s = t->local_scale();
      const sd::Quat q = t->local_rotation();
      out << o.name() << ' ' << mesh->mesh << ' ' << p.x << ',' << p.y << ',' << p.z << ' ' << s.x << ',' << s.y << ','
          << s.z << ' ' << q.x << ',' << q.y << ',' << q.z << ',' << q.w << '\n';
    }
    out << shapes(t->game_object());
  }
  return out.str();
}

// Each car has a body, wing and wheels of its own, not car 1's in another paint, and the
// showroom shows the very car that is driven.
TEST(FourCars, EachHasItsOwnModelAndTheShowroomShowsTheCarThatIsDriven) {
  DriveWorld drive({.car = 1, .level = 1});
  sdtest::TestWorld menu(SD_ASSETS_DIR);
  ASSERT_TRUE(menu->load_scene_now("mainmanu"));
  std::vector<std::string> bodies, wheels;
  for (int car = 1; car <= 4; ++car) {
    const std::string n = std::to_string(car);
    bodies.push_back(shapes(drive.object("car" + n + "/car/model")));
    wheels.push_back(shapes(drive.object("car" + n + "/car/wheel_fl")));
    EXPECT_NE(bodies.back().find("spoiler"), std::string::npos) << "car " << car << " has a wing";
    EXPECT_EQ(shapes(menu.object("Showroom/car" + n + "/model")), bodies.back()) << "car " << car;
    for (int cheaper = 1; cheaper < car; ++cheaper) {
      EXPECT_NE(bodies[static_cast<std::size_t>(cheaper - 1)], bodies.back()) << "cars " << cheaper << " and " << car;
      EXPECT_NE(wheels[static_cast<std::size_t>(cheaper - 1)], wheels.back()) << "cars " << cheaper << " and " << car;
    }
  }
}

// Game seconds from the start to the finish zone, or -1 when it was not reached.
float lap(int car, int level) {
  const std::string name = "level" + std::to_string(level);
  DriveWorld w({.car = car, .level = level});
  sdtest::Autopilot pilot(w, name + "/road");
  pilot.race_the_bends(75);
  sd::GameObject& finish = w.object(name + "/finish");
  const double t0 = w->time().time;
  for (int frame = 0; frame < 60 * 120 && finish.active_self(); ++frame) {
    pilot.drive();
    if (w.shown(w.panel("fail_panel"))) {
      ADD_FAILURE() << "car " << car << " failed " << name << " at " << w.pose().position().x << ", "
                    << w.pose().position().z;
      return -1;
    }
  }
  if (finish.active_self())
    ADD_FAILURE() << "car " << car << " stopped short of the finish of " << name << " at " << w.pose().position().x
                  << ", " << w.pose().position().z;
  return finish.active_self() ? -1 : static_cast<float>(w->time().time - t0);
}

class SameLine : public ::testing::TestWithParam<int> {};

TEST_P(SameLine, DearerCarsFinishFaster) {
  const int level = GetParam();
  float times[5] = {};
  for (int car = 1; car <= 4; ++car) {
    times[car] = lap(car, level);
    ASSERT_GT(times[car], 0) << "car " << car << " did not finish level " << level;
  }
  std::printf("level %d: %.2f / %.2f / %.2f / %.2f s\n", level, times[1], times[2], times[3], times[4]);
  for (int car = 2; car <= 4; ++car) EXPECT_LT(times[car], times[car - 1]) << "car " << car << ", level " << level;
}

INSTANTIATE_TEST_SUITE_P(Levels, SameLine, ::testing::Values(1, 5, 10, 20, 30),
                         [](const auto& p) { return "level" + std::to_string(p.param); });

}  // namespace
