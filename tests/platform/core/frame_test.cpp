// The frame loop: callback order, start/enable rules, scene loads and time.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/registry.h"
#include "tests/support/test_world.h"

namespace {

// Checks the frame loop by having Recorder components append each callback to this one shared log,
// then comparing the log with the expected order. The fixture clears it before each test, and
// take() empties it as it reads, so an expectation covers just what happened since the last take.
// Some tests therefore call take() without using the result, to discard the callbacks of their
// setup. Scenes come from JSON text or are built by hand with create_object.
std::vector<std::string> g_log;

// Writes every callback it gets to g_log as "name:callback".
class Recorder : public sd::Component {
 public:
  std::string label;
  sd::GameObject* show_on_start = nullptr;  // shown from start()
  bool wait_in_start = false;

  void awake() override { log("awake"); }
  void on_enable() override { log("on_enable"); }
  void start() override {
    log("start");
    if (show_on_start) show_on_start->set_active(true);
    if (wait_in_start) start_sequence(steps());
  }
  void update() override { log("update"); }
  void late_update() override { log("late_update"); }
  void on_disable() override { log("on_disable"); }
  void on_destroy() override { log("on_destroy"); }
  void request_load() {
    world().load_scene("second");
    log("after_request");
  }

 private:
  sd::Sequence steps() {
    log("seq_first");
    co_await sd::next_frame();
    log("seq_resumed");
  }
  void log(const char* what) { g_log.push_back(label + ":" + what); }
};

// These names are the keys scene text uses. An object field such as show_on_start is given by
// object name, and can point to an object that is still hidden.
SD_COMPONENT(Recorder) {
  f.field("label", &Recorder::label);
  f.field("show_on_start", &Recorder::show_on_start);
  f.field("wait_in_start", &Recorder::wait_in_start);
  f.handler("request_load", &Recorder::request_load);
}

class Frame : public ::testing::Test {
 protected:
  void SetUp() override { g_log.clear(); }
  std::vector<std::string> take() { return std::exchange(g_log, {}); }
  sdtest::TestWorld w;
};

using Log = std::vector<std::string>;

TEST_F(Frame, OneFrameRunsThePhasesInOrder) {
  w.load_text(R"({"objects": [
      {"name": "a", "components": [{"type": "Recorder", "label": "a", "wait_in_start": true}]},
      {"name": "b", "components": [{"type": "Recorder", "label": "b"}]}]})");
  EXPECT_EQ(take(), (Log{"a:awake", "a:on_enable", "b:awake", "b:on_enable"}));
  w.step();
  // The sequence runs up to its first co_await inside start_sequence, so a:seq_first comes before
  // b:start. It resumes in the next frame, after all updates and before the late updates.
  EXPECT_EQ(take(), (Log{"a:start", "a:seq_first", "b:start", "a:update", "b:update", "a:late_update", "b:late_update"}));
  w.step();
  EXPECT_EQ(take(), (Log{"a:update", "b:update", "a:seq_resumed", "a:late_update", "b:late_update"}));
}

TEST_F(Frame, StartRunsOnceAndADisabledComponentGetsNoUpdate) {
  w.load_text(R"({"objects": [{"name": "a", "components": [{"type": "Recorder", "label": "a"}]}]})");
  auto& r = w.component<Recorder>("a");
  w.step();
  take();
  r.set_enabled(false);
  EXPECT_EQ(take(), (Log{"a:on_disable"}));
  w.step();
  // A disabled component gets neither update nor late_update, yet it keeps the fact that it has
  // started.
  EXPECT_EQ(take(), Log{});
  r.set_enabled(true);
  EXPECT_EQ(take(), (Log{"a:on_enable"}));  // synchronously, before set_enabled returns
  w.step();
  EXPECT_EQ(take(), (Log{"a:update", "a:late_update"}));  // no second start
}

TEST_F(Frame, HiddenObjectsWaitForTheirFirstShowing) {
  w.load_text(R"({"objects": [
      {"name": "parent", "active": false, "children": [
        {"name": "child", "components": [{"type": "Recorder", "label": "child"}]}]}]})");
  w.step();
  EXPECT_EQ(take(), Log{});
  // Hides the child on its own account while the parent is hidden too, so that showing the parent
  // alone is not enough to wake it.
  w.object("parent/child").set_active(false);
  w.object("parent").set_active(true);
  EXPECT_EQ(take(), Log{});  // the child itself is still hidden
  w.object("parent/child").set_active(true);
  EXPECT_EQ(take(), (Log{"child:awake", "child:on_enable"}));
  w.object("parent").set_active(false);
  EXPECT_EQ(take(), (Log{"child:on_disable"}));
  w.object("parent").set_active(true);
  // Only on_enable comes this time, since awake runs once in a component's life.
  EXPECT_EQ(take(), (Log{"child:on_enable"}));
  w.step();
  // Start waited through the hiding and showing, because no frame ran in between; it comes in the
  // first frame that finds the child shown.
  EXPECT_EQ(take(), (Log{"child:start", "child:update", "child:late_update"}));
}

TEST_F(Frame, AComponentShownDuringStartStartsInTheSamePhase) {
  w.load_text(R"({"objects": [
      {"name": "a", "components": [{"type": "Recorder", "label": "a", "show_on_start": "late"}]},
      {"name": "late", "active": false, "components": [{"type": "Recorder", "label": "late"}]}]})");
  take();
  w.step();
  // Awake and on_enable run inside a's start, within set_active. The new component then starts
  // before any update, so it takes part in the whole of this frame.
  EXPECT_EQ(take(), (Log{"a:start", "late:awake", "late:on_enable", "late:start", "a:update", "late:update",
                         "a:late_update", "late:late_update"}));
}

