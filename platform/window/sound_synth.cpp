/*
 * Renders a sound described by an asset's properties into mono float samples. It first plans every
 * part as a wave, an envelope and a list of timed tones, which also yields the clip's default
 * length, then adds the tones into one buffer and clamps the sum. Mistakes in the description are
 * reported in `error` but don't stop the rendering: the usable parts are still heard. Given the
 * same asset and rate, the noise repeats, since its generator is seeded from the asset.
 */
#include "platform/window/sound_synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "platform/core/asset_library.h"

namespace sd::window {

namespace {

constexpr double kTau = 6.283185307179586;
constexpr double kMaxSeconds = 60;

// A missing key and a value that isn't a number both give the fallback, without an error.
double num(const Value* o, const char* key, double fallback) {
  const Value* v = o ? o->find(key) : nullptr;
  return v && v->is_number() ? v->as_number() : fallback;
}

// The keys a clip and each of its parts may have; anything else is a misspelling.
constexpr std::array<std::string_view, 13> kPartKeys{"wave", "volume", "attack", "decay", "sustain", "release", "vibrato",
                                                    "start", "notes", "note", "freq", "to", "length"};
constexpr std::array<std::string_view, 5> kClipKeys{"name", "parts", "duration", "volume", "seed"};

// Returns the first key found in none of the permitted lists, or an empty string when there is
// none. A non-object passes here, as the caller reports it separately.
std::string unknown_key(const Value& o, bool part_keys, bool clip_keys) {
  if (!o.is_object()) return {};
  for (const auto& entry : o.as_object()) {
    const std::string& key = entry.first;  // clang 14 cannot capture a structured binding
    const auto in = [&](const auto& keys) { return std::find(keys.begin(), keys.end(), key) != keys.end(); };
    if (!(part_keys && in(kPartKeys)) && !(clip_keys && in(kClipKeys))) return key;
  }
  return {};
}

enum class Wave { Sine, Square, Triangle, Saw, Noise };

bool read_wave(const Value& part, Wave& out) {
  const Value* w = part.find("wave");
  // No "wave" key is valid and leaves the caller's default in place.
  if (!w) return true;
  if (!w->is_string()) return false;
  const std::string& s = w->as_string();
  if (s == "sine") out = Wave::Sine;
  else if (s == "square") out = Wave::Square;
  else if (s == "triangle") out = Wave::Triangle;
  else if (s == "saw") out = Wave::Saw;
  else if (s == "noise") out = Wave::Noise;
  else return false;
  return true;
}

double oscillate(Wave w, double phase, std::uint32_t& noise) {
  // Phase counts whole cycles, so its fraction is the position within one.
  const double p = phase - std::floor(phase);
  switch (w) {
    case Wave::Sine: return std::sin(kTau * p);
    case Wave::Square: return p < 0.5 ? 1.0 : -1.0;
    case Wave::Triangle: return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
    case Wave::Saw: return 2 * p - 1;
    case Wave::Noise:
      noise = noise * 1664525U + 1013904223U;
      // The upper 24 bits, divided by 2^23, span 0 to just under 2; subtracting 1 centres them on
      // zero. Noise takes a new value at every sample, so the tone's frequency has no effect on
      // it.
      return static_cast<double>(noise >> 8) / 8388608.0 - 1.0;
  }
  return 0;
}

// Gain over one tone, with times in seconds. With attack 0.1, decay 0.1 and sustain 0.5, the gain
// at 0.15 s is 1 - 0.5 * 0.05 / 0.1 = 0.75. An attack or decay of zero never reaches its division,
// because its range is then empty.
struct Envelope {
  double attack, decay, sustain, release;
  double at(double t, double length) const {
    double g = 1;
    if (t < attack) g = t / attack;
    else if (t < attack + decay) g = 1 - (1 - sustain) * (t - attack) / decay;
    else g = sustain;
    // Release is taken from the end of the tone's length, not added after it, and multiplies
    // whatever gain the tone has by then.
    const double left = length - t;
    if (release > 0 && left < release) g *= std::max(0.0, left / release);
    return g;
  }
};

// One tone (or rest) of a part: where it sits in the clip and what it sounds like.
struct Tone {
  double start, length, freq, to;
  bool rest;
};

}  // namespace

SoundClip synthesize(const Asset& a, int rate) {
  SoundClip out;
  Value self = Value(a.props);
  std::vector<Value> parts;
  const Value* listed = self.find("parts");
  if (const Value* p = listed) {
    if (p->is_array())
      parts = p->as_array();
    else
      out.error = "parts: expected an array";
  } else {
    parts.push_back(self);
  }
  // Without "parts" the clip is its own single part, so part keys are allowed beside the clip's.
  // This message replaces an earlier one about "parts"; the later checks keep the first error they
  // find.
  if (const std::string k = unknown_key(self, !listed, true); !k.empty()) out.error = "unknown key \"" + k + "\"";

  struct Planned {
    Wave wave;
    double volume;
    Envelope env;
    double vib_rate, vib_depth;
    std::vector<Tone> tones;
  };
  std::vector<Planned> plan;
  double end = 0;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const Value& part = parts[i];
    if (!part.is_object()) {
      if (out.error.empty()) out.error = "parts[" + std::to_string(i) + "]: expected an object";
      continue;
    }
    // Skipped for an unlisted part: it is the clip itself, already checked, and its "name" or
    // "duration" would be refused here.
    if (const std::string k = unknown_key(part, true, false); listed && !k.empty() && out.error.empty())
      out.error = "parts[" + std::to_string(i) + "]: unknown key \"" + k + "\"";
    Planned pl;
    pl.wave = Wave::Sine;
    if (!read_wave(part, pl.wave) && out.error.empty()) out.error = "parts[" + std::to_string(i) + "]: unknown wave";
    pl.volume = num(&part, "volume", 1);
    pl.env = {std::max(0.0, num(&part, "attack", 0.005)), std::max(0.0, num(&part, "decay", 0)),
              std::clamp(num(&part, "sustain", 1), 0.0, 1.0), std::max(0.0, num(&part, "release", 0.01))};
    pl.vib_rate = pl.vib_depth = 0;
    if (const Value* v = part.find("vibrato"); v && v->is_array() && v->as_array().size() == 2 &&
                                               v->as_array()[0].is_number() && v->as_array()[1].is_number()) {
      pl.vib_rate = v->as_array()[0].as_number();
      pl.vib_depth = v->as_array()[1].as_number();
    }
    const double start = std::max(0.0, num(&part, "start", 0));
    if (const Value* notes = part.find("notes"); notes && notes->is_array()) {
      const double step = std::max(0.01, num(&part, "note", 0.25));
      double t = start;
      for (const Value& n : notes->as_array()) {
        const bool rest = !n.is_number();
        // Notes are numbered in semitones with 69 at 440 Hz, so 81 gives 880 and 57 gives 220.
        // Anything that isn't a number is a rest, which still takes up its step.
        const double f = rest ? 0 : 440.0 * std::pow(2.0, (n.as_number() - 69) / 12.0);
        pl.tones.push_back({t, step, f, f, rest});
        t += step;
      }
    } else {
      const double f = num(&part, "freq", 440);
      // Without "to" the tone ends on the frequency it starts with, so there is no sweep.
      pl.tones.push_back({start, std::max(0.0, num(&part, "length", 0.2)), f, num(&part, "to", f), false});
    }
    for (const Tone& t : pl.tones) end = std::max(end, t.start + t.length);
    plan.push_back(std::move(pl));
  }

