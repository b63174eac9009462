// What the scene wires into gameplay, its buttons and its class-level values.

#include "game/driving/gameplay.h"
#include "game/race/car1.h"
#include "game/race/car2.h"
#include "game/race/car3.h"
#include "game/race/car4.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/render/render_components.h"
#include "platform/scene/registry.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/pedal_button.h"

namespace game {

// Registers the members under text names, through which the scene reaches them. Each name repeats
// the member's spelling exactly, odd ones such as speeed and coin_coint included, so renaming a
// member means keeping its text name or changing the scene data as well.
SD_COMPONENT(gameplay) {
  // These three are static, so their addresses are plain pointers and not pointers to members;
  // that is why they go through shared and not field.
  f.shared("snd", &gameplay::snd);
  f.shared("coin_coint", &gameplay::coin_coint);
  f.shared("car_P", &gameplay::car_P);

  f.field("fail_panel", &gameplay::fail_panel);
  f.field("pause_panel", &gameplay::pause_panel);
  f.field("cmplt_panel", &gameplay::cmplt_panel);
  f.field("race_cmplt", &gameplay::race_cmplt);
  // A further level needs more than a line here: a member in the header, a higher kLastLevel for
  // nxt, and a higher upper bound in runhud, which keeps best times for levels 1 to 30 only.
  f.field("level1", &gameplay::level1);
  f.field("level2", &gameplay::level2);
  f.field("level3", &gameplay::level3);
  f.field("level4", &gameplay::level4);
  f.field("level5", &gameplay::level5);
  f.field("level6", &gameplay::level6);
  f.field("level7", &gameplay::level7);
  f.field("level8", &gameplay::level8);
  f.field("level9", &gameplay::level9);
  f.field("level10", &gameplay::level10);
  f.field("level11", &gameplay::level11);
  f.field("level12", &gameplay::level12);
  f.field("level13", &gameplay::level13);
  f.field("level14", &gameplay::level14);
  f.field("level15", &gameplay::level15);
  f.field("level16", &gameplay::level16);
  f.field("level17", &gameplay::level17);
  f.field("level18", &gameplay::level18);
  f.field("level19", &gameplay::level19);
  f.field("level20", &gameplay::level20);
  f.field("level21", &gameplay::level21);
  f.field("level22", &gameplay::level22);
  f.field("level23", &gameplay::level23);
  f.field("level24", &gameplay::level24);
  f.field("level25", &gameplay::level25);
  f.field("level26", &gameplay::level26);
  f.field("level27", &gameplay::level27);
  f.field("level28", &gameplay::level28);
  f.field("level29", &gameplay::level29);
  f.field("level30", &gameplay::level30);
  f.field("brk", &gameplay::brk);
  f.field("lft", &gameplay::lft);
  f.field("rc_camera", &gameplay::rc_camera);
  f.field("lastcamera", &gameplay::lastcamera);
  f.field("start_img", &gameplay::start_img);
  f.field("var", &gameplay::var);
  // The rotation is given as an array in the order x, y, z, w. It is built from the member on each
  // call, and the lambda takes the component as const, so it cannot change qar.
  f.computed("qar", [](const gameplay& g) { return sd::Value(sd::Value::Array{g.qar.x, g.qar.y, g.qar.z, g.qar.w}); });
  f.field("in_cam", &gameplay::in_cam);
  // Holds a list of assets, not scene objects, so it is registered with the asset kind that its
  // entries must have.
  f.asset("skybox1", &gameplay::skybox1, "sky");
  f.field("txt", &gameplay::txt);
  f.field("w1", &gameplay::w1);
  f.field("w2", &gameplay::w2);
  f.field("car_position", &gameplay::car_position);
  // These are the scene objects of the cars; the components of the classes with the same names are
  // registered as c1 to c4 below.
  f.field("car1", &gameplay::car1);
  f.field("car2", &gameplay::car2);
  f.field("car3", &gameplay::car3);
  f.field("car4", &gameplay::car4);
  f.field("lst_cam", &gameplay::lst_cam);
  f.field("cnvs", &gameplay::cnvs);
  f.field("policecar1", &gameplay::policecar1);
  f.field("policecar2", &gameplay::policecar2);
  f.field("policecar3", &gameplay::policecar3);
  f.field("policecar4", &gameplay::policecar4);
  // Two CarController references are wired, spd and rc; the collision code takes its speed from
  // spd, so that is the one knock-outs depend on.
  f.field("spd", &gameplay::spd);
  // The header only forward-declares these four classes, so this file includes their own headers.
  f.field("c1", &gameplay::c1);
  f.field("c2", &gameplay::c2);
  f.field("c3", &gameplay::c3);
  f.field("c4", &gameplay::c4);
  f.field("police_cam", &gameplay::police_cam);
  f.field("rcm", &gameplay::rcm);
  f.field("brk_img", &gameplay::brk_img);
  f.field("spd_txt", &gameplay::spd_txt);
  // Not a reference but a plain number that starts at 0 in the header, like g_count, s_up and
  // s_down below.
  f.field("speeed", &gameplay::speeed);
  f.field("blast1", &gameplay::blast1);
  f.field("blast2", &gameplay::blast2);
  f.field("blast3", &gameplay::blast3);
  f.field("blast4", &gameplay::blast4);
  f.field("rc", &gameplay::rc);
  f.field("g_count", &gameplay::g_count);
  f.field("brkbtn", &gameplay::brkbtn);
  f.field("brk_Light", &gameplay::brk_Light);
  f.field("spoiler_ani", &gameplay::spoiler_ani);
  f.field("s_up", &gameplay::s_up);
  f.field("s_down", &gameplay::s_down);
  f.field("t1", &gameplay::t1);
  f.field("t2", &gameplay::t2);
  f.field("coin_sound", &gameplay::coin_sound);
  f.field("sp1", &gameplay::sp1);
  f.field("sp2", &gameplay::sp2);
  f.field("sp3", &gameplay::sp3);
  f.field("sp4", &gameplay::sp4);

  // Methods that can be called by name, as the panels' buttons do; each takes no arguments and
  // returns nothing. The load sequences are not listed because the code starts them itself through
  // start_sequence.
  f.handler("method", &gameplay::method);
  f.handler("pause", &gameplay::pause);
  f.handler("resume", &gameplay::resume);
  f.handler("restart", &gameplay::restart);
  f.handler("nxt", &gameplay::nxt);
  f.handler("home", &gameplay::home);
  f.handler("reborn", &gameplay::reborn);
}

}  // namespace game
