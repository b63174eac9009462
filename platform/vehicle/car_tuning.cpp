/*
 * Turns a car table entry into a CarTuning, or says why it can't. A scene field naming a car goes
 * through set, which finds the asset and hands it to read_car_tuning; that looks for stray keys,
 * then the title, then the numbers. An empty string means success, and set puts the car's name
 * before an error.
 */
#include "platform/vehicle/car_tuning.h"

#include "platform/scene/json_io.h"

namespace sd {

namespace {

struct Limit {
  const char* key;
  float CarTuning::*field;
  float low, high;  // what a road car can be; beyond it the physics stops making sense
};
// The known-key check and the loop that reads the numbers both run off these rows, so a new
// numeric key needs a row and a CarTuning field.
constexpr Limit kLimits[] = {
    {"top_speed_kmh", &CarTuning::top_speed_kmh, 20, 600},
    {"engine_force_n", &CarTuning::engine_force_n, 100, 100000},
    {"brake_force_n", &CarTuning::brake_force_n, 100, 200000},
    {"mass_kg", &CarTuning::mass_kg, 100, 20000},
    {"grip", &CarTuning::grip, 0.1f, 10},
    {"steer_deg", &CarTuning::steer_deg, 1, 60},
};

}  // namespace

std::string read_car_tuning(const Asset& asset, CarTuning& out) {
  // Filled apart from out and moved there last, so a refused entry leaves the caller's tuning
  // untouched.
  CarTuning t;
  t.name = asset.name;
  for (const auto& [key, value] : asset.props) {
    bool known = key == "title";
    for (const Limit& l : kLimits) known = known || key == l.key;
    if (!known) return key + ": unknown key";
  }
  const Value* title = asset.get("title");
  if (!title) return "title: missing";
  if (!title->is_string()) return "title: " + wrong_type("a text", *title);
  if (title->as_string().empty()) return "title: the showroom needs a name to show";
  t.title = title->as_string();
  for (const Limit& l : kLimits) {
    const Value* v = asset.get(l.key);
    if (!v) return std::string(l.key) + ": missing";
    if (auto e = expect_float(*v); !e.empty()) return l.key + (": " + e);
    const double d = v->as_number();
    // Negated so that NaN, which fails both comparisons, is refused too.
    if (!(d >= l.low && d <= l.high))
      return std::string(l.key) + ": expected " + to_json(Value(l.low)) + " to " + to_json(Value(l.high)) + ", got " +
             to_json(*v);
    t.*l.field = static_cast<float>(d);
  }
  out = std::move(t);
  return {};
}

std::string FieldTraits<CarTuning>::set(CarTuning& out, const Value& v, const RefResolver& r) {
  if (v.is_null()) {
    out = CarTuning{};
    return {};
  }
  if (!v.is_string()) return wrong_type("a car name", v);
  const Asset* a = r.asset("car", v.as_string());
  if (!a) return "no car named \"" + v.as_string() + "\" in the car table";
  if (auto e = read_car_tuning(*a, out); !e.empty()) return "car \"" + v.as_string() + "\": " + e;
  return {};
}

}  // namespace sd
