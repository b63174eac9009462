// Clips made from sound descriptions, and the mixer that plays the world's sources.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/scene/json_io.h"
#include "platform/window/audio_mixer.h"
#include "platform/window/sound_synth.h"
#include "tests/support/test_world.h"

namespace {

using sd::window::kMixRate;
using sd::window::synthesize;

// A parse failure is recorded but does not end the test: the function returns a value, so it can
// use EXPECT but not ASSERT, and it hands back an asset with no fields instead.
sd::Asset sound(const std::string& json, const std::string& name = "test") {
  sd::Value v;
  std::string err;
  EXPECT_TRUE(sd::parse_json(json, "test", v, err)) << err;
  return sd::Asset{"sound", name, v.is_object() ? v.as_object() : sd::Value::Object{}};
}

// Sign changes per second over [from, to) seconds: twice the frequency of a clean tone.
double crossings_per_second(const std::vector<float>& s, double from, double to) {
  // Seconds become sample indices, rounded down. The end is clamped to the clip so that a short
  // clip is not read past its end; the start is not clamped, so it has to lie inside the clip.
  const auto a = static_cast<std::size_t>(from * kMixRate), b = std::min(s.size(), static_cast<std::size_t>(to * kMixRate));
  int n = 0;
  // Each sample is compared with the one before it, hence the start at a + 1. Zero counts as
  // positive, so a wave that touches zero from above and rises again adds nothing. A 440 Hz tone
  // over 0.4 s changes sign about 352 times, which gives 880 per second.
  for (std::size_t i = a + 1; i < b; ++i) n += (s[i - 1] < 0) != (s[i] < 0);
  return n / (static_cast<double>(b - a) / kMixRate);
}

double rms(const std::vector<float>& s, double from, double to) {
  const auto a = static_cast<std::size_t>(from * kMixRate), b = std::min(s.size(), static_cast<std::size_t>(to * kMixRate));
  double sum = 0;
  for (std::size_t i = a; i < b; ++i) sum += s[i] * s[i];
  // An empty range gives 0 instead of a division by zero, so a check for silence passes on it too;
  // the clip's length needs a check of its own.
  return b > a ? std::sqrt(sum / static_cast<double>(b - a)) : 0;
}

TEST(SoundSynth, TonesSweepsNotesAndNoise) {
  struct Case {
    const char* what;
    const char* json;
    double seconds;
    double from, to;        // where to count
    // The bounds leave room for a crossing gained or lost at the window's ends: over 0.4 s one
    // crossing is worth 2.5 per second, and the 440 Hz case allows 10 either way.
    double crossings_low, crossings_high;
  };
  // The sweep bounds are wide because the pitch moves inside the window. A straight climb from 200
  // to 2000 Hz averages 290 Hz over the first tenth, about 580 crossings, and 1910 Hz over the
  // last, about 3820. The notes case counts only inside the second note: 81 is 880 Hz, so 1760
  // crossings.
  const Case cases[] = {
      {"a 440 Hz tone", R"({"wave": "sine", "freq": 440, "length": 0.5})", 0.5, 0.05, 0.45, 870, 890},
      {"a square wave", R"({"wave": "square", "freq": 200, "length": 0.5})", 0.5, 0.05, 0.45, 390, 410},
      {"a sweep, its start", R"({"wave": "saw", "freq": 200, "to": 2000, "length": 1})", 1, 0.0, 0.1, 380, 900},
      {"a sweep, its end", R"({"wave": "saw", "freq": 200, "to": 2000, "length": 1})", 1, 0.9, 1.0, 3400, 4100},
      {"notes: A4 then A5", R"({"parts": [{"wave": "sine", "notes": [69, 81], "note": 0.5}]})", 1, 0.55, 0.95, 1740, 1780},
      {"noise", R"({"wave": "noise", "length": 0.5})", 0.5, 0.0, 0.5, 5000, 20000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto clip = synthesize(sound(c.json));
    EXPECT_TRUE(clip.error.empty()) << clip.error;
    EXPECT_EQ(clip.samples.size(), static_cast<std::size_t>(c.seconds * kMixRate));
    const double x = crossings_per_second(clip.samples, c.from, c.to);
    EXPECT_GE(x, c.crossings_low);
    EXPECT_LE(x, c.crossings_high);
  }
}

TEST(SoundSynth, DurationVolumeEnvelopeAndFaults) {
  const auto loud = synthesize(sound(R"({"wave": "sine", "freq": 300, "length": 0.5, "duration": 1})"));
  EXPECT_EQ(loud.samples.size(), static_cast<std::size_t>(kMixRate)) << "duration sets the clip length";
  // A full-scale sine has an RMS of about 0.707, so 0.6 tells full volume from a reduced one. The
  // quiet clip below should come to about 0.177.
  EXPECT_GT(rms(loud.samples, 0.1, 0.4), 0.6);
  EXPECT_EQ(rms(loud.samples, 0.55, 1.0), 0) << "silence after the part";

  const auto quiet = synthesize(sound(R"({"wave": "sine", "freq": 300, "length": 0.5, "volume": 0.25})"));
  EXPECT_NEAR(rms(quiet.samples, 0.1, 0.4), rms(loud.samples, 0.1, 0.4) * 0.25, 0.01);

  // The attack ends at 0.5 s and the release begins at 0.7 s, so 0.5 to 0.6 s is the full level
  // both ends are measured against. With a straight ramp the first 0.1 s reaches a gain of only
  // 0.2, an RMS near 0.12 of full.
  const auto swell = synthesize(sound(R"({"wave": "sine", "freq": 300, "length": 1, "attack": 0.5, "release": 0.3})"));
  EXPECT_LT(rms(swell.samples, 0, 0.1), rms(swell.samples, 0.5, 0.6) * 0.3) << "the attack rises";
  EXPECT_LT(rms(swell.samples, 0.95, 1.0), rms(swell.samples, 0.5, 0.6) * 0.3) << "the release falls";

  EXPECT_EQ(synthesize(sound(R"({"wave": "sine", "freq": 300})")).samples,
            synthesize(sound(R"({"wave": "sine", "freq": 300})")).samples) << "the same every time";
  // Faults come back as text in the result's error field, not as exceptions.
  EXPECT_FALSE(synthesize(sound(R"({"wave": "kazoo"})")).error.empty());
  EXPECT_FALSE(synthesize(sound(R"({"parts": 3})")).error.empty());
  // A misspelt key would otherwise play a plain 440 Hz beep without a word.
  EXPECT_EQ(synthesize(sound(R"({"wave": "sine", "frequency": 880})")).error, R"(unknown key "frequency")");
  EXPECT_EQ(synthesize(sound(R"({"parts": [{"freq": 300, "sweep_to": 600}]})")).error, R"(parts[0]: unknown key "sweep_to")");
  // Once a description has parts, the keys that shape a tone belong inside them, so a length
  // beside the list is as unknown as a misspelt key.
  EXPECT_EQ(synthesize(sound(R"({"parts": [{"freq": 300}], "length": 1})")).error, R"(unknown key "length")");
}

constexpr const char* kSources = R"({"objects": [
  {"name": "coin", "components": [{"type": "AudioSource", "clip": "beep"}]},
  {"name": "engine", "components": [{"type": "AudioSource", "clip": "hum", "loop": true, "volume": 0.5}]},
  {"name": "chime", "components": [{"type": "AudioSource", "clip": "chime"}]}
]})";

