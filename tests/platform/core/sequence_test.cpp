// Timed sequences: waits in scaled game time, resume order, and when they end.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/test_world.h"

namespace {

// Runs coroutine sequences on a component in a small test world and checks which of their steps
// have run after a given time. Each sequence appends a label to this shared log as it passes each
// wait; a test starts a sequence, advances the world, then takes the log and compares it. The log
// is global, so it must be emptied between tests and between cases. The tests cover timing under a
// changed time scale, resume order, and how stopping, hiding or destroying ends a sequence.
std::vector<std::string> g_steps;

class Sequencer : public sd::Component {
 public:
  // The name is taken by value so that the coroutine keeps its own copy; a reference to the
  // caller's temporary would dangle after the first wait.
  sd::Sequence timed(std::string name, float first, float second) {
    g_steps.push_back(name + ":0");
    co_await sd::wait(first);
    g_steps.push_back(name + ":1");
    co_await sd::wait(second);
    g_steps.push_back(name + ":2");
  }
  sd::Sequence hide_self() {
    g_steps.push_back("hide:0");
    co_await sd::wait(0.1f);
    game_object().set_active(false);  // ends this very sequence
    g_steps.push_back("hide:after");
    // The object is already inactive here, so the sequence suspends and is never resumed.
    co_await sd::wait(0.1f);
    g_steps.push_back("hide:never");
  }
};

class Sequences : public ::testing::Test {
 protected:
  void SetUp() override {
    g_steps.clear();
    seq = &w->create_object("o").add_component<Sequencer>();
  }
  // Empties the log as it returns it, so each check sees only the steps since the previous one.
  std::vector<std::string> take() { return std::exchange(g_steps, {}); }
  sdtest::TestWorld w;
  Sequencer* seq = nullptr;
};

using Steps = std::vector<std::string>;

TEST_F(Sequences, FirstStepRunsAtOnceAndWaitsAreScaledTime) {
  seq->start_sequence(seq->timed("s", 1.0f, 0.5f));
  EXPECT_EQ(take(), Steps{"s:0"});
  w.run_for(0.95f);
  EXPECT_EQ(take(), Steps{});
  w.run_for(0.1f);
  EXPECT_EQ(take(), Steps{"s:1"});
  w->set_time_scale(0.5f);  // 0.5 s of game time now takes 1 s
  // About 0.05 s of the second wait had passed at full speed, leaving 0.45. At half speed 0.8 s
  // adds only 0.4, and the next 0.2 s brings the rest.
  w.run_for(0.8f);
  EXPECT_EQ(take(), Steps{});
  w.run_for(0.2f);
  EXPECT_EQ(take(), Steps{"s:2"});
}

TEST_F(Sequences, ExactWaitsDoNotSlipAFrame) {
  // 3 s at 60 frames a second is 180 frames, however the float steps add up.
  seq->start_sequence(seq->timed("s", 3.0f, 0));
  take();
  w.step(179);
  EXPECT_EQ(take(), Steps{});
  w.step(1);
  EXPECT_EQ(take(), Steps{"s:1"});
}

TEST_F(Sequences, TimeScaleZeroStandsStillThenResumesWithTheRestOfTheWait) {
  seq->start_sequence(seq->timed("s", 1.0f, 10));
  w.run_for(0.6f);
  w->set_time_scale(0);
  w.run_for(5.0f);
  EXPECT_EQ(take(), Steps{"s:0"});
  w->set_time_scale(1);
  // The first run used 0.6 of the 1 s wait and the frozen 5 s used none. 0.35 more makes 0.95,
  // still short; the last 0.1 passes it.
  w.run_for(0.35f);
  EXPECT_EQ(take(), Steps{});
  w.run_for(0.1f);
  EXPECT_EQ(take(), Steps{"s:1"});
}

TEST_F(Sequences, DueSequencesResumeInTheOrderTheyBeganWaiting) {
  seq->start_sequence(seq->timed("first", 0.3f, 5));  // began waiting first, wakes later
  seq->start_sequence(seq->timed("second", 0.1f, 5));
  take();
  w.step(1, 1.0f);  // one long frame (capped at 1/3 s): both are due at once
  EXPECT_EQ(take(), (Steps{"first:1", "second:1"}));
}

TEST_F(Sequences, StopByHandle) {
  auto h = seq->start_sequence(seq->timed("s", 0.1f, 0));
  EXPECT_TRUE(w->scheduler().running(h));
  seq->stop_sequence(h);
  // The handle must read as not running at once, before the world takes another step.
  EXPECT_FALSE(w->scheduler().running(h));
  w.run_for(1.0f);
  EXPECT_EQ(take(), Steps{"s:0"});
}

TEST_F(Sequences, HidingTheObjectEndsThemDisablingTheComponentDoesNot) {
  struct Case {
    const char* what;
    void (*act)(Sequencer&);
    void (*undo)(Sequencer&);
    Steps expected;
  };
  // In the disable row the first wait comes due while the component is off and still resumes. In
  // the hide row showing the object again must not revive the sequence.
  const Case cases[] = {
      {"disable", [](Sequencer& s) { s.set_enabled(false); }, [](Sequencer& s) { s.set_enabled(true); },
       {"s:0", "s:1", "s:2"}},
      {"hide", [](Sequencer& s) { s.game_object().set_active(false); },
       [](Sequencer& s) { s.game_object().set_active(true); }, {"s:0"}},
  };
  for (const auto& c : cases) {
    g_steps.clear();
    seq->start_sequence(seq->timed("s", 0.2f, 0.2f));
    c.act(*seq);
    w.run_for(0.3f);
    c.undo(*seq);
    w.run_for(1.0f);
    EXPECT_EQ(take(), c.expected) << c.what;
  }
}

TEST_F(Sequences, DestroyingTheObjectEndsThem) {
  seq->start_sequence(seq->timed("s", 0.1f, 0));
  w->destroy(seq->game_object());
  // The scheduler must drop the sequence during destroy, with no frame in between. seq must not be
  // used after that call.
  EXPECT_EQ(w->scheduler().size(), 0u);
  w.run_for(0.5f);
  EXPECT_EQ(take(), Steps{"s:0"});
}

TEST_F(Sequences, ASequenceThatHidesItsOwnObjectEndsCleanly) {
  seq->start_sequence(seq->hide_self());
  w.run_for(1.0f);
  EXPECT_EQ(take(), (Steps{"hide:0", "hide:after"}));  // the step finishes, the next wait never ends
  EXPECT_EQ(w->scheduler().size(), 0u);
}

TEST_F(Sequences, AHiddenComponentCannotStartOne) {
  seq->game_object().set_active(false);
  // The returned handle tests false. The empty log below also shows that calling timed() runs none
  // of its body; the first step waits for start_sequence to accept it.
  EXPECT_FALSE(seq->start_sequence(seq->timed("s", 0.1f, 0)));
  EXPECT_EQ(take(), Steps{});
}

}  // namespace
