/*
 * Continues Feed for the bytes that follow a backslash. FeedEscape either uses up a byte as part
 * of the escape or hands it back to Feed as ordinary content. state_ must be kPlain before that
 * hand-back, since Feed would otherwise send the byte here again without end.
 */
#include "pdf/parser/lexer/literal_string_decoder.h"

void CPDF_LiteralStringDecoder::Reset() {
  bytes_.Clear();
  state_ = State::kPlain;
  depth_ = 0;
}

bool CPDF_LiteralStringDecoder::FeedEscape(uint8_t b) {
  switch (state_) {
    case State::kEscape:
      state_ = State::kPlain;
      switch (b) {
        case 'b': bytes_.AppendByte(0x08); break;
        case 'f': bytes_.AppendByte(0x0C); break;
        case 'n': bytes_.AppendByte(0x0A); break;
        case 'r': bytes_.AppendByte(0x0D); break;
        case 't': bytes_.AppendByte(0x09); break;
        case '\n': break;  // the line continues
        case '\r': state_ = State::kAfterCR; break;
        default:
          if (b >= '0' && b <= '7') {
            state_ = State::kOctal;
            octal_ = b - '0';
            octalDigits_ = 1;
          } else {
            // An unknown escape stands for the byte itself, as "\(" and "\\" do.
            bytes_.AppendByte(b);
          }
          break;
      }
      return false;
    case State::kOctal:
      if (b >= '0' && b <= '7') {
        octal_ = octal_ * 8 + (b - '0');
        if (++octalDigits_ < 3) return false;
        // Only the low eight bits are kept: "\400" is 256 and gives the byte 0.
        bytes_.AppendByte(static_cast<uint8_t>(octal_));
        state_ = State::kPlain;
        return false;
      }
      // The byte that ends a short value is read again as ordinary string content.
      bytes_.AppendByte(static_cast<uint8_t>(octal_));
      state_ = State::kPlain;
      // In "\53)" the value 0x2B is stored first, then the ")" can close the string, so the answer
      // of Feed must be passed on.
      return Feed(b);
    case State::kAfterCR:
      state_ = State::kPlain;
      return b == '\n' ? false : Feed(b);
    case State::kPlain:
      break;
  }
  return Feed(b);
}

void CPDF_LiteralStringDecoder::Finish() {
  // A lone backslash at the end of the input adds nothing.
  if (state_ == State::kOctal) bytes_.AppendByte(static_cast<uint8_t>(octal_));
  state_ = State::kPlain;
}