class Mixer : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without attack or release a square wave keeps one magnitude throughout, so its RMS equals
    // its volume. The tests can therefore expect 0.5 for this clip directly.
    w->assets().add(sound(R"({"wave": "square", "freq": 500, "length": 0.2, "attack": 0, "release": 0, "volume": 0.5})", "beep"));
    w->assets().add(sound(R"({"wave": "square", "freq": 100, "length": 0.1, "attack": 0, "release": 0})", "hum"));
    w->assets().add(sound(R"({"wave": "square", "freq": 500, "length": 0.3, "duration": 0.3, "attack": 0, "release": 0, "volume": 0.5})", "chime"));
    w.load_text(kSources);
  }
  // Mixes `seconds` of sound after syncing with the world.
  std::vector<float> listen(double seconds) {
    // The sync comes first so that plays, stops and volume changes made since the last call are
    // heard in this buffer. The mixer is kept between calls, so each call continues where the last
    // one ended, while the world's clock stands still.
    mixer.sync(*w);
    std::vector<float> out(static_cast<std::size_t>(seconds * kMixRate));
    mixer.mix(out.data(), out.size());
    return out;
  }
  sdtest::TestWorld w;
  sd::window::AudioMixer mixer;
};

TEST_F(Mixer, PlaysStopsLoopsAndFollowsTheListenerVolume) {
  auto& coin = w.component<sd::AudioSource>("coin");
  auto& engine = w.component<sd::AudioSource>("engine");
  EXPECT_EQ(rms(listen(0.1), 0, 0.1), 0) << "nothing plays yet";

  coin.play();
  auto s = listen(0.3);
  EXPECT_NEAR(rms(s, 0, 0.2), 0.5, 0.01);
  EXPECT_EQ(rms(s, 0.21, 0.3), 0) << "a clip that is not looped ends";

  coin.play();  // played again: from the start
  EXPECT_NEAR(rms(listen(0.1), 0, 0.1), 0.5, 0.01);
  // Only half of the 0.2 s clip has been mixed here, so the silence that follows comes from the
  // stop and not from the clip's end.
  coin.stop();
  EXPECT_EQ(rms(listen(0.1), 0, 0.1), 0);

  engine.play();
  s = listen(1.0);
  // The window opens after five passes of the clip.
  EXPECT_NEAR(rms(s, 0.5, 1.0), 0.5, 0.01) << "a looped 0.1 s clip still sounds after 1 s, at the source's volume";

  w->set_listener_volume(0.5f);
  // The two volumes multiply: 0.5 for the source times 0.5 for the listener is 0.25.
  EXPECT_NEAR(rms(listen(0.2), 0, 0.2), 0.25, 0.01);
  w->set_listener_volume(0);
  EXPECT_EQ(rms(listen(0.2), 0, 0.2), 0);
  // A listener volume of zero mutes the looping engine but keeps its voice; the coin was stopped,
  // so one is left.
  EXPECT_EQ(mixer.voice_count(), 1u);

  w.object("engine").set_active(false);
  mixer.sync(*w);
  EXPECT_EQ(mixer.voice_count(), 0u) << "a hidden source stops";
}

