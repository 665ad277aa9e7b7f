#include "graphs/markup_text.h"

#include <gtest/gtest.h>

#include <string>

namespace quarn {
namespace {

using namespace std::string_literals;

// Each text from the data and its markup as written out by hand: the five
// characters of markup as references, every other character kept, and those
// that XML 1.0 cannot hold as U+FFFD (EF BF BD).
TEST(MarkupEscaped, TextsShowAsWrittenAndHoldOnlyWhatXmlCarries) {
  const struct {
    std::string text;
    std::string markup;
  } cases[] = {
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"\"><img src=x onerror=alert(1)>", "&quot;&gt;&lt;img src=x onerror=alert(1)&gt;"},
      {"]]>", "]]&gt;"},
      {"<!--", "&lt;!--"},
      {"Math & Science", "Math &amp; Science"},
      {"it's", "it&#39;s"},
      {"&lt;", "&amp;lt;"},
      {"a\x01z", "a\xEF\xBF\xBDz"},
      {"nul\0"s, "nul\xEF\xBF\xBD"},
      {"\x1F", "\xEF\xBF\xBD"},
      {"tab\tline\ncarriage\r", "tab\tline\ncarriage\r"},
      {"line\xE2\x80\xA8separator", "line\xE2\x80\xA8separator"},
      {"\xEF\xBF\xBE\xEF\xBF\xBF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xEF\xBF\xBD kept, \xC3\xA9 too", "\xEF\xBF\xBD kept, \xC3\xA9 too"},
      {"cut short \xEF\xBF", "cut short \xEF\xBF"},
      {"\x7F", "\x7F"},
      {"", ""},
  };
  for (const auto& each : cases) EXPECT_EQ(MarkupEscaped(each.text), each.markup) << each.text;
  const std::string long_name(10000, '<');
  EXPECT_EQ(MarkupEscaped(long_name).size(), 40000u);
}

}  // namespace
}  // namespace quarn
