#pragma once
// The verbs of the command language, each declared once: its name, how it is written, what
// it does, how many arguments it takes, whether it runs frames, its check and its action.
// Parsing, checking, running and the language's help text all read this table.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/script/runner.h"
#include "platform/script/script.h"

namespace sd {

class World;

// What a verb's action works with: the world, the host, and the command being run.
class VerbContext {
 public:
  VerbContext(World& world, const ScriptHost& host, const Script& script, const ScriptCommand& command)
      : world(world), host(host), script(script), command(command) {}

  World& world;
  const ScriptHost& host;
  const Script& script;
  const ScriptCommand& command;

  const std::vector<std::string>& args() const { return command.args; }
  // "FILE:LINE: message" on standard error, and the status that ends the run.
  ScriptStatus unusable(const std::string& message) const;
  ScriptStatus failed(const std::string& message) const;
  // "FILE:LINE: message" on standard error; the run goes on.
  void note(const std::string& message) const;
  // The one frame loop. Before each frame `next` is asked, with the unscaled time and the
  // frames run so far, whether the command is over and how it ended; a host fault after a
  // frame ends the run as unusable.
  using Next = std::function<std::optional<ScriptStatus>(double passed, long frames)>;
  ScriptStatus run_frames(const Next& next) const;
};

struct VerbForm {
  const char* usage;   // "wait SECONDS"
  const char* effect;  // one line; `code` in backticks
};

struct Verb {
  const char* name;
  std::vector<VerbForm> forms;  // for the help text, one row each
  const char* usage;            // shown after "usage: " when the arguments do not fit
  std::size_t min_args, max_args;
  bool runs_frames;
  // What the argument count does not catch; empty when the command is sound.
  std::string (*check)(const std::vector<std::string>& args);
  ScriptStatus (*run)(VerbContext& context);
};

const std::vector<Verb>& script_verbs();
const Verb* find_verb(std::string_view name);
// Every verb's check on one command: empty when it may run.
std::string check_command(const ScriptCommand& command);
// The language's part of --help: every form and its effect, a line each.
std::string script_language_help();

}  // namespace sd
