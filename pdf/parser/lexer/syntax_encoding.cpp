/*
 * Decodes the escapes of a name in two passes: the first counts the decoded bytes, the second
 * writes them into a string buffer of exactly that size. A name without "#" is copied as it is.
 */
#include "pdf/parser/lexer/syntax_encoding.h"

#include <cstdint>

#include "base/hex_digit.h"

namespace {

// Fills a string of exactly `length` bytes through `write(buffer)`; the empty string when
// memory runs out.
template <typename Writer>
CQZ_ByteStr BuildString(int64_t length, Writer write) {
  CQZ_ByteStr out;
  if (length <= 0 || length > INT32_MAX) return out;
  char* buffer = out.GetBuffer(static_cast<int>(length));
  if (!buffer) return out;
  write(buffer);
  out.ReleaseBuffer(static_cast<int>(length));
  return out;
}

}  // namespace

CQZ_ByteStr DecodeName(CQZ_ByteView word) {
  const int length = word.GetLength();
  if (word.Find('#') < 0) return CQZ_ByteStr(word);
  int decodedLength = 0;
  for (int i = 0; i < length; ++i) {
    // Two bytes must follow the "#": "A#42" counts as 2 bytes, while "A#4" stays 3.
    if (word[i] == '#' && i + 2 < length) i += 2;
    ++decodedLength;
  }
  return BuildString(decodedLength, [&](char* out) {
    for (int i = 0; i < length; ++i) {
      // This test must stay the same as in the counting pass, or the writes would no longer match
      // the buffer's length.
      if (word[i] == '#' && i + 2 < length) {
        const int hi = QZ_HexDigitValue(word[i + 1]);
        const int lo = QZ_HexDigitValue(word[i + 2]);
        *out++ = static_cast<char>(((hi < 0 ? 0 : hi) << 4) | (lo < 0 ? 0 : lo));
        i += 2;
      } else {
        *out++ = static_cast<char>(word[i]);
      }
    }
  });
}
