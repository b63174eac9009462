// Placing interface rects on the window and finding what a touch lands on.

#include "platform/window/ui_layout.h"

#include <gtest/gtest.h>

#include "platform/ui/ui_components.h"
#include "tests/support/test_world.h"

namespace {

using sd::window::place;
using sd::window::ScreenRect;

// A rect is pinned by the point its anchor names, both on itself and on the parent, and y grows
// downwards. For the first case the parent's middle is (640, 360) and half the size is (100, 50),
// which gives 540 to 740 across and 310 to 410 down.
TEST(UiLayout, PlacesRectsByAnchorOffsetAndScale) {
  struct Case {
    const char* anchor;
    sd::Vec3 offset, size;
    ScreenRect parent;
    float scale;
    ScreenRect want;
  };
  const ScreenRect screen{0, 0, 1280, 720};
  // The scale multiplies the size: at 2, a 100 by 50 rect in the bottom right corner takes 200 by
  // 100 pixels. Stretch takes the parent's rect as it is and ignores offset, size and scale, and
  // an unknown anchor name behaves as center.
  const Case cases[] = {
      {"center", {0, 0, 0}, {200, 100, 0}, screen, 1, {540, 310, 740, 410}},
      {"center", {-200, 50, 0}, {200, 100, 0}, screen, 1, {340, 360, 540, 460}},
      {"top_left", {20, 20, 0}, {100, 50, 0}, screen, 1, {20, 20, 120, 70}},
      {"top_right", {-20, 20, 0}, {100, 50, 0}, screen, 1, {1160, 20, 1260, 70}},
      {"bottom", {0, -10, 0}, {100, 50, 0}, screen, 1, {590, 660, 690, 710}},
      {"bottom_right", {0, 0, 0}, {100, 50, 0}, ScreenRect{0, 0, 2560, 1440}, 2, {2360, 1340, 2560, 1440}},
      {"left", {0, 0, 0}, {100, 50, 0}, ScreenRect{100, 100, 300, 300}, 1, {100, 175, 200, 225}},
      {"stretch", {30, 30, 0}, {1, 1, 0}, ScreenRect{10, 20, 30, 40}, 3, {10, 20, 30, 40}},
      {"nonsense", {0, 0, 0}, {10, 10, 0}, ScreenRect{0, 0, 100, 100}, 1, {45, 45, 55, 55}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.anchor);
    sd::UiRect r;
    r.anchor = c.anchor;
    r.offset = c.offset;
    r.size = c.size;
    const ScreenRect got = place(r, c.parent, c.scale);
    EXPECT_FLOAT_EQ(got.x0, c.want.x0);
    EXPECT_FLOAT_EQ(got.y0, c.want.y0);
    EXPECT_FLOAT_EQ(got.x1, c.want.x1);
    EXPECT_FLOAT_EQ(got.y1, c.want.y1);
  }
}

TEST(UiLayout, ScaleKeepsTheReferenceInsideAnyWindow) {
  struct Case {
    float w, h, want;
  };
  // The smaller of width / 1280 and height / 720 wins, so neither side overflows: 800x600 gives
  // 0.625 and 0.833, hence 0.625, and 1920x720 stays at 1 however wide it is.
  for (const Case& c : {Case{1280, 720, 1}, Case{2560, 1440, 2}, Case{640, 720, 0.5f}, Case{1920, 720, 1}, Case{800, 600, 0.625f}})
    EXPECT_FLOAT_EQ(sd::window::ui_scale(c.w, c.h), c.want) << c.w << "x" << c.h;
}

// At 1280x720 the button spans 540 to 740 by 310 to 410, its icon 540 to 560 by 350 to 370, and
// the lock 670 to 710 by 340 to 380. The lock is a later sibling of the button, so it lies on top
// where they overlap.
constexpr const char* kScene = R"({"objects": [
  {"name": "Canvas", "children": [
    {"name": "panel", "components": [{"type": "UiRect", "anchor": "stretch"}, {"type": "Image"}], "children": [
      {"name": "button", "components": [{"type": "UiRect", "size": [200, 100, 0]}, {"type": "Image"}, {"type": "Button"}],
       "children": [{"name": "label", "components": [{"type": "UiRect", "anchor": "stretch"}, {"type": "Text", "text": "go"}]},
                    {"name": "icon", "components": [{"type": "UiRect", "anchor": "left", "size": [20, 20, 0]}, {"type": "Image"}]}]},
      {"name": "lock", "components": [{"type": "UiRect", "offset": [50, 0, 0], "size": [40, 40, 0]}, {"type": "Image"}]},
      {"name": "hidden", "active": false, "components": [{"type": "UiRect", "anchor": "stretch"}, {"type": "Image"}]},
      {"name": "caption", "components": [{"type": "UiRect", "anchor": "top", "size": [400, 100, 0]}, {"type": "Text", "text": "hi"}]}
    ]}
  ]}
]})";

TEST(UiLayout, TouchesReachTheTopmostShownElementAndItsControl) {
  sdtest::TestWorld w;
  w.load_text(kScene);
  const auto layout = sd::window::layout_ui(*w, 1280, 720);
  // The six are panel, button, label, icon, lock and caption; Canvas has no UiRect and is not
  // counted.
  ASSERT_EQ(layout.elements.size(), 6u) << "the hidden panel is left out";
  struct Case {
    const char* what;
    float x, y;
    const char* topmost;   // element hit, "" for none
    const char* receiver;  // object the touch reaches, "" for none
  };
  // The topmost element and the receiver are separate answers. An image without a control of its
  // own takes the touch and ends it there, even when its parent is a button, while a text lets the
  // touch through to what lies beneath.
  const Case cases[] = {
      {"on the button", 580, 360, "Canvas/panel/button", "Canvas/panel/button"},
      {"on its label (texts take no touch)", 600, 340, "Canvas/panel/button", "Canvas/panel/button"},
      {"on an image inside it (covers it, as a lock does)", 545, 360, "Canvas/panel/button/icon", ""},
      {"on the lock over it", 690, 360, "Canvas/panel/lock", ""},
      {"on the panel behind", 100, 100, "Canvas/panel", ""},
      {"under the caption text", 640, 20, "Canvas/panel", ""},
      {"off the window", -5, 360, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A negative index means nothing was hit. It must not be used to look up an element, but
    // touch_receiver takes it as it is and has to answer null.
    const int i = sd::window::topmost_at(layout, c.x, c.y);
    EXPECT_EQ(i < 0 ? std::string() : layout.elements[static_cast<std::size_t>(i)].object->path(), c.topmost);
    const sd::GameObject* r = sd::window::touch_receiver(layout, i);
    EXPECT_EQ(r ? r->path() : std::string(), c.receiver);
  }
}

}  // namespace
