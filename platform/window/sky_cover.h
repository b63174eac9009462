#pragma once
// How much of the view the ground covers whole, so that the sky, drawn last behind everything,
// is drawn only where it can show: a software rasteriser pays for every block of a full-screen
// triangle, even where the depth test then turns every pixel away.

#include "platform/window/scene_view.h"

namespace sd::window {

// The number of whole pixel rows at the bottom of a `width` x `height` perspective view in
// which every pixel shows the box's face that turns toward the eye, nearer than `far_clip`
// (nothing else can be nearer than the far plane there, so no sky shows). 0 when no such row.
int covered_bottom_rows(const ViewFrame& view, float far_clip, const Box& box, int height);

}  // namespace sd::window
