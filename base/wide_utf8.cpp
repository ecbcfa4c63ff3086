// UTF-8 conversions of CQZ_WideStr.
#include "base/grow_buf.h"
#include "base/utf8.h"
#include "base/wide_string.h"

namespace {


void AppendUtf8(char32_t code, CQZ_GrowBuf& out) {
  uint8_t bytes[kQZ_MaxUtf8Length];
  out.AppendBytes(bytes, static_cast<size_t>(QZ_EncodeUtf8(code, bytes)));
}

// Needs a code point of at most 0x10FFFF, or the high half would leave its range. For 0x1F600 the
// subtraction leaves 0xF600, which splits into 0xD83D and 0xDE00.
void AppendUtf16(char32_t code, CQZ_GrowBuf& out) {
  if (code < 0x10000) {
    out.AppendU16(static_cast<uint16_t>(code));
    return;
  }
  code -= 0x10000;
  out.AppendU16(static_cast<uint16_t>(0xD800 | (code >> 10)));
  out.AppendU16(static_cast<uint16_t>(0xDC00 | (code & 0x3FF)));
}

}  // namespace

CQZ_ByteStr CQZ_WideStr::ToUTF8() const {
  CQZ_GrowBuf out;
  // Holds a high surrogate until the next unit settles it; zero can mean none because it is no
  // surrogate.
  char32_t pendingHigh = 0;
  for (int i = 0; i < GetLength(); ++i) {
    const char32_t unit = (*this)[i];
    if (pendingHigh) {
      if (QZ_IsLowSurrogate(unit)) {
        AppendUtf8(QZ_CombineSurrogates(pendingHigh, unit), out);
        pendingHigh = 0;
        continue;
      }
      // A high surrogate without its low half is marked, never written as itself.
      AppendUtf8(kQZ_ReplacementChar, out);
      pendingHigh = 0;
    }
    // A unit that failed to complete a pair is still judged by itself: 0xD83D, 0x0041 gives
    // U+FFFD, then "A".
    if (QZ_IsHighSurrogate(unit)) {
      pendingHigh = unit;
    } else if (QZ_IsLowSurrogate(unit)) {
      AppendUtf8(kQZ_ReplacementChar, out);
    } else {
      AppendUtf8(unit, out);
    }
  }
  if (pendingHigh) AppendUtf8(kQZ_ReplacementChar, out);
  return out.ToByteStr();
}

CQZ_WideStr CQZ_WideStr::FromUTF8(CQZ_ByteView utf8) {
  CQZ_GrowBuf out;
  char32_t code = 0;
  int pending = 0;  // continuation bytes still expected
  for (int i = 0; i < utf8.GetLength(); ++i) {
    const uint8_t byte = utf8[i];
    if (byte < 0x80) {
      // Abandons an open sequence without output: E2 82 41 yields just "A".
      pending = 0;
      out.AppendU16(byte);
    } else if (byte < 0xC0) {
      if (pending == 0) continue;  // stray continuation byte
      // Each continuation byte adds six bits: E2 82 AC builds 0x2, 0x82, then 0x20AC.
      code = (code << 6) | (byte & 0x3F);
      if (--pending > 0) continue;
      // Reached only by a multi-byte form of zero such as C0 80; a plain zero byte is written as
      // U+0000 above.
      if (code == 0) {
        AppendUtf16(kQZ_ReplacementChar, out);
      } else if (code <= kQZ_MaxCodePoint) {
        AppendUtf16(code, out);
      }
    } else if (byte < 0xE0) {
      code = byte & 0x1F;
      pending = 1;
    } else if (byte < 0xF0) {
      code = byte & 0x0F;
      pending = 2;
    } else if (byte < 0xF8) {
      code = byte & 0x07;
      pending = 3;
    } else if (byte < 0xFC) {
      code = byte & 0x03;
      pending = 4;
    } else if (byte < 0xFE) {
      code = byte & 0x01;
      pending = 5;
    }
    // 0xFE and 0xFF are skipped.
  }
  return out.ToWideStr();
}
