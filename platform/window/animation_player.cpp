/*
 * Moves animated objects by writing their local pose each frame from the state their parameters
 * select. update keeps a Track per Animator: the pose before any state, the pose the current blend
 * began from, and the time in the state. It may first switch state, then blends toward the goal
 * and adds swing and shake on top. Tracks whose animator has left the world are dropped at the
 * end.
 */
#include "platform/window/animation_player.h"

#include <cmath>

#include "platform/animation/animator.h"
#include "platform/core/asset_library.h"
#include "platform/core/world.h"

namespace sd::window {

namespace {

// Leaves out unchanged on failure, so callers can preload it with a default.
bool read_vec(const Value* v, Vec3& out) {
  if (!v || !v->is_array() || v->as_array().size() != 3) return false;
  for (const Value& e : v->as_array())
    if (!e.is_number()) return false;
  const auto& a = v->as_array();
  out = {static_cast<float>(a[0].as_number()), static_cast<float>(a[1].as_number()), static_cast<float>(a[2].as_number())};
  return true;
}

float number(const Value& state, const char* key, float fallback) {
  const Value* v = state.find(key);
  return v && v->is_number() ? static_cast<float>(v->as_number()) : fallback;
}

bool condition_holds(const Animator& a, const Value& state) {
  const Value* w = state.find("when");
  if (!w || !w->is_string() || w->as_string().empty()) return false;
  const std::string& s = w->as_string();
  return s[0] == '!' ? !a.get_bool(s.substr(1)) : a.get_bool(s);
}

// Blends angles the short way round.
float angle_lerp(float a, float b, float t) {
  // From 350 to 10 the raw difference is -340, which becomes +20, so halfway is 360 and not 180.
  float d = std::fmod(b - a, 360.0f);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return a + d * t;
}

}  // namespace

int AnimationPlayer::state_of(const Animator& animator) const {
  auto it = tracks_.find(&animator);
  return it == tracks_.end() ? -1 : it->second.state;
}

void AnimationPlayer::update(World& world) {
  const std::uint64_t frame = world.time().frame;
  const float dt = world.delta_time();
  for (Animator* anim : world.components_of<Animator>()) {
    // Marked before the skips below, so a disabled animator keeps its state and rest pose; its
    // elapsed time stands still meanwhile.
    if (auto known = tracks_.find(anim); known != tracks_.end()) known->second.seen = frame;
    if (!anim->is_active_and_enabled() || anim->controller.empty()) continue;
    const Asset* set = world.assets().find("animation", anim->controller);
    const Value* states = set ? set->get("states") : nullptr;
    if (!states || !states->is_array() || states->as_array().empty()) continue;
    const auto& list = states->as_array();
    Transform& tr = anim->transform();
    const Pose now{tr.local_position(), tr.local_euler_angles(), tr.local_scale()};

    auto [it, fresh] = tracks_.try_emplace(anim);
    Track& t = it->second;
    // The rest pose is taken once, before this player has moved the object. Later it would already
    // include animation.
    if (fresh) t = Track{now, now, -1, 0, frame};
    t.elapsed += dt;

    const float current_time = t.state >= 0 ? number(list[static_cast<std::size_t>(t.state)], "time", 0) : 0;
    // A current state holds until its time has run out, even if its condition turns false. With no
    // match afterwards it simply stays.
    if (t.state < 0 || t.elapsed >= current_time)
      for (std::size_t i = 0; i < list.size(); ++i)
        if (static_cast<int>(i) != t.state && list[i].is_object() && condition_holds(*anim, list[i])) {
          t.state = static_cast<int>(i);
          t.elapsed = 0;
          // Starting from the pose on screen avoids a jump when the states' goals differ.
          t.from = now;
          break;
        }
    if (t.state < 0) continue;

    const Value& s = list[static_cast<std::size_t>(t.state)];
    // Parts the state doesn't give go back to rest, not to where the previous state left them.
    Pose goal = t.rest;
    read_vec(s.find("position"), goal.position);
    read_vec(s.find("euler"), goal.euler);
    read_vec(s.find("scale"), goal.scale);
    const float time = number(s, "time", 0);
    // A time of zero or less jumps straight to the goal and avoids the division.
    const float k = time > 0 ? math::clamp01(t.elapsed / time) : 1;
    Vec3 pos = math::lerp(t.from.position, goal.position, k);
    Vec3 eul{angle_lerp(t.from.euler.x, goal.euler.x, k), angle_lerp(t.from.euler.y, goal.euler.y, k),
             angle_lerp(t.from.euler.z, goal.euler.z, k)};
    const Vec3 scl = math::lerp(t.from.scale, goal.scale, k);
    Vec3 swing;
    if (read_vec(s.find("swing"), swing)) {
      // The floor keeps a zero or negative period from dividing by zero or running backwards.
      const float period = std::max(0.05f, number(s, "period", 1));
      eul += swing * std::sin(6.2831853f * t.elapsed / period);
    }
    // Unrelated rates per axis keep the shake from tracing a plain line. It runs on elapsed, so it
    // goes on after the blend has finished.
    if (const float shake = number(s, "shake", 0); shake > 0)
      pos += Vec3{std::sin(t.elapsed * 71.0f), std::sin(t.elapsed * 53.0f + 1.3f), std::sin(t.elapsed * 61.0f + 2.1f)} * shake;
    tr.set_local_position(pos);
    tr.set_local_euler_angles(eul);
    tr.set_local_scale(scl);
  }
  // Only animators met in this frame's loop carry its number.
  std::erase_if(tracks_, [frame](const auto& kv) { return kv.second.seen != frame; });
}

}  // namespace sd::window
