// Reading JSON text as Values: every kind of bad text is one message with its line and column,
// never an exception or a crash, however the text was made.

#include <gtest/gtest.h>

#include <string>

#include "platform/scene/json_io.h"

namespace {

// Appends open depth times, then inner, then close depth times. The pieces are whole strings, so
// one object level can be {"a": closed by }. An empty close leaves the text unclosed, which the
// deep and unclosed case relies on.
std::string nested(std::size_t depth, const std::string& open, const std::string& inner, const std::string& close) {
  std::string s;
  for (std::size_t i = 0; i < depth; ++i) s += open;
  s += inner;
  for (std::size_t i = 0; i < depth; ++i) s += close;
  return s;
}

struct Bad {
  const char* what;
  std::string text;
  std::string error;  // the whole message
};

TEST(JsonText, BadTextIsOneMessageWithItsPlace) {
  // The limit in the message follows kMaxJsonDepth, but the columns in the cases are literals that
  // fit a limit of 256. With "[" the first level too many is character 257; with the five
  // characters of {"a": it starts at 256 * 5 + 1 = 1281. Changing the limit means changing those
  // columns too.
  const std::string too_deep = "values nest deeper than " + std::to_string(sd::kMaxJsonDepth) + " levels";
  const Bad cases[] = {
      {"number beyond a double", "{\"radius\": 1e999}", "f.json:1:12: the number 1e999 is out of range"},
      {"five bytes", "6e727", "f.json:1:1: the number 6e727 is out of range"},
      {"negative, on a later line", "[1,\n  2,\n  -4e400]", "f.json:3:3: the number -4e400 is out of range"},
      {"50,000 arrays deep", nested(50000, "[", "", "]"), "f.json:1:257: " + too_deep},
      {"50,000 objects deep", nested(50000, "{\"a\":", "0", "}"), "f.json:1:1281: " + too_deep},
      {"one past the limit", nested(sd::kMaxJsonDepth + 1, "[", "", "]"), "f.json:1:257: " + too_deep},
      {"deep and unclosed", nested(100000, "[", "", ""), "f.json:1:257: " + too_deep},
      {"malformed", "{\"a\": }", "f.json:1:7: malformed JSON: syntax error while parsing value - unexpected '}'; "
                                 "expected '[', '{', or a literal"},
      {"text after the value", "[1] 2", "f.json:1:5: malformed JSON: syntax error while parsing value - unexpected "
                                        "number literal; expected end of input"},
  };
  // The whole message is compared, so a change in wording, line or column fails here. The value
  // and the error are new for each case, so nothing carries over from the one before.
  for (const auto& c : cases) {
    sd::Value v;
    std::string error;
    EXPECT_FALSE(sd::parse_json(c.text, "f.json", v, error)) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
  }
}

// Reads each text and writes it back, so a value that is lost, reordered or changed in type shows
// up as a different text. The second text need not equal the first: spaces go, and
// 18446744073709551615 comes back as 1.8446744073709552e+19, the nearest double.
TEST(JsonText, ValuesUpToTheDepthLimitRead) {
  struct Good {
    const char* what;
    std::string text;
    std::string back;  // as to_json writes it again
  };
  // Exactly kMaxJsonDepth brackets around a 7. Together with the one past the limit case above,
  // this pins the limit from both sides.
  const std::string deepest = nested(sd::kMaxJsonDepth, "[", "7", "]");
  const Good cases[] = {
      {"at the limit", deepest, deepest},
      {"brackets inside texts do not nest", "[\"[[[[{{{{\\\"\", 1]", "[\"[[[[{{{{\\\"\",1]"},
      {"the largest double", "1.7976931348623157e308", "1.7976931348623157e+308"},
      {"keys keep their order; a repeated key keeps its place, the last value", "{\"b\":1,\"a\":2,\"b\":3}",
       "{\"b\":3,\"a\":2}"},
      {"everything", "{\"t\":true,\"f\":false,\"n\":null,\"s\":\"x\",\"i\":-3,\"u\":18446744073709551615,\"d\":0.5}",
       "{\"t\":true,\"f\":false,\"n\":null,\"s\":\"x\",\"i\":-3,\"u\":1.8446744073709552e+19,\"d\":0.5}"},
  };
  for (const auto& c : cases) {
    sd::Value v;
    std::string error;
    ASSERT_TRUE(sd::parse_json(c.text, "f.json", v, error)) << c.what << ": " << error;
    EXPECT_EQ(sd::to_json(v), c.back) << c.what;
  }
}

}  // namespace
