/*
 * Runs commands in order, giving each verb a new context; the first status other than Done ends
 * the run, while a quit request ends it as Done.
 */
#include "platform/script/runner.h"

#include "platform/core/world.h"
#include "platform/script/verbs.h"

namespace sd {

ScriptStatus ScriptRunner::run(const Script& script) {
  for (const auto& c : script.commands) {
    VerbContext context(world_, host_, script, c);
    const Verb* verb = find_verb(c.verb);
    const ScriptStatus s = verb ? verb->run(context) : context.unusable("unknown command \"" + c.verb + "\"");
    if (s != ScriptStatus::Done) return s;
    if (world_.quit_requested()) break;
  }
  return ScriptStatus::Done;
}

}  // namespace sd
