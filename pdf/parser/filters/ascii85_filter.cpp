/*
 * Turns base-85 text into bytes with a small state machine whose state, partial value and digit
 * count survive between calls, so a group may be split across input pieces. Five digits give four
 * bytes, and a shorter last group goes through FlushGroup, either at the tilde or from Drain.
 */
#include "pdf/parser/filters/ascii85_filter.h"

#include "pdf/parser/lexer/char_class.h"

namespace {

bool IsDigit85(uint8_t b) { return b >= '!' && b <= 'u'; }

}  // namespace

uint32_t CPDF_Ascii85Filter::Feed(const uint8_t* src, uint32_t size, CQZ_GrowBuf& out) {
  for (uint32_t pos = 0; pos < size; ++pos) {
    const uint8_t b = src[pos];
    if (PDF_IsWhite(b)) continue;
    switch (state_) {
      case State::kBetweenGroups:
        if (IsDigit85(b)) {
          state_ = State::kInGroup;
          value_ = b - '!';
          count_ = 1;
        } else if (b == 'z') {
          PutBytes(out, 0, 4);
        } else if (b == '~') {
          state_ = State::kAfterTilde;
        }
        // Other bytes are ignored.
        break;
      case State::kInGroup:
        if (IsDigit85(b)) {
          // The first digit is the most significant: "!!!!#" has digit values 0, 0, 0, 0 and 2 and
          // gives the bytes 0, 0, 0, 2.
          value_ = value_ * 85 + (b - '!');
          if (++count_ == 5) {
            PutBytes(out, value_, 4);
            state_ = State::kBetweenGroups;
            count_ = 0;
          }
        } else if (b == '~') {
          FlushGroup(out);
          EndData();
        }
        break;
      case State::kAfterTilde:
        if (b == '>') EndData();
        break;
    }
    // A failed append also sets the end, so this one test stops the loop for errors too.
    if (AtEnd()) return pos + 1;
  }
  return size;
}

void CPDF_Ascii85Filter::Drain(CQZ_GrowBuf& out) {
  if (state_ == State::kInGroup) FlushGroup(out);
}

void CPDF_Ascii85Filter::FlushGroup(CQZ_GrowBuf& out) {
  // A single digit cannot fix a whole byte and is dropped.
  if (count_ > 1) {
    uint32_t value = value_;
    // Padding with the highest digit makes up for the cut-off digits. "!<" (0, 27) becomes
    // 17195499, whose top byte is 1; padding with zeros would give 16581375 and a top byte of 0.
    for (int i = count_; i < 5; ++i) value = value * 85 + ('u' - '!');
    PutBytes(out, value, count_ - 1);
  }
  state_ = State::kBetweenGroups;
  count_ = 0;
}

void CPDF_Ascii85Filter::PutBytes(CQZ_GrowBuf& out, uint32_t value, int count) {
  const uint8_t bytes[4] = {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                            static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
  if (!out.AppendBytes(bytes, static_cast<size_t>(count))) RaiseError();
}
