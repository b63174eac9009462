// Which parts of the screen the interface covers with opaque colour, so that the 3D view leaves
// them out: only plain, opaque, unturned rectangles, short of their rounded corners and of the
// rim a held pedal sinks from. Anything the view shows through must stay out of the list.

#include <gtest/gtest.h>

#include "platform/window/gl_textures.h"
#include "platform/window/input_router.h"
#include "platform/window/ui_drawer.h"
#include "platform/window/ui_layout.h"
#include "tests/support/test_world.h"

namespace {

constexpr const char* kScene = R"({"objects": [
  {"name": "Canvas", "children": [
    {"name": "plain", "components": [{"type": "UiRect", "anchor": "top_left", "offset": [0, 0, 0], "size": [100, 50, 0]},
                                     {"type": "Image", "color": "#203040"}]},
    {"name": "glass", "components": [{"type": "UiRect", "anchor": "top_left", "offset": [200, 0, 0], "size": [100, 50, 0]},
                                     {"type": "Image", "color": "#ffffff80"}]},
    {"name": "button", "components": [{"type": "UiRect", "anchor": "top_left", "offset": [400, 0, 0], "size": [100, 50, 0]},
                                      {"type": "Image"}, {"type": "Button"}]},
    {"name": "off", "components": [{"type": "UiRect", "anchor": "top_left", "offset": [600, 0, 0], "size": [100, 50, 0]},
                                   {"type": "Image"}, {"type": "Button", "interactable": false}]},
    {"name": "meter", "components": [{"type": "UiRect", "anchor": "top_left", "offset": [0, 100, 0], "size": [100, 50, 0]},
                                     {"type": "Image", "fill_method": "horizontal", "fill": 0.5}]},
    {"name": "empty", "components": [{"type": "UiRect", "anchor": "top_left", "offset": [200, 100, 0], "size": [100, 50, 0]},
                                     {"type": "Image", "fill_method": "horizontal", "fill": 0}]},
    {"name": "turned", "rotation": [0, 0, 30],
     "components": [{"type": "UiRect", "anchor": "top_left", "offset": [400, 100, 0], "size": [100, 50, 0]}, {"type": "Image"}]},
    {"name": "pedal", "components": [{"type": "UiRect", "anchor": "top_left", "offset": [600, 100, 0], "size": [100, 50, 0]},
                                     {"type": "Image"}, {"type": "PedalButton", "role": "gas", "pressing": true}]},
    {"name": "label", "components": [{"type": "UiRect", "anchor": "top_left", "offset": [0, 200, 0], "size": [100, 50, 0]},
                                     {"type": "Text", "text": "no image"}]}
  ]}
]})";

TEST(UiCover, OnlyPlainOpaqueRectanglesCoverTheView) {
  sdtest::TestWorld w;
  w.load_text(kScene);
  const auto layout = sd::window::layout_ui(*w, 1280, 720);
  sd::window::UiDrawer drawer;
  sd::window::TextureCache textures;
  sd::window::InputRouter input;
  const auto boxes = drawer.opaque_boxes(*w, layout, textures, input);
  const std::vector<sd::window::ScreenRect> want = {
      {1, 1, 99, 49},        // plain: one pixel in from its edge
      {407, 7, 493, 43},     // button: short of its rounded corners
      {1, 101, 49, 149},     // meter: its filled half
      {603, 103, 697, 147},  // held pedal: sunk by 4 % of its height, then a pixel
  };
  ASSERT_EQ(boxes.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(boxes[i].x0, want[i].x0);
    EXPECT_FLOAT_EQ(boxes[i].y0, want[i].y0);
    EXPECT_FLOAT_EQ(boxes[i].x1, want[i].x1);
    EXPECT_FLOAT_EQ(boxes[i].y1, want[i].y1);
  }
}

}  // namespace
