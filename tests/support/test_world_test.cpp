// The test world's look-ups: a path or a component that is not there ends the one test with a
// line that names it, instead of a null reference that takes the whole test binary down.

#include "tests/support/test_world.h"

#include <gmock/gmock.h>

#include <functional>

#include "platform/physics/rigidbody.h"

namespace {

using ::testing::HasSubstr;

TEST(TestWorld, AWrongPathOrComponentEndsTheTestNamingIt) {
  sdtest::TestWorld w;
  w.load_text(R"({"objects": [{"name": "box", "children": [{"name": "lid"}]}]})");
  EXPECT_EQ(w.object("box/lid").name(), "lid");
  struct Case {
    const char* what;
    std::function<void()> look_up;
    std::vector<std::string> says;
  };
  const Case cases[] = {
      {"no such object", [&] { w.object("crate"); }, {"no object crate"}},
      {"no such child", [&] { w.object("box/hinge"); }, {"no object box/hinge"}},
      {"no such component", [&] { w.component<sd::Rigidbody>("box/lid"); }, {"box/lid has no sd::Rigidbody"}},
      {"a component of no object", [&] { w.component<sd::Rigidbody>("crate/lid"); }, {"no object crate/lid"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.look_up();
      ADD_FAILURE() << "the look-up went through";
    } catch (const sdtest::NotInScene& e) {
      for (const std::string& s : c.says) EXPECT_THAT(e.what(), HasSubstr(s));
    }
  }
}

}  // namespace
