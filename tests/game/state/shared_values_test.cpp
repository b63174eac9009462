// Class-level values start at zero in every fresh world; the scene list matches the game's names.

#include <gtest/gtest.h>

#include "game/driving/gameplay.h"
#include "game/menu/mainmanu.h"
#include "game/race/car3.h"
#include "game/race/carplayer.h"
#include "game/state/scene_names.h"
#include "platform/scene/registry.h"
#include "tests/support/test_world.h"

namespace {

// Everything is made non-zero before the world is built; otherwise the test could pass on values
// that had simply not been touched yet.
TEST(SharedValues, AFreshWorldStartsEveryOneAtZero) {
  game::mainmanu::forcar = 3;
  game::gameplay::snd = true;
  game::carplayer::distance2 = 4.5f;
  game::car3::distance = 7;
  // The value is chosen by type, true for a bool and 9 for the rest, so each one differs from its
  // own zero.
  for (const sd::SharedInfo* s : sd::Registry::instance().shared()) s->set(s->get().is_bool() ? sd::Value(true) : sd::Value(9));
  sdtest::TestWorld w;
  for (const sd::SharedInfo* s : sd::Registry::instance().shared()) {
    const sd::Value v = s->get();
    EXPECT_TRUE(v == sd::Value(0) || v == sd::Value(false)) << s->key();
  }
  EXPECT_EQ(game::mainmanu::forcar, 0);
  EXPECT_FALSE(game::gameplay::snd);
  EXPECT_EQ(game::car3::distance, 0.0f);
}

// The mode is set after the world is built, which would have zeroed it, and then has to survive
// the change of scene.
TEST(SharedValues, TheyOutliveASceneLoad) {
  sdtest::TestWorld w(SD_ASSETS_DIR);
  ASSERT_TRUE(w->load_scene_now(game::scenes::kMenu));
  game::mainmanu::formod = 2;
  w->load_scene(game::scenes::kDrivingIndex);
  w.step();
  EXPECT_EQ(w->active_scene_name(), game::scenes::kDriving);
  EXPECT_EQ(game::mainmanu::formod, 2);
}

TEST(SceneNames, TheSceneListHoldsThemInOrder) {
  sdtest::TestWorld w(SD_ASSETS_DIR);
  const auto& list = w->scene_list();
  // This stops the test before the driving index could read past the end of the list.
  ASSERT_GT(list.size(), static_cast<std::size_t>(game::scenes::kDrivingIndex));
  EXPECT_EQ(list[game::scenes::kMenuIndex], game::scenes::kMenu);
  EXPECT_EQ(list[game::scenes::kDrivingIndex], game::scenes::kDriving);
}

}  // namespace
