#include "app/json_text.h"

#include <gtest/gtest.h>

namespace {

TEST(JsonTextTest, Escaping) {
  const struct {
    std::u16string text;
    std::string json;
  } cases[] = {
      {u"", "\"\""},
      {u"plain text.", "\"plain text.\""},
      {u"say \"hi\"", "\"say \\\"hi\\\"\""},
      {u"C:\\dir\\a.pdf", "\"C:\\\\dir\\\\a.pdf\""},
      {u"a\nb\rc\td\be\ff", "\"a\\nb\\rc\\td\\be\\ff\""},
      {std::u16string(u"\x01\x1f\0", 3), "\"\\u0001\\u001f\\u0000\""},
      {u"/ \u007f", "\"/ \x7f\""},
      {u"r\u00e9sum\u00e9 \U0001F600", "\"r\xC3\xA9sum\xC3\xA9 \xF0\x9F\x98\x80\""},
      // A file-name byte that is not UTF-8 and a stray surrogate stay valid UTF-8.
      {u"caf\xDCE9", "\"caf\\udce9\""},
      {u"\xD800x", "\"\\ud800x\""},
  };
  for (const auto& c : cases) EXPECT_EQ(JsonString(c.text), c.json);
}

}  // namespace
