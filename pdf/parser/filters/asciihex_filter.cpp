/*
 * Pairs hexadecimal digits into bytes, keeping an unpaired high digit in high_ between calls so
 * that a pair may straddle two input pieces.
 */
#include "pdf/parser/filters/asciihex_filter.h"

#include "base/hex_digit.h"
#include "pdf/parser/lexer/char_class.h"

uint32_t CPDF_AsciiHexFilter::Feed(const uint8_t* src, uint32_t size, CQZ_GrowBuf& out) {
  for (uint32_t pos = 0; pos < size; ++pos) {
    const uint8_t b = src[pos];
    if (PDF_IsWhite(b)) continue;
    const int digit = QZ_HexDigitValue(b);
    if (digit < 0) {
      // The first byte that is neither white space nor a digit (normally ">") ends the data.
      FlushHigh(out);
      EndData();
      return pos + 1;
    }
    if (high_ < 0) {
      high_ = digit;
      continue;
    }
    if (!out.AppendByte(static_cast<uint8_t>(high_ << 4 | digit))) {
      RaiseError();
      return pos + 1;
    }
    high_ = -1;
  }
  return size;
}

void CPDF_AsciiHexFilter::Drain(CQZ_GrowBuf& out) { FlushHigh(out); }

void CPDF_AsciiHexFilter::FlushHigh(CQZ_GrowBuf& out) {
  // The missing low digit counts as 0, so a final "4" gives 0x40.
  if (high_ >= 0 && !out.AppendByte(static_cast<uint8_t>(high_ << 4))) RaiseError();
  high_ = -1;
}
