// Reaching a pedal by its role, as the script runner, the input router and tests do.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vehicle/pedal_button.h"
#include "tests/support/test_world.h"

namespace {

// Looks pedals up by role in a scene where each role has a hidden or disabled candidate, and
// compares the names found with a table. The hidden spare_gas comes first in the scene, so taking
// the first match without looking at its state would give the wrong gas pedal.
const char* kControls = R"({"objects": [
  {"name": "spare_gas", "active": false, "components": [{"type": "PedalButton", "role": "gas"}]},
  {"name": "gas", "components": [{"type": "PedalButton", "role": "gas"}]},
  {"name": "brake", "components": [{"type": "PedalButton", "role": "brake", "enabled": false}]},
  {"name": "also_brake", "active": false, "components": [{"type": "PedalButton", "role": "brake"}]}
]})";

struct Reach {
  const char* role;
  const char* found;               // the object find_pedal gives, "" for none
  std::vector<std::string> shown;  // what shown_pedals gives
};

class PedalReach : public ::testing::TestWithParam<Reach> {};

TEST_P(PedalReach, TheShownPedalFirstElseTheFirstOfItsRole) {
  sdtest::TestWorld w;
  w.load_text(kControls);
  const Reach& r = GetParam();
  const sd::PedalButton* p = sd::find_pedal(*w, r.role);
  // No pedal comes back as a null pointer, which is turned into the table's empty name before
  // comparing.
  EXPECT_EQ(p ? p->game_object().name() : "", r.found);
  std::vector<std::string> shown;
  for (const sd::PedalButton* s : sd::shown_pedals(*w, r.role)) shown.push_back(s->game_object().name());
  EXPECT_EQ(shown, r.shown);
}

// Neither brake can be used, one being disabled and the other inactive: find_pedal still falls
// back to the first, while shown_pedals gives nothing.
INSTANTIATE_TEST_SUITE_P(Roles, PedalReach,
                         ::testing::Values(Reach{"gas", "gas", {"gas"}}, Reach{"brake", "brake", {}},
                                           Reach{"handbrake", "", {}}),
                         [](const ::testing::TestParamInfo<Reach>& p) { return std::string(p.param.role); });

}  // namespace