  // Unless given, the duration runs to the end of the last tone, trailing rests included. A
  // shorter one cuts tones off; a longer one leaves silence.
  const double duration = std::min(kMaxSeconds, std::max(0.0, num(&self, "duration", end)));
  // With no "parts" the asset's volume is its one part's.
  const double master = listed ? num(&self, "volume", 1) : 1;
  out.samples.assign(static_cast<std::size_t>(duration * rate), 0.0f);
  std::uint32_t noise = static_cast<std::uint32_t>(num(&self, "seed", 1)) * 2654435761U + 1;
  for (const Planned& pl : plan)
    for (const Tone& t : pl.tones) {
      if (t.rest) continue;
      const auto first = static_cast<std::size_t>(t.start * rate);
      const auto count = static_cast<std::size_t>(t.length * rate);
      double phase = 0;
      // The second test stops a tone that runs past the clip's end, or starts beyond it, from
      // writing outside the buffer.
      for (std::size_t k = 0; k < count && first + k < out.samples.size(); ++k) {
        const double local = static_cast<double>(k) / rate;
        // Slides in a straight line from `freq` to `to`: from 440 to 880, halfway through is 660.
        double f = t.freq + (t.to - t.freq) * (t.length > 0 ? local / t.length : 0);
        if (pl.vib_depth != 0) f += pl.vib_depth * std::sin(kTau * pl.vib_rate * local);
        // Adding up small steps keeps the wave continuous while the frequency moves; multiplying
        // the current frequency by the time would make the phase jump.
        phase += f / rate;
        // Adds rather than assigns, so that overlapping tones and parts mix.
        out.samples[first + k] += static_cast<float>(oscillate(pl.wave, phase, noise) * pl.volume * pl.env.at(local, t.length));
      }
    }
  // Clamping waits until everything is mixed and scaled, so a low master volume can bring a loud
  // sum back into range before it is cut.
  for (float& s : out.samples) s = std::clamp(static_cast<float>(s * master), -1.0f, 1.0f);
  return out;
}

}  // namespace sd::window
