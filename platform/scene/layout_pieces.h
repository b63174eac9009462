#pragma once
// The pieces of a level layout, each turned into one scene-file object (see layout_builder.h).

#include <cstddef>
#include <string>

#include "platform/core/value.h"
#include "platform/scene/layout_course.h"

namespace sd::layout {

// The object for piece number `index`; on a fault, `error` says what is wrong. A road adds its
// centre line to `roads`, where the pieces after it may stand.
Value build_piece(const Value& piece, std::size_t index, std::string& error, Roads& roads);

}  // namespace sd::layout
