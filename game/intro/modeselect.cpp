/*
 * Shows the objects that fit the choices made in the menu, read from the static values of
 * mainmanu. The start step first dresses the car through mth, then shows the objects of the mode,
 * and last puts the map's textures on the two materials.
 */
#include "game/intro/modeselect.h"

#include "game/common/scene_ops.h"
#include "game/menu/mainmanu.h"
#include "platform/core/asset_library.h"
#include "platform/scene/registry.h"

namespace game {

using ops::hide;
using ops::show;

namespace {
// The main texture of a shared material.
void set_texture(sd::Asset* material, const sd::Asset* texture) {
  // The material stores the texture's name, not a pointer to it. If either is missing, the
  // material keeps what it had.
  if (material && texture) material->set("texture", sd::Value(texture->name));
}
}  // namespace

void modeselect::start() {
  mth();
  if (mainmanu::formod == 2) {
    show(cover);
    show(mode2);
  } else if (mainmanu::formod == 1) {
    show(mode1);
    show(start_cam);
    hide(cover);
  }
  // Chosen by f_mod alone, whatever the mode is; a value outside 1 to 3 leaves both materials as
  // they are.
  switch (mainmanu::f_mod) {
    case 1: set_texture(mat1, g1); set_texture(mat2, g2); break;
    case 2: set_texture(mat1, d1); set_texture(mat2, d2); break;
    case 3: set_texture(mat1, s1); set_texture(mat2, s2); break;
    default: break;
  }
}

void modeselect::mth() {
  sd::GameObject* const cars[] = {car1, car2, car3, car4};
  sd::GameObject* const companions[] = {m1, m2, m3, m4};
  const int n = mainmanu::forcar;
  // Guards the array lookups below, as car 1 sits at index 0 and car 4 at index 3.
  if (n < 1 || n > 4) return;
  show(cars[n - 1]);
  // The car is shown in either mode, its companion only in mode 2.
  if (mainmanu::formod == 1)
    hide(companions[n - 1]);
  else if (mainmanu::formod == 2)
    show(companions[n - 1]);
}

SD_COMPONENT(modeselect) {
  f.field("car1", &modeselect::car1);
  f.field("car2", &modeselect::car2);
  f.field("car3", &modeselect::car3);
  f.field("car4", &modeselect::car4);
  f.field("m1", &modeselect::m1);
  f.field("m2", &modeselect::m2);
  f.field("m3", &modeselect::m3);
  f.field("m4", &modeselect::m4);
  f.field("mode1", &modeselect::mode1);
  f.field("mode2", &modeselect::mode2);
  f.field("start_cam", &modeselect::start_cam);
  f.field("cover", &modeselect::cover);
  f.asset("mat1", &modeselect::mat1, "material");
  f.asset("mat2", &modeselect::mat2, "material");
  f.asset("g1", &modeselect::g1, "texture");
  f.asset("g2", &modeselect::g2, "texture");
  f.asset("d1", &modeselect::d1, "texture");
  f.asset("d2", &modeselect::d2, "texture");
  f.asset("s1", &modeselect::s1, "texture");
  f.asset("s2", &modeselect::s2, "texture");
  f.handler("mth", &modeselect::mth);
}

}  // namespace game
