/*
 * Rebuilds the list of voices from the world's audio sources, then sums those voices into one mono
 * buffer. sync() carries a voice's read position over from the last frame, and mix() moves it
 * forward as it writes. Voices point into the clip cache, which works because map entries keep
 * their address when others are added.
 */
#include "platform/window/audio_mixer.h"

#include <algorithm>

#include "platform/audio/audio_source.h"
#include "platform/core/asset_library.h"
#include "platform/core/world.h"

namespace sd::window {

const SoundClip& AudioMixer::clip_for(World& world, const Asset& asset) {
  auto it = clips_.find(&asset);
  if (it == clips_.end()) {
    it = clips_.emplace(&asset, synthesize(asset, rate_)).first;
    if (!it->second.error.empty() && reported_.insert(&asset).second)
      world.console().warn("sound \"" + asset.name + "\": " + it->second.error);
  }
  return it->second;
}

void AudioMixer::sync(World& world) {
  listener_ = world.listener_volume();
  const double now = world.time().unscaled_time;
  std::vector<Voice> next;
  for (const AudioSource* s : world.components_of<AudioSource>()) {
    if (!s->clip) continue;
    // The play count is part of the match, so a source played again gets a new voice at position
    // 0.
    auto old = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) {
      return v.source == s && v.clip_asset == s->clip && v.plays == s->plays();
    });
    if (!s->is_playing()) {
      // A one-shot whose time ran out while a late frame kept its end unmixed still plays
      // that end; one the game stopped early does not.
      if (old != voices_.end() && !old->loop && old->position < old->clip->samples.size() &&
          now - s->started_at() >= static_cast<double>(old->clip->samples.size()) / rate_)
        next.push_back(*old);
      continue;
    }
    Voice v = old != voices_.end() ? *old : Voice{s, s->clip, s->plays(), &clip_for(world, *s->clip), 0, false, 1};
    v.loop = s->loop;
    v.gain = std::clamp(s->volume, 0.0f, 1.0f);
    next.push_back(v);
  }
  voices_ = std::move(next);
}

void AudioMixer::mix(float* out, std::size_t count) {
  std::fill(out, out + count, 0.0f);
  for (Voice& v : voices_) {
    const auto& s = v.clip->samples;
    // An empty looping clip would otherwise wrap to 0 and read past its end.
    if (s.empty()) continue;
    const float g = v.gain * listener_;
    for (std::size_t i = 0; i < count; ++i) {
      if (v.position >= s.size()) {
        if (!v.loop) break;
        v.position = 0;
      }
      out[i] += s[v.position++] * g;
    }
  }
  // Clamped after the sum: two voices at 0.8 give 1.6, written as 1.
  for (std::size_t i = 0; i < count; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace sd::window
