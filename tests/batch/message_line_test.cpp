#include "batch/message_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quarn {
namespace {

// Control characters as a C string literal writes them, the backslash doubled,
// everything else kept byte for byte.
TEST(EscapeControlCharacters, WritesControlCharactersAsCEscapes) {
  struct Case {
    std::string text;
    std::string escaped;
  };
  const std::vector<Case> cases = {
      {"", ""},
      {"data/a b.txt", "data/a b.txt"},
      {"a\nb", "a\\nb"},
      {"\r\n\t", "\\r\\n\\t"},
      {"C:\\data\\x.txt", "C:\\\\data\\\\x.txt"},
      {"\\n", "\\\\n"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"\x01\x1b\x1f\x7f", "\\x01\\x1b\\x1f\\x7f"},
      {"\x0b\x0c\x08\x07", "\\x0b\\x0c\\x08\\x07"},
      {"caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac"},
      {"\x80\xff", "\x80\xff"},
  };
  for (const Case& c : cases) EXPECT_EQ(EscapeControlCharacters(c.text), c.escaped) << c.escaped;
}

TEST(MessageLine, IsOneLineOfTitleAndText) {
  EXPECT_EQ(MessageLine({"Data Editor", "The file could not be read: a\nb"}),
            "Data Editor: The file could not be read: a\\nb\n");
  EXPECT_EQ(MessageLine({"Analysis\tError", "x"}), "Analysis\\tError: x\n");
}

}  // namespace
}  // namespace quarn
