#include "platform/window/audio_device.h"

#include <SDL.h>
#include <dlfcn.h>

#include "platform/window/audio_mixer.h"

namespace sd::window {

namespace {

// While a device opens, ALSA (linked into SDL) writes its own lines for every card it
// cannot find; the one line that matters comes back in SDL_GetError. The library is only
// looked up, never loaded here, so nothing is added where SDL uses another driver.
class QuietAlsa {
 public:
  QuietAlsa() : lib_(dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD)) {
    if (lib_) set_ = reinterpret_cast<SetHandler>(dlsym(lib_, "snd_lib_error_set_handler"));
    if (set_) set_(&discard);
  }
  ~QuietAlsa() {
    if (set_) set_(nullptr);  // ALSA's own handler again
    if (lib_) dlclose(lib_);
  }
  QuietAlsa(const QuietAlsa&) = delete;
  QuietAlsa& operator=(const QuietAlsa&) = delete;

 private:
  using Handler = void (*)(const char* file, int line, const char* function, int err, const char* format, ...);
  using SetHandler = int (*)(Handler);
  static void discard(const char*, int, const char*, int, const char*, ...) {}

  void* lib_;
  SetHandler set_ = nullptr;
};

SDL_AudioDeviceID open_device(int rate) {
  SDL_AudioSpec want{};
  want.freq = rate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 512;
  SDL_AudioSpec got{};
  return SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
}

}  // namespace

AudioDevice::~AudioDevice() {
  if (device_) SDL_CloseAudioDevice(device_);
}

std::string AudioDevice::open(int rate) {
  rate_ = rate;
  std::string note;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    const QuietAlsa quiet;
    device_ = open_device(rate);
  }
  if (!device_) {
    note = std::string("no sound device (") + SDL_GetError() + "); playing silent";
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) device_ = open_device(rate);
  }
  if (device_) {
    const char* d = SDL_GetCurrentAudioDriver();
    driver_ = d ? d : "";
    SDL_PauseAudioDevice(device_, 0);
  }
  return note;
}

void AudioDevice::feed(AudioMixer& mixer, float ahead) {
  if (!device_ || paused_) return;
  const auto queued = SDL_GetQueuedAudioSize(device_) / sizeof(float);
  const auto want = static_cast<std::size_t>(ahead * static_cast<float>(rate_));
  if (queued >= want) return;
  buffer_.resize(want - queued);
  mixer.mix(buffer_.data(), buffer_.size());
  SDL_QueueAudio(device_, buffer_.data(), static_cast<Uint32>(buffer_.size() * sizeof(float)));
}

void AudioDevice::pause(bool paused) {
  if (!device_ || paused == paused_) return;
  paused_ = paused;
  SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

}  // namespace sd::window
