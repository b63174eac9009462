#pragma once
// What the four computer racers share: the glide along the waypoints, the position text, the
// speed schedule, the end of the course and the boost zones. The classes car1..car4 differ
// only in their racer_profile.

#include <array>
#include <vector>

#include "game/actors/rotate.h"
#include "platform/core/component.h"
#include "platform/render/render_components.h"
#include "platform/scene/registry.h"

namespace game {

struct racer_profile {
  float* own;                         // this class's distance to the race goal
  std::array<const float*, 4> others;  // the other three racers' and the player's
  const char* boost_tag;
  std::array<float, 4> speeds;  // Speed from waypoint 2, 5, 12 and 17 on
};

class waypoint_racer : public sd::Component {
 public:
  static constexpr std::array<int, 4> kScheduleIndex{2, 5, 12, 17};

  float Speed = 0;     // world units per second; also the turning rate
  float Distance = 0;  // a waypoint is reached this close
  std::vector<sd::Transform*> Way;
  int count = 0;  // the waypoint the car heads for
  sd::GameObject* target = nullptr;  // the race goal
  sd::TextMesh* txt = nullptr;       // race position "1".."5"
  rotate* r1 = nullptr;
  rotate* r2 = nullptr;
  rotate* r3 = nullptr;
  rotate* r4 = nullptr;
  sd::GameObject* bost = nullptr;  // boost effect

  void start() override;
  void update() override;
  void on_trigger_enter(sd::Collider& other) override;
  void on_trigger_exit(sd::Collider& other) override;

 protected:
  explicit waypoint_racer(const racer_profile& profile) : profile_(profile) {}

 private:
  void show_position();
  void set_spinners(bool on);

  const racer_profile& profile_;
};

// Registers the shared fields on one racer class.
template <class T>
void describe_racer(sd::TypeBuilder<T>& f) {
  using R = waypoint_racer;
  auto own = []<class M>(M R::*m) -> M T::* { return m; };
  f.field("Speed", own(&R::Speed));
  f.field("Distance", own(&R::Distance));
  f.required("Way", own(&R::Way));
  f.field("count", own(&R::count));
  f.required("target", own(&R::target));
  f.required("txt", own(&R::txt));
  f.required("r1", own(&R::r1));
  f.required("r2", own(&R::r2));
  f.required("r3", own(&R::r3));
  f.required("r4", own(&R::r4));
  f.required("bost", own(&R::bost));
}

}  // namespace game
