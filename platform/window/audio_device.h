#pragma once
// The SDL sound device, fed from the mixer each frame (queued, no audio thread of ours).
// Without a usable device it falls back to SDL's dummy driver, so the game runs silent.

#include <string>
#include <vector>

namespace sd::window {

class AudioMixer;

class AudioDevice {
 public:
  AudioDevice() = default;
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // Returns a note on what happened when it had to fall back (empty otherwise).
  std::string open(int rate);
  // Keeps about `ahead` seconds queued.
  void feed(AudioMixer& mixer, float ahead = 0.08f);
  void pause(bool paused);
  const std::string& driver() const { return driver_; }
  bool is_open() const { return device_ != 0; }

 private:
  unsigned device_ = 0;
  int rate_ = 0;
  bool paused_ = false;
  std::string driver_;
  std::vector<float> buffer_;
};

}  // namespace sd::window
