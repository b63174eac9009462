/*
 * Ranks the player against the four computer racers and, in racing mode, reports the closest one.
 * Each update() measures the distance to the goal, compares it with the distances the racers
 * publish in their statics, and publishes the place in carposition. In racing mode it then
 * measures the gap to each racer's car and passes the results through members to nearest_racer(),
 * which writes the label and calls cue(). The ai*_count flags carry over between frames so that a
 * cue sounds on a change of nearest racer, not on every frame.
 */
#include "game/race/carplayer.h"

#include <string>

#include "game/menu/mainmanu.h"
#include "game/race/car1.h"
#include "game/race/car2.h"
#include "game/race/car3.h"
#include "game/race/car4.h"
#include "game/race/race_position.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/render/render_components.h"
#include "platform/scene/registry.h"
#include "platform/ui/ui_components.h"

namespace game {

int carplayer::carposition = 0;
float carplayer::distance = 0;
float carplayer::distance1 = 0;
float carplayer::distance2 = 0;
float carplayer::distance3 = 0;
float carplayer::distance4 = 0;

namespace {
constexpr int kRacingMode = 2;
constexpr const char* kLabels[] = {"Aston Martin-: ", "McLaren Senna-: ", "Ferrari-: ", "Lambo Aventador-: "};

// A missing object gives 0, so without a goal the player's own distance is 0.
float distance_to(const sd::Transform& from, const sd::GameObject* to) {
  return to ? sd::math::distance(from.position(), to->transform().position()) : 0.0f;
}
}  // namespace

// Arms the third racer's cue only. The other flags keep the values they already have, and one that
// is 0 stays silent until another racer's cue arms it.
void carplayer::start() { ai3_count = 1; }

void carplayer::update() {
  distance = distance_to(transform(), target);
  // Each racer writes its static in its own update(), so one that updates after the player
  // contributes the distance from its preceding update.
  const std::array<float, 4> racers{car1::distance, car2::distance, car3::distance, car4::distance};
  // On an exact tie there is no result, and both the text and carposition keep their last value.
  if (const auto n = race_position(distance, racers)) {
    if (txt) txt->text = std::to_string(*n);
    carposition = *n;
  }
  // The position above is kept current in every mode; the gaps and the label below belong to
  // racing mode.
  if (mainmanu::formod != kRacingMode) return;

  if (distance_txt) distance_txt->set_active(true);
  distance1 = distance_to(transform(), ai1);
  distance2 = distance_to(transform(), ai2);
  distance3 = distance_to(transform(), ai3);
  distance4 = distance_to(transform(), ai4);
  // The rounded values are for display; the comparison in nearest_racer() uses the unrounded ones,
  // so 12.4 still beats 12.6 by the right margin.
  d1 = sd::math::round_to_int(distance1);
  d2 = sd::math::round_to_int(distance2);
  d3 = sd::math::round_to_int(distance3);
  d4 = sd::math::round_to_int(distance4);
  nearest_racer();
}

// Finds the one racer strictly closer than all the others. With gaps 30, 12.4, 50 and 41 it picks
// index 1 and writes that label followed by "12meter". If two share the smallest gap nobody
// qualifies, so the label and the flags stay as they were.
void carplayer::nearest_racer() {
  const std::array<float, 4> to{distance1, distance2, distance3, distance4};
  const std::array<int, 4> rounded{d1, d2, d3, d4};
  for (int k = 0; k < 4; ++k) {
    bool nearest = true;
    for (int j = 0; j < 4; ++j)
      if (j != k && !(to[k] < to[j])) nearest = false;
    if (!nearest) continue;
    cue(k);
    if (car_distance) car_distance->text = kLabels[k] + std::to_string(rounded[k]) + "meter";
    return;
  }
}

void carplayer::cue(int nearest) {
  // Pointers let the index reach the four separately registered flags, in the same order as
  // kLabels.
  int* const flags[] = {&ai1_count, &ai2_count, &ai3_count, &ai4_count};
  if (*flags[nearest] != 1) return;
  // The first racer's cue sets the flag before the sound; the others play the sound first.
  if (nearest == 0 && d_ani) d_ani->set_bool("right", true);
  if (d_sound) d_sound->play();
  if (nearest != 0 && d_ani) d_ani->set_bool("right", true);
  // Disarms the racer just announced and arms the other three, so it can sound again only after a
  // different racer has been announced.
  for (int k = 0; k < 4; ++k) *flags[k] = k == nearest ? 0 : 1;
}

SD_COMPONENT(carplayer) {
  f.shared("carposition", &carplayer::carposition);
  f.shared("distance", &carplayer::distance);
  f.shared("distance1", &carplayer::distance1);
  f.shared("distance2", &carplayer::distance2);
  f.shared("distance3", &carplayer::distance3);
  f.shared("distance4", &carplayer::distance4);
  f.required("target", &carplayer::target);
  f.required("ai1", &carplayer::ai1);
  f.required("ai2", &carplayer::ai2);
  f.required("ai3", &carplayer::ai3);
  f.required("ai4", &carplayer::ai4);
  f.required("txt", &carplayer::txt);
  f.required("car_distance", &carplayer::car_distance);
  f.required("distance_txt", &carplayer::distance_txt);
  f.field("d1", &carplayer::d1);
  f.field("d2", &carplayer::d2);
  f.field("d3", &carplayer::d3);
  f.field("d4", &carplayer::d4);
  f.field("ai1_count", &carplayer::ai1_count);
  f.field("ai2_count", &carplayer::ai2_count);
  f.field("ai3_count", &carplayer::ai3_count);
  f.field("ai4_count", &carplayer::ai4_count);
  f.required("d_ani", &carplayer::d_ani);
  f.required("d_sound", &carplayer::d_sound);
}

}  // namespace game
