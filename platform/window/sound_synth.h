#pragma once
// Sound clips made from the small descriptions in the "sound" assets:
//   {"name": "coin", "duration": 0.4, "volume": 0.8, "parts": [
//     {"wave": "square", "freq": 988, "length": 0.08},
//     {"wave": "square", "freq": 1319, "start": 0.08, "length": 0.3, "release": 0.25}]}
// A part: wave ("sine", "square", "triangle", "saw", "noise"), freq and to (Hz; a sweep when
// they differ), or notes (MIDI numbers, null for a rest) of `note` seconds each; start and
// length (s), volume, attack / decay / sustain / release envelope (s, level), vibrato
// [rate Hz, depth Hz]. With no "parts" the asset itself is the one part. "duration" is the
// clip's length (what a loop repeats); by default the end of the last part.

#include <string>
#include <vector>

namespace sd {
struct Asset;
}

namespace sd::window {

inline constexpr int kMixRate = 22050;

struct SoundClip {
  std::vector<float> samples;  // mono, -1..1
  std::string error;           // what was wrong with the description
};

SoundClip synthesize(const Asset& description, int rate = kMixRate);

}  // namespace sd::window
