// The string decoders as the content tokenizer uses them: one decoder for every string of a
// stream, reset between strings, so nothing of one string may reach the next.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>

#include "pdf/parser/lexer/hex_string_decoder.h"
#include "pdf/parser/lexer/literal_string_decoder.h"

namespace {

// Feeds `body` byte by byte; the bytes decoded and how many were taken up to the closing byte
// (the whole body when it does not close).
template <typename Decoder>
std::pair<std::string, size_t> Decode(Decoder& decoder, const std::string& body) {
  decoder.Reset();
  for (size_t i = 0; i < body.size(); ++i) {
    if (decoder.Feed(static_cast<uint8_t>(body[i])))
      return {std::string(decoder.Bytes().AsStringView()), i + 1};
  }
  decoder.Finish();
  return {std::string(decoder.Bytes().AsStringView()), body.size()};
}

struct ResetCase {
  const char* label;
  std::string first;  // left open, or closed, before the second starts
  std::string second;
  std::string expected;  // of the second, which closes at its first closing byte
};

template <typename Decoder, size_t N>
void ExpectEachStringStartsClean(const ResetCase (&cases)[N], char closing) {
  Decoder decoder;
  for (const ResetCase& c : cases) {
    Decode(decoder, c.first);
    const auto [bytes, taken] = Decode(decoder, c.second);
    EXPECT_EQ(bytes, c.expected) << c.label;
    EXPECT_EQ(taken, c.second.find(closing) + 1) << c.label;
  }
}

TEST(StringDecoders, EachStringStartsClean) {
  const ResetCase literal[] = {
      {"after an open escape", "a\\", "n)", "n"},
      {"after an open octal value", "\\1", "2)", "2"},
      {"after a backslash CR", "a\\\r", "\nb)", "\nb"},
      {"after open parentheses", "((a", "b)c)", "b"},
      {"after a closed string", "abc)", "d)", "d"},
  };
  ExpectEachStringStartsClean<CPDF_LiteralStringDecoder>(literal, ')');
  const ResetCase hex[] = {
      {"after an odd digit", "4", "41>", "A"},
      {"after a closed string", "4142>", "43>", "C"},
  };
  ExpectEachStringStartsClean<CPDF_HexStringDecoder>(hex, '>');
}

}  // namespace
