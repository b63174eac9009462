#pragma once
// A sound an object plays. The window's audio output mixes the playing sources; headless
// runs keep the state so scripts and tests can read it.

#include "platform/core/component.h"

namespace sd {

struct Asset;

class AudioSource : public Component {
 public:
  Asset* clip = nullptr;  // a "sound" asset
  bool loop = false;
  bool play_on_awake = false;
  float volume = 1;

  void play();
  void stop();
  bool is_playing() const { return playing_; }
  int plays() const { return plays_; }  // how many times play() started it
  double started_at() const { return started_at_; }

  void on_enable() override;
  void on_disable() override;
  void update() override;

 private:
  bool playing_ = false;
  int plays_ = 0;
  double started_at_ = 0;  // unscaled clock
};

}  // namespace sd