TEST_F(Frame, ScenesLoadInTheNextFrameAndPersistentObjectsSurvive) {
  w->set_scene_list({"first", "second"});
  // Every scene made here holds one Recorder whose object name and label are the scene's name, so
  // the log tells which scene a callback came from.
  w->set_scene_source([](sd::World& world, const std::string& name) {
    return sd::build_scene_text(world, name + ".json",
                                R"({"objects": [{"name": ")" + name +
                                    R"(", "components": [{"type": "Recorder", "label": ")" + name + R"("}]}]})");
  });
  ASSERT_TRUE(w->load_scene_now("first"));
  sd::GameObject& keeper = w->create_object("keeper");
  keeper.add_component<Recorder>().label = "keeper";
  w->dont_destroy_on_load(keeper);
  w.step();
  take();

  w.component<Recorder>("first").request_load();
  EXPECT_EQ(take(), (Log{"first:after_request"}));  // the handler goes on
  EXPECT_EQ(w->active_scene_name(), "first");
  w.step();
  EXPECT_EQ(w->active_scene_name(), "second");
  EXPECT_EQ(w->active_scene_index(), 1);
  // The switch happens ahead of the start phase: the old scene is torn down without another
  // update, and the new one wakes, starts and updates in the same frame. The persistent keeper is
  // not woken or started again, and updates before the new scene's objects.
  EXPECT_EQ(take(), (Log{"first:on_disable", "first:on_destroy", "second:awake", "second:on_enable", "second:start",
                         "keeper:update", "second:update", "keeper:late_update", "second:late_update"}));
  EXPECT_EQ(w->find("first"), nullptr);
  EXPECT_NE(w->find("keeper"), nullptr);

  w->load_scene(0);  // by index
  w.step();
  EXPECT_EQ(w->active_scene_name(), "first");
  w->load_scene("nowhere");  // not in the list: nothing happens
  w.step();
  EXPECT_EQ(w->active_scene_name(), "first");
}

TEST_F(Frame, DeltaIsCappedThenScaledAndTheClockSumsIt) {
  struct Case {
    float real, scale, delta;
  };
  // The order of cap and scale shows in the fourth case: 2 s is cut to 1/3 and then halved to 1/6.
  // Scaling first would give 1 s, capped to 1/3.
  const Case cases[] = {{0.01f, 1, 0.01f}, {0.01f, 0.5f, 0.005f}, {2.0f, 1, 1.0f / 3}, {2.0f, 0.5f, 1.0f / 6}, {0.1f, 0, 0}};
  double clock = 0;
  for (const auto& c : cases) {
    w->set_time_scale(c.scale);
    w.step(1, c.real);
    clock += c.delta;
    EXPECT_FLOAT_EQ(w->delta_time(), c.delta) << c.real << " at scale " << c.scale;
    EXPECT_NEAR(w->time().time, clock, 1e-6);
  }
  w->set_time_scale(-1);  // refused
  EXPECT_EQ(w->time_scale(), 0);
}

TEST_F(Frame, GetComponentFindsByType) {
  sd::GameObject& o = w->create_object("o");
  auto& r = o.add_component<Recorder>();
  EXPECT_EQ(o.get_component<Recorder>(), &r);
  EXPECT_EQ(o.get_component<sd::Component>(), &r);
  sd::GameObject& child = w->create_object("child", &o);
  // The search looks at the object itself only: the parent's Recorder is not found from the child.
  EXPECT_EQ(child.get_component<Recorder>(), nullptr);
  EXPECT_EQ(w->find("o/child"), &child);
}

// The per-type lists follow every change of the scene: a component added, an object made
// under another, one destroyed, and the scene order they are listed in.
TEST_F(Frame, ComponentsOfATypeFollowTheScene) {
  sd::GameObject& a = w->create_object("a");
  auto& ra = a.add_component<Recorder>();
  EXPECT_EQ(w->components_of<Recorder>(), std::vector<Recorder*>{&ra});
  sd::GameObject& b = w->create_object("b");
  auto& rb = b.add_component<Recorder>();
  sd::GameObject& child = w->create_object("child", &a);
  auto& rc = child.add_component<Recorder>();
  // Scene order puts a child straight after its parent, so rc comes before rb although it was
  // added last.
  EXPECT_EQ(w->components_of<Recorder>(), (std::vector<Recorder*>{&ra, &rc, &rb}));
  EXPECT_EQ(w->components_of<sd::Component>().size(), 3u);
  // Destroying a takes its child along, which leaves rb as the only entry.
  w->destroy(a);
  w.step();
  EXPECT_EQ(w->components_of<Recorder>(), std::vector<Recorder*>{&rb});
}

TEST_F(Frame, DestroyEndsTheObjectAtOnceAndRemovesItAtTheEndOfTheFrame) {
  sd::GameObject& o = w->create_object("o");
  o.add_component<Recorder>().label = "o";
  w.step();
  take();
  w->destroy(o);
  // Both callbacks run inside destroy() and the object can no longer be found by name. The step
  // that follows must not call them a second time.
  EXPECT_EQ(take(), (Log{"o:on_disable", "o:on_destroy"}));
  EXPECT_EQ(w->find("o"), nullptr);
  w.step();
  EXPECT_EQ(take(), Log{});
}

}  // namespace
