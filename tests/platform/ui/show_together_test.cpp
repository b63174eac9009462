// ShowTogether: the objects it names are shown and hidden with its own object, wherever they
// live; one under a hidden parent stays out of sight.

#include "platform/ui/show_together.h"

#include <gtest/gtest.h>

#include "tests/support/test_world.h"

namespace {

constexpr const char* kScene = R"({"objects": [
  {"name": "layer", "active": false, "components": [{"type": "ShowTogether", "objects": ["car/controls", "other/controls"]}]},
  {"name": "car", "children": [{"name": "controls", "active": false}]},
  {"name": "other", "active": false, "children": [{"name": "controls", "active": false}]}
]})";

TEST(ShowTogether, TheNamedObjectsFollowTheLayer) {
  sdtest::TestWorld w;
  w.load_text(kScene);
  w.step();
  struct Case {
    const char* what;
    bool layer;
    bool controls;    // car/controls shown
    bool other_self;  // other/controls' own flag
  };
  const Case cases[] = {
      {"before the layer shows", false, false, false},
      {"with the layer", true, true, true},
      {"the layer hidden again", false, false, false},
      {"and back", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    w.object("layer").set_active(c.layer);
    w.step();
    EXPECT_EQ(w.object("car/controls").active_in_hierarchy(), c.controls);
    EXPECT_EQ(w.object("other/controls").active_self(), c.other_self);
    EXPECT_FALSE(w.object("other/controls").active_in_hierarchy()) << "its parent is hidden";
  }
}

}  // namespace
