#pragma once
// Reading and writing JSON text as Values (the engine's only JSON code).

#include <cstddef>
#include <string>

#include "platform/core/value.h"

namespace sd {

// Arrays and objects nest at most this deep.
constexpr std::size_t kMaxJsonDepth = 256;

// `label` names the text in messages; a fault is "LABEL:LINE:COLUMN: what is wrong" (malformed
// text, a number beyond the range of a double, values nested too deep). Never throws.
bool parse_json(const std::string& text, const std::string& label, Value& out, std::string& error);
bool read_json_file(const std::string& path, Value& out, std::string& error);
// The bytes of a file; a fault is "PATH: cannot read the file".
bool read_text_file(const std::string& path, std::string& out, std::string& error);
// One line; integral numbers print without a fraction.
std::string to_json(const Value& v);

}  // namespace sd
