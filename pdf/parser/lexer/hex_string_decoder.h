// The body of a hexadecimal string, fed one byte at a time after its "<". The file lexer pulls
// bytes into it and the content tokenizer pushes them, so both read a string the same way.
#pragma once

#include <cstdint>

#include "base/byte_string.h"
#include "base/grow_buf.h"
#include "base/hex_digit.h"

class CPDF_HexStringDecoder {
 public:
  // Starts another string; the storage of the last one is kept for it.
  void Reset() {
    bytes_.Clear();
    high_ = -1;
  }
  // Takes the next byte. True when it is the ">" that closes the string; the decoder then
  // holds the whole string. Bytes that are no hexadecimal digit are passed over.
  bool Feed(uint8_t b) {
    if (b == '>') {
      Finish();
      return true;
    }
    const int digit = QZ_HexDigitValue(b);
    if (digit < 0) return false;
    if (high_ < 0) {
      high_ = digit;
    } else {
      bytes_.AppendByte(static_cast<uint8_t>(high_ << 4 | digit));
      high_ = -1;
    }
    return false;
  }
  // The string ends (its ">" or the end of the input): an odd final digit is completed with 0.
  void Finish() {
    if (high_ >= 0) bytes_.AppendByte(static_cast<uint8_t>(high_ << 4));
    high_ = -1;
  }

  CQZ_ByteView Bytes() const { return bytes_.AsView(); }
  CQZ_ByteStr ToByteStr() const { return bytes_.ToByteStr(); }

 private:
  CQZ_GrowBuf bytes_;
  // A digit waiting for the second of its pair, -1 when none.
  int high_ = -1;
};
