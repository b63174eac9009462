#pragma once
// The command language that drives the game without a person (tests, benchmarks, automated
// play). One command a line; '#' starts a comment.

#include <string>
#include <vector>

namespace sd {

struct ScriptCommand {
  int line = 0;
  std::string verb;
  std::vector<std::string> args;  // a quoted text keeps its quotes; [..] stays one word
};

struct Script {
  std::string label;  // the file name, or "-" for standard input
  std::vector<ScriptCommand> commands;
};

// Splits and checks every line (verbs, argument counts, operators, numbers) before anything
// runs. A fault is "LABEL:LINE: message".
bool parse_script(const std::string& text, const std::string& label, Script& out, std::string& error);

}  // namespace sd
