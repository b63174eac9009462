#pragma once
// Runs a parsed script against a world. Results go to `out`, one JSON object a line.

#include <functional>
#include <string>

#include "platform/script/script.h"

namespace sd {

class World;

enum class ScriptStatus { Done = 0, Unusable = 2, Failed = 3 };

struct ScriptHost {
  // Runs one frame and says how much unscaled time it took.
  std::function<float()> frame;
  // Draws the game as it stands and writes it as a PNG; empty in headless runs.
  std::function<bool(const std::string& file, std::string& error)> screenshot;
  // Where results go; a line each.
  std::function<void(const std::string&)> print;
  // Checked after every frame: a fault that ends the run as unusable (a scene that failed
  // to load), or empty.
  std::function<std::string()> fault;
};

class ScriptRunner {
 public:
  ScriptRunner(World& world, ScriptHost host) : world_(world), host_(std::move(host)) {}
  // Runs each command's verb (see verbs.h). Messages for a failure go to standard error as
  // "FILE:LINE: message".
  ScriptStatus run(const Script& script);

 private:
  World& world_;
  ScriptHost host_;
};

}  // namespace sd
