/*
 * Holds the table of script verbs with their help, argument limits, word checks and actions.
 * check_command tests a command's words without a world, which lets the parser refuse a bad script
 * before anything runs; find_verb then gives the runner the action to call with a VerbContext.
 * Actions that take time pass a function to run_frames, which asks it before each frame whether to
 * stop. Unusable means a command could not be carried out, Failed that a condition did not hold.
 * The help text is built from the same table.
 */
#include "platform/script/verbs.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <set>

#include "platform/core/world.h"
#include "platform/scene/json_io.h"
#include "platform/scene/registry.h"
#include "platform/script/expr.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/driving_line.h"
#include "platform/vehicle/pedal_button.h"

namespace sd {

namespace {

// Keep in step with compare in expr.cpp, which treats an operator it does not know as ">=". A new
// entry here needs its own branch there.
const std::set<std::string> kOps = {"==", "!=", "<", "<=", ">", ">=", "~="};
constexpr std::size_t kAny = std::numeric_limits<std::size_t>::max();
// A double holds each 32-bit integer exactly, so comparing against these limits loses nothing.
constexpr double kIntMin = std::numeric_limits<int>::min();
constexpr double kIntMax = std::numeric_limits<int>::max();

// A finite number written out in full (no "nan", "inf", nor one beyond the range of a double).
bool read_number(const std::string& s, double& out) {
  // strtod on an empty text returns 0 with end at the terminator, so without this test an empty
  // word would pass as the number 0.
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return end && *end == '\0' && std::isfinite(out);
}

// A whole number in [lo, hi], checked before it is ever converted to an integer type.
bool read_whole(const std::string& s, double lo, double hi) {
  double d = 0;
  // "3.5" is refused because its floor is 3, while "3e2" passes as 300.
  return read_number(s, d) && d >= lo && d <= hi && d == std::floor(d);
}

// A length of time: a number of seconds, 0 or more.
bool read_seconds(const std::string& s) {
  double seconds = 0;
  return read_number(s, seconds) && seconds >= 0;
}

// Checked by the verb's check before the action runs.
double number(const std::string& s) { return std::strtod(s.c_str(), nullptr); }

// What EXPR names; when it names nothing, the reason is noted and the command is unusable.
std::optional<Target> target_of(const VerbContext& ctx, const std::string& expr) {
  Target t;
  if (auto e = evaluate(ctx.world, expr, t); !e.empty()) {
    ctx.note(e);
    return std::nullopt;
  }
  return t;
}

// Runs frames until `over(passed, frames)` holds, then the command is done.
template <class Over>
ScriptStatus run_frames_until(const VerbContext& ctx, Over over) {
  return ctx.run_frames([over](double passed, long frames) -> std::optional<ScriptStatus> {
    if (!over(passed, frames)) return std::nullopt;
    return ScriptStatus::Done;
  });
}

std::string check_operator(const std::string& op) { return kOps.count(op) ? std::string() : "unknown operator \"" + op + "\""; }

// until and expect: read EXPR, compare it with VALUE, and for until run frames until it holds.
// The condition's words start at `at`; `each_frame` runs before every frame the wait runs.
ScriptStatus condition(VerbContext& ctx, bool until, std::size_t at = 0, const std::function<void()>& each_frame = {}) {
  const auto& all = ctx.args();
  // From at on, the words are EXPR OP VALUE, followed for until by max SECONDS, so a[4] exists
  // only when until is true. drive passes 2 to skip its road and the word "until".
  const std::vector<std::string> a(all.begin() + static_cast<std::ptrdiff_t>(at), all.end());
  const std::string shown = a[0] + " " + a[1] + " " + a[2];
  const double max_seconds = until ? number(a[4]) : 0;
  std::string last;
  // Called before the first frame, so a condition that already holds takes no frame, and expect
  // returns on this first call either way. Both sides are evaluated again on each call, so VALUE
  // may be an expression that changes while waiting.
  const ScriptStatus s = ctx.run_frames([&](double passed, long) -> std::optional<ScriptStatus> {
    Target t;
    Value want;
    std::string why;
    std::string e = evaluate(ctx.world, a[0], t);
    if (e.empty()) e = read_value(ctx.world, a[2], want);
    if (e.empty()) {
      const Value got = t.as_value();
      if (compare(got, a[1], want, why)) return ScriptStatus::Done;
      last = why.empty() ? to_json(got) : why;
      // Values that cannot be ordered end the wait at once instead of running until the time
      // limit.
      if (!why.empty()) return ctx.failed("expected " + shown + ", " + why);
    } else {
      // An expression that names nothing does not end an until, since the object may appear in a
      // later frame. The reason is kept and shown if the time runs out.
      last = e;
    }
    // The limit is tested after the condition, so a condition that first holds on the frame
    // crossing the limit still succeeds. With max 1 and frames of 0.4 s the checks fall at 0, 0.4,
    // 0.8 and 1.2, and the last one can still pass.
    if (!until || passed > max_seconds)
      return ctx.failed("expected " + shown + (until ? " within " + a[4] + " s" : "") + ", got " + last);
    // Runs after the checks and just before the next frame, so what it sets is in place for that
    // frame and is not touched again once the condition holds.
    if (each_frame) each_frame();
    return std::nullopt;
  });
  return s;
}

// drive: the shown car's own pedals, pressed along the road's driving line.
ScriptStatus drive(VerbContext& ctx) {
  const auto& a = ctx.args();
  const GameObject* road = ctx.world.find(a[0]);
  if (!road) return ctx.unusable("no road \"" + a[0] + "\" in the scene");
  // Built once, so the whole drive follows the road as it stood when the command began.
  DrivingLine line = DrivingLine::from_road(road->transform());
  if (line.empty()) return ctx.unusable("\"" + a[0] + "\" has no road pieces to follow");
  CarController* car = nullptr;
  // Takes the first active and enabled car in world order. dynamic_cast also accepts classes
  // derived from CarController, unlike the exact type match used for expressions.
  for (Component* c : ctx.world.components_in_order())
    if (auto* cc = dynamic_cast<CarController*>(c); cc && cc->is_active_and_enabled()) {
      car = cc;
      break;
    }
  // The callback below writes to these four pedals each frame without testing them, so they must
  // be set before the wait starts.
  if (!car || !car->gas || !car->brake || !car->left || !car->right) return ctx.unusable("no shown car with its pedals to drive");
  // Capturing by reference works because condition does not return until the wait is over, so car
  // and line outlive the callback.
  return condition(ctx, true, 2, [&] {
    const Transform& t = car->transform();
    const LinePedals p = line.drive(t.position(), t.forward(), car->speed());
    car->gas->pressing = p.gas;
    car->brake->pressing = p.brake;
    car->left->pressing = p.left;
    car->right->pressing = p.right;
  });
}

// An object or component gets its full description and an asset its kind, name and properties. A
// plain value is wrapped with the expression's text, so the printed line says what was asked for.
Value dump_of(const Target& t, const std::string& expr, World& world) {
  switch (t.kind) {
    case Target::Kind::Object: return describe_object(world, *t.object);
    case Target::Kind::Component: return describe_component(*t.component);
    case Target::Kind::Asset: {
      Value::Object o{{"kind", t.asset->kind}, {"name", t.asset->name}};
      for (const auto& p : t.asset->props) o.push_back(p);
      return Value(std::move(o));
    }
    case Target::Kind::Value: break;
  }
  return Value(Value::Object{{"dump", expr}, {"value", t.value}});
}

std::vector<Verb> make_verbs() {
  // Each entry gives the name, the help forms, the usage line for a wrong argument count, the
  // least and most arguments, whether the verb runs frames, the word check and the action. A null
  // check means that the argument count is enough.
  return {
      {"call",
       {{"call TYPE.HANDLER [INT]", "call a handler of TYPE on the chosen instance"}},
       "call TYPE.HANDLER [INT]",
       1,
       2,
       false,
       [](const std::vector<std::string>& a) -> std::string {
         // The range is checked at parse time so that the cast to int in the action cannot
         // overflow.
         if (a.size() == 2 && !read_whole(a[1], kIntMin, kIntMax))
           return "call takes a 32-bit integer argument, got \"" + a[1] + "\"";
         return {};
       },
       [](VerbContext& ctx) {
         const auto& a = ctx.args();
         const auto dot = a[0].find('.');
         if (dot == std::string::npos) return ctx.unusable("usage: call TYPE.HANDLER [INT]");
         const std::string type_name = a[0].substr(0, dot), handler = a[0].substr(dot + 1);
         const TypeInfo* type = Registry::instance().find(type_name);
         if (!type) return ctx.unusable("unknown type \"" + type_name + "\"");
         const HandlerInfo* h = type->handler(handler);
         if (!h) return ctx.unusable(type_name + " has no handler \"" + handler + "\"");
         // Whether a handler takes an integer is known only from the registry, so a missing or
         // extra argument is caught here and not by the check above.
         if (h->takes_int && a.size() < 2) return ctx.unusable(a[0] + " takes an integer");
         if (!h->takes_int && a.size() > 1) return ctx.unusable(a[0] + " takes no argument");
         // A type name on its own evaluates to the chosen instance, which fills in t->component
         // for the call.
         const auto t = target_of(ctx, type_name);
         if (!t) return ScriptStatus::Unusable;
         h->call(*t->component, a.size() > 1 ? static_cast<int>(number(a[1])) : 0);
         return ScriptStatus::Done;
       }},
      {"get",
       {{"get EXPR", "print `{\"get\": EXPR, \"value\": V}`"}},
       "get EXPR",
       1,
       1,
       false,
       nullptr,
       [](VerbContext& ctx) {
         const auto& a = ctx.args();
         const auto t = target_of(ctx, a[0]);
         if (!t) return ScriptStatus::Unusable;
         ctx.host.print(to_json(Value(Value::Object{{"get", a[0]}, {"value", t->as_value()}})));
         return ScriptStatus::Done;
       }},
      {"set",
       {{"set EXPR VALUE", "assign a field, class-level value or property"}},
       "set EXPR VALUE",
       2,
       2,
       false,
       nullptr,
       [](VerbContext& ctx) {
         const auto& a = ctx.args();
         const auto t = target_of(ctx, a[0]);
         if (!t) return ScriptStatus::Unusable;
         // An empty assign marks a read-only target such as "time" or an object's name. Calling an
         // empty std::function would throw, so this test comes before the call.
         if (!t->assign) return ctx.unusable("\"" + a[0] + "\" cannot be set");
         Value v;
         if (auto e = read_value(ctx.world, a[1], v); !e.empty()) return ctx.unusable(e);
         if (auto e = t->assign(v); !e.empty()) return ctx.unusable(a[0] + ": " + e);
         return ScriptStatus::Done;
       }},
      {"pedal",
       {{"pedal NAME on|off",
         "press or release the player car's pedal: `gas`, `brake`, `left`, `right`, `handbrake`"}},
       "pedal NAME on|off",
       2,
       2,
       false,
       [](const std::vector<std::string>& a) -> std::string {
         if (a[1] != "on" && a[1] != "off") return "pedal takes on or off, got \"" + a[1] + "\"";
         return {};
       },
       [](VerbContext& ctx) {
         const auto& a = ctx.args();
         PedalButton* pedal = find_pedal(ctx.world, a[0]);
         if (!pedal) return ctx.unusable("no pedal button \"" + a[0] + "\" in the scene");
         // The command runs no frame itself. The press takes effect in the frames that later
         // commands run.
         pedal->pressing = a[1] == "on";
         return ScriptStatus::Done;
       }},
      {"wait",
       {{"wait SECONDS", "run frames until that much unscaled time has passed"}},
       "wait SECONDS",
       1,
       1,
       true,
       [](const std::vector<std::string>& a) -> std::string {
         if (!read_seconds(a[0])) return "wait takes seconds, got \"" + a[0] + "\"";
         return {};
       },
       [](VerbContext& ctx) {
         const double seconds = number(ctx.args()[0]);
         // The wait ends on a whole frame: wait 1 with frames of 0.4 s stops after three, at 1.2
         // s. The small margin keeps a rounding error in the sum from costing one more frame. wait
         // 0 runs none.
         return run_frames_until(ctx, [seconds](double passed, long) { return passed + 1e-9 >= seconds; });
       }},
      {"frames",
       {{"frames N", "run N frames"}},
       "frames N",
       1,
       1,
       true,
       [](const std::vector<std::string>& a) -> std::string {
         if (!read_whole(a[0], 0, kIntMax)) return "frames takes a whole number, got \"" + a[0] + "\"";
         return {};
       },
       [](VerbContext& ctx) {
         const long n = static_cast<long>(number(ctx.args()[0]));
         // frames counts those already run. For N = 2 this is asked with 0, 1 and 2, so exactly
         // two frames run, and N = 0 runs none.
         return run_frames_until(ctx, [n](double, long frames) { return frames >= n; });
       }},
      {"until",
       {{"until EXPR OP VALUE max SECONDS", "run frames until the condition holds; past SECONDS it fails"}},
       "until EXPR OP VALUE max SECONDS",
       5,
       5,
       true,
       [](const std::vector<std::string>& a) -> std::string {
         if (a[3] != "max") return "usage: until EXPR OP VALUE max SECONDS";
         if (auto e = check_operator(a[1]); !e.empty()) return e;
         if (!read_seconds(a[4])) return "max takes seconds, got \"" + a[4] + "\"";
         return {};
       },
       [](VerbContext& ctx) { return condition(ctx, true); }},
      {"drive",
       {{"drive ROAD until EXPR OP VALUE max SECONDS",
         "run frames pressing the shown car's pedals along the centre line of the road object ROAD, braking "
         "for its bends, until the condition holds; past SECONDS it fails; the pedals stay as last pressed"}},
       "drive ROAD until EXPR OP VALUE max SECONDS",
       7,
       7,
       true,
       [](const std::vector<std::string>& a) -> std::string {
         if (a[1] != "until" || a[5] != "max") return "usage: drive ROAD until EXPR OP VALUE max SECONDS";
         if (auto e = check_operator(a[3]); !e.empty()) return e;
         double seconds = 0;
         if (!read_number(a[6], seconds) || seconds < 0) return "max takes seconds, got \"" + a[6] + "\"";
         return {};
       },
       drive},
      {"expect",
       {{"expect EXPR OP VALUE", "check now; fails if false"}},
       "expect EXPR OP VALUE",
       3,
       3,
       false,
       [](const std::vector<std::string>& a) { return check_operator(a[1]); },
       [](VerbContext& ctx) { return condition(ctx, false); }},
      {"pref",
       {{"pref set KEY VALUE", "write a saved key (a 32-bit integer)"}, {"pref del KEY", "remove a saved key"}},
       "pref set KEY VALUE | pref del KEY",
       0,
       kAny,
       false,
       [](const std::vector<std::string>& a) -> std::string {
         // The table sets no limits on the count for pref, so each form can answer with its own
         // usage line. The size is tested before a[0] is read because a bare "pref" arrives here
         // with no words.
         const auto n = a.size();
         if (n >= 1 && a[0] == "set") {
           if (n != 3) return "usage: pref set KEY VALUE";
           if (!read_whole(a[2], kIntMin, kIntMax)) return "pref set takes a 32-bit integer, got \"" + a[2] + "\"";
           return {};
         }
         if (n >= 1 && a[0] == "del") return n == 2 ? std::string() : std::string("usage: pref del KEY");
         return "usage: pref set KEY VALUE | pref del KEY";
       },
       [](VerbContext& ctx) {
         const auto& a = ctx.args();
         // The check lets through only "set" with three words and "del" with two, so anything but
         // "set" is a delete and the indexes below are in range.
         if (a[0] == "set") {
           if (!ctx.world.prefs().set_int(a[1], static_cast<int>(number(a[2])))) return ctx.unusable(ctx.world.prefs().last_error());
         } else if (!ctx.world.prefs().remove(a[1])) {
           return ctx.unusable(ctx.world.prefs().last_error());
         }
         return ScriptStatus::Done;
       }},
      {"dump",
       {{"dump",
         "print the whole state (scene, frame, time, time scale, volume, class-level values, saved keys, engine "
         "services, console lines since the last dump)"},
        {"dump EXPR", "print the object or component EXPR names, with its fields"}},
       "dump [EXPR]",
       0,
       1,
       false,
       nullptr,
       [](VerbContext& ctx) {
         const auto& a = ctx.args();
         if (a.empty()) {
           ctx.host.print(to_json(describe_world(ctx.world)));
           return ScriptStatus::Done;
         }
         const auto t = target_of(ctx, a[0]);
         if (!t) return ScriptStatus::Unusable;
         ctx.host.print(to_json(dump_of(*t, a[0], ctx.world)));
         return ScriptStatus::Done;
       }},
      {"screenshot",
       {{"screenshot FILE",
         "windowed runs: draw the game as it stands at this command and write it as a PNG (skipped with a note "
         "when headless)"}},
       "screenshot FILE",
       1,
       1,
       false,
       nullptr,
       [](VerbContext& ctx) {
         if (!ctx.host.screenshot) {
           // Returns Done so that one script can serve both windowed and headless runs.
           ctx.note("screenshot needs the window; skipped in a headless run");
           return ScriptStatus::Done;
         }
         std::string err;
         if (!ctx.host.screenshot(ctx.args()[0], err)) return ctx.unusable(err);
         return ScriptStatus::Done;
       }},
  };
}

}  // namespace

// Notes the message and gives back the status, so an action can stop with a single return.
ScriptStatus VerbContext::unusable(const std::string& message) const {
  note(message);
  return ScriptStatus::Unusable;
}

ScriptStatus VerbContext::failed(const std::string& message) const {
  note(message);
  return ScriptStatus::Failed;
}

void VerbContext::note(const std::string& message) const {
  std::fprintf(stderr, "%s:%d: %s\n", script.label.c_str(), command.line, message.c_str());
}

// next is asked first with 0 frames run, then again after each frame, and gets the unscaled time
// and frame count so far. The loop has no limit of its own, so next must return a status at some
// point. The host must supply frame, which is called untested, while fault may be left empty.
ScriptStatus VerbContext::run_frames(const Next& next) const {
  double passed = 0;
  for (long frames = 0;; ++frames) {
    if (auto done = next(passed, frames)) return *done;
    // The fault is looked at right after the frame and before next is asked again, so a scene that
    // failed to load ends the command as unusable instead of being judged by its condition.
    passed += host.frame();
    if (host.fault)
      if (std::string fault = host.fault(); !fault.empty()) return unusable(fault);
  }
}

const std::vector<Verb>& script_verbs() {
  // Built on the first call and kept for the rest of the run, so the pointers find_verb returns
  // into it stay valid.
  static const std::vector<Verb> verbs = make_verbs();
  return verbs;
}

const Verb* find_verb(std::string_view name) {
  for (const Verb& v : script_verbs())
    if (name == v.name) return &v;
  return nullptr;
}

std::string check_command(const ScriptCommand& c) {
  const Verb* verb = find_verb(c.verb);
  if (!verb) return "unknown command \"" + c.verb + "\"";
  // The count is tested before the verb's check, so a check may index up to min_args words without
  // testing the size.
  if (c.args.size() < verb->min_args || c.args.size() > verb->max_args) return std::string("usage: ") + verb->usage;
  return verb->check ? verb->check(c.args) : std::string();
}

std::string script_language_help() {
  // The longest usage sets the column where the effects start. With a width of 10, a usage of 6
  // characters gets 6 blanks. No usage is longer than width, so the unsigned subtraction below
  // cannot wrap.
  std::size_t width = 0;
  for (const Verb& v : script_verbs())
    for (const VerbForm& f : v.forms) width = std::max(width, std::string_view(f.usage).size());
  std::string out = "Script commands (--script FILE), one a line; # starts a comment:\n";
  std::string frame_verbs;
  for (const Verb& v : script_verbs()) {
    for (const VerbForm& f : v.forms) {
      std::string effect;
      // The backticks in the effect texts are markup, so they are dropped for plain output.
      for (const char* p = f.effect; *p; ++p)
        if (*p != '`') effect += *p;
      out += "  " + std::string(f.usage) + std::string(width + 2 - std::string_view(f.usage).size(), ' ') + effect + "\n";
    }
    // Collected from the table's runs_frames flags, so the closing sentence stays right when a
    // verb is added. With the present table it reads "wait, frames, until, drive".
    if (v.runs_frames) frame_verbs += std::string(frame_verbs.empty() ? "" : ", ") + v.name;
  }
  out += "Commands before the first one that runs frames (" + frame_verbs + ") happen before the first frame.\n";
  return out;
}

}  // namespace sd
