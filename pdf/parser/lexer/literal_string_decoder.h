// The body of a literal string, fed one byte at a time after its "(": balanced parentheses,
// backslash escapes, octal values and line continuations. The file lexer pulls bytes into it
// and the content tokenizer pushes them, so both read a string the same way.
#pragma once

#include <cstdint>

#include "base/byte_string.h"
#include "base/grow_buf.h"

class CPDF_LiteralStringDecoder {
 public:
  // Starts another string; the storage of the last one is kept for it.
  void Reset();
  // Takes the next byte. True when it is the ")" that closes the string, which is no part of
  // the bytes; the decoder then holds the whole string.
  bool Feed(uint8_t b) {
    if (state_ != State::kPlain) return FeedEscape(b);
    switch (b) {
      case ')':
        if (depth_ == 0) return true;
        --depth_;
        break;
      case '(':
        ++depth_;
        break;
      case '\\':
        state_ = State::kEscape;
        return false;
      default:
        break;
    }
    bytes_.AppendByte(b);
    return false;
  }
  // The input ended inside the string: it ends there, with an octal value being read kept.
  void Finish();

  CQZ_ByteView Bytes() const { return bytes_.AsView(); }
  CQZ_ByteStr ToByteStr() const { return bytes_.ToByteStr(); }

 private:
  enum class State : uint8_t {
    kPlain,
    kEscape,   // after "\"
    kOctal,    // after "\" and one or two octal digits
    kAfterCR,  // after "\" CR: an LF that follows belongs to the same line end
  };

  bool FeedEscape(uint8_t b);

  CQZ_GrowBuf bytes_;
  State state_ = State::kPlain;
  // Parentheses opened inside the string and not yet closed.
  int64_t depth_ = 0;
  int octal_ = 0;
  int octalDigits_ = 0;
};