// The source of a 0.3 s one-shot stops itself by the clock: a frame that comes 0.5 s late finds
// it stopped with most of the clip never mixed, and that rest still sounds; a stop the game asks
// for silences it at once.
TEST_F(Mixer, AOneShotWhoseTimeRanOutDuringALateFrameStillPlaysToItsEnd) {
  auto& chime = w.component<sd::AudioSource>("chime");
  chime.play();
  EXPECT_NEAR(rms(listen(0.05), 0, 0.05), 0.5, 0.02);
  w.step(1, 0.5f);
  ASSERT_FALSE(chime.is_playing()) << "the clock ran past the clip's length";
  auto s = listen(0.4);
  // 0.05 s of the 0.3 s clip was mixed before the late frame, so 0.25 s remains. The two windows
  // stop and start 0.01 s either side of that point.
  EXPECT_NEAR(rms(s, 0, 0.24), 0.5, 0.02) << "the rest of the clip";
  EXPECT_EQ(rms(s, 0.26, 0.4), 0) << "and then silence";
  mixer.sync(*w);
  EXPECT_EQ(mixer.voice_count(), 0u) << "a played-out voice is dropped";

  chime.play();
  listen(0.05);
  // As in the late frame, 0.25 s of the clip is still unmixed, but here the clock has not run out,
  // so the rest must be dropped.
  chime.stop();
  EXPECT_EQ(rms(listen(0.1), 0, 0.1), 0) << "stopped by the game";
}

}  // namespace
