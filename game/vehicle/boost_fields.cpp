// What the scene wires into boost, its buttons and its class-level value.

#include "game/actors/rotate.h"
#include "game/vehicle/boost.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/render/render_components.h"
#include "platform/scene/registry.h"
#include "platform/ui/ui_components.h"
#include "platform/vehicle/camera_rig.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/pedal_button.h"

namespace game {

// Ties each name to a member of boost. The strings are separate from the C++ identifiers, so
// renaming a member does not rename its entry.
SD_COMPONENT(boost) {
  // Registered as shared because it is a static: one value for the class, not one per object.
  f.shared("cam_count", &boost::cam_count);

  // start() sets count, cc, trig and trig_count itself, so values given to them here do not last
  // beyond it.
  f.field("count", &boost::count);
  // Used as given except for car 4, where start() overwrites it with 17000.
  f.field("shootspeedd", &boost::shootspeedd);
  f.field("cam", &boost::cam);
  f.field("flam", &boost::flam);
  f.field("ani", &boost::ani);
  f.field("bost_ani", &boost::bost_ani);
  f.field("bost", &boost::bost);
  f.field("img", &boost::img);
  f.field("bt", &boost::bt);
  f.field("cc", &boost::cc);
  // A whole number, scaled by frame time: 30 moves the car 0.6 units in a 0.02 second frame.
  f.field("Speed", &boost::Speed);
  f.field("speed1", &boost::speed1);
  // Order matters, because landing() reads entry level minus 1: level 4 uses index 3. A level
  // beyond the list has no landing target, and its ramp does not carry the car.
  f.field("Way", &boost::Way);
  f.field("Way1", &boost::Way1);
  f.field("trig", &boost::trig);
  f.field("trig_count", &boost::trig_count);
  f.field("race", &boost::race);
  f.field("spd", &boost::spd);
  f.field("main_cam", &boost::main_cam);
  f.field("rc_camera", &boost::rc_camera);
  f.field("in_cam", &boost::in_cam);
  f.field("cam1_btn", &boost::cam1_btn);
  f.field("cam2_btn", &boost::cam2_btn);
  f.field("cam_cntrl", &boost::cam_cntrl);
  f.field("bost_txt", &boost::bost_txt);
  f.field("boost_txt", &boost::boost_txt);
  f.field("boost_float", &boost::boost_float);
  f.field("boost_int", &boost::boost_int);
  f.field("r", &boost::r);

  // Parameterless methods, registered by name like the fields; pointerdown and poinup form the
  // pair that starts and stops the boost.
  f.handler("pointerdown", &boost::pointerdown);
  f.handler("poinup", &boost::poinup);
  f.handler("pointerdown1", &boost::pointerdown1);
  f.handler("poinup1", &boost::poinup1);
  f.handler("incam", &boost::incam);
  f.handler("outcam", &boost::outcam);
}

}  // namespace game
