// The console over a long session: it keeps a recent window, and "since the last take"
// still means exactly the lines not yet taken that the window holds.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/console.h"

namespace {

std::vector<std::string> numbered(int from, int to) {
  std::vector<std::string> out;
  for (int i = from; i < to; ++i) out.push_back("line " + std::to_string(i));
  return out;
}

TEST(Console, KeepsTheNewestLinesAndTakesEachOnceAcrossATrim) {
  using sd::Console;
  const int window = static_cast<int>(Console::kWindow);
  const struct {
    int taken_at;  // lines logged before the first take
    int total;
  } cases[] = {
      {0, 5 * window},
      {window + window / 2, 5 * window / 2},  // the trim drops nothing untaken
      {window / 2, 2 * window + 1},           // the trim drops untaken lines
  };
  for (const auto& c : cases) {
    Console console;
    console.set_echo(false);
    for (const std::string& l : numbered(0, c.taken_at)) console.log(l);
    EXPECT_EQ(console.take_new(), numbered(0, c.taken_at));
    for (const std::string& l : numbered(c.taken_at, c.total)) console.log(l);

    const std::vector<std::string>& kept = console.lines();
    ASSERT_GE(kept.size(), Console::kWindow) << c.total;
    ASSERT_LE(kept.size(), 2 * Console::kWindow) << c.total;
    const int first_kept = c.total - static_cast<int>(kept.size());
    EXPECT_EQ(kept, numbered(first_kept, c.total)) << c.total;
    EXPECT_EQ(console.take_new(), numbered(std::max(first_kept, c.taken_at), c.total)) << c.total;
    EXPECT_TRUE(console.take_new().empty());
  }
}

}  // namespace
