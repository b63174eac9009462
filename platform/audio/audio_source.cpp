/*
 * Tracks whether a sound counts as playing, by the unscaled clock, without producing audio here.
 * play() stamps the start time, and update() ends a clip that does not loop once its "duration"
 * has passed.
 */
#include "platform/audio/audio_source.h"

#include "platform/core/world.h"
#include "platform/scene/registry.h"

namespace sd {

namespace {
// A clip's length in seconds, from its description; 0 when it has none (plays until stopped).
double clip_length(const Asset* clip) {
  if (!clip) return 0;
  const Value* d = clip->get("duration");
  return d && d->is_number() ? d->as_number() : 0;
}
}  // namespace

void AudioSource::play() {
  // Calling this while already playing restarts the clock and counts once more.
  playing_ = true;
  ++plays_;
  started_at_ = world().time().unscaled_time;
}

void AudioSource::stop() { playing_ = false; }

void AudioSource::on_enable() {
  // Runs each time the component goes live, not just the first time.
  if (play_on_awake) play();
}

void AudioSource::on_disable() { playing_ = false; }

void AudioSource::update() {
  const double len = clip_length(clip);
  // A 2 second clip started at 10 ends in the first update at 12 or later.
  if (playing_ && !loop && len > 0 && world().time().unscaled_time - started_at_ >= len) playing_ = false;
}

SD_COMPONENT(AudioSource) {
  f.asset("clip", &AudioSource::clip, "sound");
  f.field("loop", &AudioSource::loop);
  f.field("play_on_awake", &AudioSource::play_on_awake);
  f.field("volume", &AudioSource::volume);
  f.computed("playing", [](const AudioSource& a) { return Value(a.is_playing()); });
  f.computed("plays", [](const AudioSource& a) { return Value(a.plays()); });
  f.handler("play", &AudioSource::play);
  f.handler("stop", &AudioSource::stop);
}

}  // namespace sd
