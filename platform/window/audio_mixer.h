#pragma once
// Mixes the world's playing audio sources into one mono stream: a voice per playing source,
// restarted when the source is played again, dropped when it stops (a one-shot that ran its
// time out during a late frame first plays what is left of it); clips are synthesised
// once per sound asset. The listener volume scales everything.

#include <cstddef>
#include <map>
#include <set>
#include <vector>

#include "platform/window/sound_synth.h"

namespace sd {
class World;
class AudioSource;
struct Asset;
}  // namespace sd

namespace sd::window {

class AudioMixer {
 public:
  explicit AudioMixer(int rate = kMixRate) : rate_(rate) {}

  // Matches the voices to the sources; call once a frame, after the game's update.
  void sync(World& world);
  // Writes the next `count` samples.
  void mix(float* out, std::size_t count);
  std::size_t voice_count() const { return voices_.size(); }
  int rate() const { return rate_; }

 private:
  struct Voice {
    const AudioSource* source;
    const Asset* clip_asset;
    int plays;
    const SoundClip* clip;
    std::size_t position;
    bool loop;
    float gain;
  };
  const SoundClip& clip_for(World& world, const Asset& asset);

  int rate_;
  float listener_ = 1;
  std::map<const Asset*, SoundClip> clips_;
  std::set<const Asset*> reported_;
  std::vector<Voice> voices_;
};

}  // namespace sd::window
