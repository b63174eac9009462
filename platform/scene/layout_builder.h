#pragma once
// Level layouts: compact data under levels/ that a scene node {"name": "level1", "layout":
// "level1"} expands into child objects when the scene loads. A layout is a list of pieces:
//
//   {"pieces": [
//     {"kind": "road", "points": [[0, 0, 0], [0, 0, 120]], "width": 12, "material": "road",
//      "walls": {"height": 1.2, "tag": "wall"}},
//     {"kind": "box", "at": [0, 1, 60], "size": [4, 2, 4], "yaw": 0, "tag": "crate"},
//     {"kind": "ramp", "at": [0, 0, 80], "size": [8, 2, 10]},
//     {"kind": "zone", "name": "goal", "at": [0, 2, 118], "size": [12, 4, 2], "tag": "goal"},
//     {"kind": "row", "prefab": "coin", "from": [0, 1, 20], "to": [0, 1, 100], "count": 5},
//     {"kind": "prop", "name": "barrel", "prefab": "fire_barrel", "at": [9, 0, 40], "yaw": 90},
//     {"kind": "marker", "name": "spawn", "at": [0, 0.5, 2], "yaw": 0},
//     {"kind": "path", "name": "route", "points": [[0, 0, 0], [0, 0, 50]]}]}
//
// Roads are boxes whose top faces run through the points; zones are trigger boxes; rows are
// evenly spaced prefab copies; a prop is one copy; markers and paths are empty objects to aim
// at or move to.
// A road may instead be given by "from", "heading" and "legs" (straights, banked bends, crests,
// slopes, gaps and width changes; see layout_course.h). A piece after a road may stand "on" it
// ("on": "road", "s": 120, "x": -3, "y": 1): s metres along its centre line, x to the right,
// y up, turned by the road's heading there; a row on a road runs "from_s" "to_s", "x" "x_to".
// Tags and materials come from the data: the builder knows no game rules.

#include <string>
#include <vector>

#include "platform/core/value.h"

namespace sd {

// `node` without its "layout" key and with the objects of ASSETS/levels/NAME.json added to
// its children. Faults are appended, one line each, naming the file and the piece.
Value expand_layout(const Value& node, const std::string& assets_dir, std::vector<std::string>& errors);

// The objects of a layout already read; `label` names it in faults.
Value::Array layout_objects(const Value& layout, const std::string& label, std::vector<std::string>& errors);

std::string layout_file_path(const std::string& assets_dir, const std::string& name);

}  // namespace sd
