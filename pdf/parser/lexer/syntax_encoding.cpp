/*
 * Writes names and strings in PDF syntax and reads names back. The output is measured first and
 * then written through BuildString, so both passes must apply the same test to each byte, or the
 * writer would run past the buffer or leave part of it unset.
 */
#include "pdf/parser/lexer/syntax_encoding.h"

#include <cstdint>

#include "base/hex_digit.h"
#include "pdf/parser/lexer/char_class.h"

namespace {

constexpr char kUpperHex[] = "0123456789ABCDEF";

bool NameByteNeedsEscape(uint8_t b) {
  return b >= 0x80 || b == '#' || PDF_IsWhite(b) || PDF_IsDelimiter(b);
}

// Fills a string of exactly `length` bytes through `write(buffer)`; the empty string when
// memory runs out.
template <typename Writer>
CQZ_ByteStr BuildString(int64_t length, Writer write) {
  CQZ_ByteStr out;
  // The length comes in 64 bits because an escaped name may be three times its source; one too
  // long for a 32-bit size gives the empty string, as does zero.
  if (length <= 0 || length > INT32_MAX) return out;
  char* buffer = out.GetBuffer(static_cast<int>(length));
  if (!buffer) return out;
  write(buffer);
  out.ReleaseBuffer(static_cast<int>(length));
  return out;
}

}  // namespace

CQZ_ByteStr EncodeName(CQZ_ByteView name) {
  int64_t length = 0;
  for (int i = 0; i < name.GetLength(); ++i) length += NameByteNeedsEscape(name[i]) ? 3 : 1;
  return BuildString(length, [&](char* out) {
    for (int i = 0; i < name.GetLength(); ++i) {
      const uint8_t b = name[i];
      if (NameByteNeedsEscape(b)) {
        *out++ = '#';
        *out++ = kUpperHex[b >> 4];
        *out++ = kUpperHex[b & 0x0F];
      } else {
        *out++ = static_cast<char>(b);
      }
    }
  });
}

CQZ_ByteStr EncodeString(CQZ_ByteView bytes, bool hex) {
  if (hex) {
    const int64_t length = 2 + 2 * static_cast<int64_t>(bytes.GetLength());
    return BuildString(length, [&](char* out) {
      *out++ = '<';
      for (int i = 0; i < bytes.GetLength(); ++i) {
        *out++ = kUpperHex[bytes[i] >> 4];
        *out++ = kUpperHex[bytes[i] & 0x0F];
      }
      *out = '>';
    });
  }
  auto escaped = [](uint8_t b) {
    return b == '\n' || b == '\r' || b == '(' || b == ')' || b == '\\';
  };
  int64_t length = 2;
  for (int i = 0; i < bytes.GetLength(); ++i) length += escaped(bytes[i]) ? 2 : 1;
  return BuildString(length, [&](char* out) {
    *out++ = '(';
    for (int i = 0; i < bytes.GetLength(); ++i) {
      const uint8_t b = bytes[i];
      // Letters stand for LF and CR, because ReadLiteralString takes a backslash before a raw line
      // end as a continued line and drops both.
      if (b == '\n') {
        *out++ = '\\';
        *out++ = 'n';
      } else if (b == '\r') {
        *out++ = '\\';
        *out++ = 'r';
      } else {
        if (escaped(b)) *out++ = '\\';
        *out++ = static_cast<char>(b);
      }
    }
    *out = ')';
  });
}

CQZ_ByteStr DecodeName(CQZ_ByteView word) {
  const int length = word.GetLength();
  if (word.Find('#') < 0) return CQZ_ByteStr(word);
  int decodedLength = 0;
  for (int i = 0; i < length; ++i) {
    // In "A#42" the escape counts once, giving 2 bytes; in "A#4" too few bytes follow and all 3
    // stay.
    if (word[i] == '#' && i + 2 < length) i += 2;
    ++decodedLength;
  }
  return BuildString(decodedLength, [&](char* out) {
    for (int i = 0; i < length; ++i) {
      if (word[i] == '#' && i + 2 < length) {
        // "#4G" gives 4 and a negative value, so the byte written is 0x40.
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
