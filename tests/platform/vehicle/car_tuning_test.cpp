// A car table entry sets how the car it names drives; a faulty entry stops the scene load
// with one line naming the car and the key.

#include <gtest/gtest.h>

#include <string>

#include "platform/physics/rigidbody.h"
#include "platform/scene/scene_loader.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/pedal_button.h"
#include "platform/vehicle/wheel_collider.h"
#include "tests/platform/physics/physics_helpers.h"
#include "tests/support/test_world.h"

namespace {

// Puts a car entry among the world's assets, points the scene car's CarController at it by name,
// and checks either the values the car drives with or the errors of the build. entry() starts from
// a complete entry and applies a few changes, so a faulty case differs from a good one in a single
// key. with_tuning() writes the name into the flat scene's text. The entry must be added before
// the scene is built, because the build looks it up.
constexpr const char* kAssets = SD_FIXTURES_DIR "/physics";

// A given key replaces the default of that name, and an unfamiliar one is appended: top_speed ends
// up beside top_speed_kmh.
sd::Asset entry(const std::string& name, sd::Value::Object props) {
  sd::Value::Object all{{"title", "TEST"}, {"top_speed_kmh", 120}, {"engine_force_n", 4000}, {"brake_force_n", 9000},
                        {"mass_kg", 900},  {"grip", 1.1},          {"steer_deg", 28}};
  for (auto& [k, v] : props) {
    bool replaced = false;
    for (auto& [ak, av] : all)
      if (ak == k) av = v, replaced = true;
    if (!replaced) all.emplace_back(k, v);
  }
  sd::Asset a{"car", name, {}};
  // A null value drops its key, which is how the missing mass_kg case is made.
  for (auto& [k, v] : all)
    if (!v.is_null()) a.props.emplace_back(k, v);
  return a;
}

std::string with_tuning(const std::string& car) {
  std::string scene = sdtest::flat_scene();
  const std::string at = R"({"name": "car", "prefab": "car", "position": [0, 0.4, 0]})";
  // The text sought must match what flat_scene writes, character for character; otherwise find
  // gives npos and replace throws std::out_of_range.
  scene.replace(
      scene.find(at), at.size(),
      R"({"name": "car", "prefab": "car", "position": [0, 0.4, 0], "components": [{"type": "CarController", "tuning": ")" +
          car + R"("}]})");
  return scene;
}

TEST(CarTuning, TheNamedEntrySetsTheCarsEngineMassAndGripAndItDrivesByThem) {
  sdtest::TestWorld w(kAssets);
  w->assets().add(entry("slow", {}));
  w.load_text(with_tuning("slow"));
  auto& car = w.component<sd::CarController>("car");
  w.run_for(1);
  EXPECT_EQ(w.component<sd::Rigidbody>("car").mass, 900);
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(car.wheel(i)->friction, 1.1f);
  car.gas->pressing = true;
  w.run_for(40);
  EXPECT_NEAR(car.speed(), 120, 6) << "the table's top speed, not the controller's own 190";
}

TEST(CarTuning, AFaultyEntryIsOneLineNamingTheCarAndTheKey) {
  struct Case {
    const char* what;
    sd::Value::Object props;
    const char* line;  // the end of the one error line
  };
  const Case cases[] = {
      {"a missing key", {{"mass_kg", sd::Value()}}, "car: CarController.tuning: car \"bad\": mass_kg: missing"},
      {"an unknown key", {{"top_speed", 200}}, "car \"bad\": top_speed: unknown key"},
      {"a text for a number", {{"grip", "high"}}, "car \"bad\": grip: expected a number, got text"},
      {"a mass of nothing", {{"mass_kg", 0}}, "car \"bad\": mass_kg: expected 100 to 20000, got 0"},
      {"an empty title", {{"title", ""}}, "car \"bad\": title: the showroom needs a name to show"},
  };
  for (const Case& c : cases) {
    sdtest::TestWorld w(kAssets);
    w->assets().add(entry("bad", c.props));
    const sd::SceneBuild b = sd::build_scene_text(*w, "test.json", with_tuning("bad"));
    // An assert, because front() on an empty list would be undefined.
    ASSERT_EQ(b.errors.size(), 1u) << c.what;
    const std::string& line = b.errors.front();
    // Compares only the end of the line. The min keeps the unsigned subtraction from wrapping when
    // the line is shorter than the expected text; the whole line is then compared and fails.
    EXPECT_EQ(line.substr(line.size() - std::min(line.size(), std::string(c.line).size())), c.line)
        << c.what << ": " << line;
  }
  sdtest::TestWorld w(kAssets);
  const sd::SceneBuild b = sd::build_scene_text(*w, "test.json", with_tuning("nowhere"));
  ASSERT_EQ(b.errors.size(), 1u);
  EXPECT_NE(b.errors.front().find("no car named \"nowhere\""), std::string::npos) << b.errors.front();
}

}  // namespace
