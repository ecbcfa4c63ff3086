/*
 * Recognises object headers and trailer keywords one byte at a time, keeping its progress in
 * members so that a token may straddle two blocks. Run fetches blocks from the listener and hands
 * each byte to Process, which answers whether to advance, to look at the same byte again in a new
 * state, or to jump. The jump target comes from the listener, which has parsed the object by then.
 * Run does not reset the members, so each scan needs a fresh scanner.
 */
#include "pdf/parser/xref_rebuild_scanner.h"

#include <algorithm>
#include <array>

#include "pdf/parser/lexer/char_class.h"
#include "pdf/parser/parser_limits.h"

namespace {

constexpr char kObjWord[] = "obj";
constexpr char kTrailerWord[] = "trailer";
constexpr char kXRefWord[] = "xref";
constexpr char kEndObjWord[] = "endobj";
// sizeof counts the closing NUL, so "trailer" gives 8 - 1 = 7.
constexpr uint32_t kTrailerLength = sizeof(kTrailerWord) - 1;
constexpr uint32_t kXRefLength = sizeof(kXRefWord) - 1;
constexpr uint32_t kObjLength = sizeof(kObjWord) - 1;
constexpr uint32_t kEndObjLength = sizeof(kEndObjWord) - 1;

bool IsDigit(uint8_t byte) { return byte >= '0' && byte <= '9'; }
bool IsLineEnd(uint8_t byte) { return byte == '\r' || byte == '\n'; }

}  // namespace

// Each kAgain answer comes with a change of state_; without one, Run would offer the same byte
// forever.
CPDF_RebuildScanner::Step CPDF_RebuildScanner::Process(uint8_t byte, int64_t position,
                                                       Listener& listener) {
  const bool white = PDF_IsWhite(byte);
  const bool delimiter = PDF_IsDelimiter(byte);
  switch (state_) {
    case State::kOutside:
      // A digit starts a number even with no white space before it, so the 12 in ">>12 0 obj" is
      // found.
      if (IsDigit(byte)) {
        state_ = State::kTokenStart;
        return Step::kAgain;
      }
      if (white) {
        state_ = State::kTokenStart;
      } else if (byte == '%') {
        state_ = State::kComment;
      } else if (byte == '(') {
        state_ = State::kLiteralString;
        depth_ = 1;
      } else if (byte == '<') {
        state_ = State::kAfterLess;
        matched_ = 1;
      } else if (byte == 't') {
        state_ = State::kTrailerKeyword;
        matched_ = 1;
      } else if (byte == '\\') {
        state_ = State::kAfterBackslash;
      }
      return Step::kNext;

    case State::kTokenStart:
      if (white) return Step::kNext;
      if (IsDigit(byte)) {
        objnumStart_ = position;
        objnum_ = byte - '0';
        state_ = State::kObjNum;
      } else if (byte == 't') {
        state_ = State::kTrailerKeyword;
        matched_ = 1;
      } else if (byte == 'x') {
        // "xref" is matched only from a token start. In "startxref" the x ends a failed "trailer"
        // match and falls to kOutside, which ignores it, so that keyword is not recorded as a
        // table.
        state_ = State::kXRefKeyword;
        matched_ = 1;
      } else {
        state_ = State::kOutside;
        return Step::kAgain;
      }
      return Step::kNext;

    case State::kObjNum:
      if (IsDigit(byte)) {
        objnum_ = objnum_ * 10 + (byte - '0');  // wraps like the lexer's decimal rule
      } else if (white) {
        state_ = State::kBeforeGen;
      } else {
        // A number glued to other characters is no object number, but the rest of the word may
        // still hold "endobj".
        state_ = State::kWordTail;
        matched_ = 0;
        return Step::kAgain;
      }
      return Step::kNext;

    case State::kBeforeGen:
      if (white) return Step::kNext;
      if (IsDigit(byte)) {
        // Kept for the shift in kAfterGen, where this number may turn out to be the object number.
        generationStart_ = position;
        generation_ = byte - '0';
        state_ = State::kGen;
      } else if (byte == 't') {
        state_ = State::kTrailerKeyword;
        matched_ = 1;
      } else {
        state_ = State::kOutside;
        return Step::kAgain;
      }
      return Step::kNext;

    case State::kGen:
      if (IsDigit(byte)) {
        generation_ = generation_ * 10 + (byte - '0');
        return Step::kNext;
      }
      if (white) {
        state_ = State::kAfterGen;
        return Step::kNext;
      }
      state_ = State::kOutside;
      return Step::kAgain;

    case State::kAfterGen:
      if (white) return Step::kNext;
      if (byte == 'o') {
        state_ = State::kObjKeyword;
        matched_ = 1;
      } else if (IsDigit(byte)) {
        // "12 5 0 obj": the pair shifts, 5 becomes the object number.
        objnum_ = generation_;
        objnumStart_ = generationStart_;
        generationStart_ = position;
        generation_ = byte - '0';
        state_ = State::kGen;
      } else if (byte == 't') {
        state_ = State::kTrailerKeyword;
        matched_ = 1;
      } else {
        state_ = State::kOutside;
        return Step::kAgain;
      }
      return Step::kNext;

    case State::kObjKeyword:
      if (matched_ < kObjLength) {
        if (byte == static_cast<uint8_t>(kObjWord[matched_])) {
          ++matched_;
          return Step::kNext;
        }
        state_ = State::kOutside;
        return Step::kAgain;
      }
      state_ = State::kOutside;
      // The byte after "obj" decides: "12 0 obj<<" is a header, "12 0 object" is not.
      if (!(white || delimiter) || objnum_ > kMaxRebuildObjectNumber) return Step::kAgain;
      lastObjectStart_ = objnumStart_;
      // The lower bound keeps the scan moving forward; an earlier answer could lead back to the
      // same header and repeat it endlessly.
      jumpTo_ = std::max(listener.OnObjectHeader(objnum_, generation_, objnumStart_, position),
                          position);
      return Step::kJump;

    case State::kTrailerKeyword:
      if (matched_ < kTrailerLength) {
        if (byte == static_cast<uint8_t>(kTrailerWord[matched_])) {
          ++matched_;
          return Step::kNext;
        }
        state_ = State::kOutside;
        return Step::kAgain;
      }
      if (white || delimiter) {
        // The keyword is confirmed one byte late: for "trailer<<" at 100, the "<" arrives at 107,
        // and 107 - 7 gives 100. That byte is then processed again, as it may open something
        // itself.
        lastTrailer_ = position - kTrailerLength;
        listener.OnTrailer(lastTrailer_);
      }
      state_ = State::kOutside;
      return Step::kAgain;

    case State::kXRefKeyword:
      if (matched_ < kXRefLength) {
        if (byte == static_cast<uint8_t>(kXRefWord[matched_])) {
          ++matched_;
          return Step::kNext;
        }
        state_ = State::kOutside;
        return Step::kAgain;
      }
      lastXref_ = position - kXRefLength;
      state_ = State::kTokenStart;
      return Step::kNext;

    case State::kComment:
      if (IsLineEnd(byte)) state_ = State::kOutside;
      return Step::kNext;

    case State::kLiteralString:
      if (byte == ')') {
        // Nested parentheses must balance: "(a(b)c)" takes the depth through 1, 2, 1 and 0, and
        // only the last ")" ends the string.
        if (--depth_ == 0) state_ = State::kOutside;
      } else if (byte == '(') {
        ++depth_;
      }
      return Step::kNext;

    case State::kAfterLess:
      if (byte == '<' && matched_ != 0) {
        state_ = State::kOutside;
        return Step::kAgain;
      }
      // Bytes up to ">" are skipped, so the digits in "<48 65>" cannot pass for an object number.
      if (byte == '>') {
        state_ = State::kOutside;
      } else {
        matched_ = 0;
      }
      return Step::kNext;

    case State::kAfterBackslash:
      if (white || delimiter) {
        state_ = State::kOutside;
        return Step::kAgain;
      }
      return Step::kNext;

    case State::kWordTail:
      if (white) {
        state_ = State::kOutside;
        return Step::kNext;
      }
      if (byte == '%' || byte == '(' || byte == '<' || byte == '\\') {
        state_ = State::kOutside;
        return Step::kAgain;
      }
      // Must come before the comparison below, which would otherwise index past the last letter.
      // In "42endobj7 0 obj" the 7 arrives here and starts a new number.
      if (matched_ == kEndObjLength) {
        state_ = State::kOutside;
        return Step::kAgain;
      }
      if (byte == static_cast<uint8_t>(kEndObjWord[matched_])) {
        ++matched_;
      } else {
        // A mismatching byte may itself be the first letter: "eendobj" still matches from its
        // second e. No other restart is possible, because e occurs once in the word.
        matched_ = byte == static_cast<uint8_t>(kEndObjWord[0]) ? 1 : 0;
      }
      return Step::kNext;
  }
  return Step::kNext;
}

int64_t CPDF_RebuildScanner::Run(int64_t length, Listener& listener) {
  std::array<uint8_t, kRebuildBlockSize> block;
  int64_t blockStart = 0;
  while (blockStart < length) {
    const size_t want = static_cast<size_t>(
        std::min<int64_t>(static_cast<int64_t>(block.size()), length - blockStart));
    // Capping the answer at the size asked for keeps i inside the block.
    const size_t valid = std::min(listener.ReadBlock(blockStart, block.data(), want), want);
    if (valid == 0) break;
    int64_t nextBlock = blockStart + static_cast<int64_t>(valid);
    size_t i = 0;
    while (i < valid) {
      const int64_t position = blockStart + static_cast<int64_t>(i);
      const Step step = Process(block[i], position, listener);
      if (step == Step::kNext) {
        ++i;
      } else if (step == Step::kJump) {
        // With a block covering 0 to 4095, a jump to 300 just moves i, while a jump to 5000 ends
        // the block and makes the next read start at 5000.
        if (jumpTo_ < nextBlock) {
          i = static_cast<size_t>(jumpTo_ - blockStart);
        } else {
          // The object ends beyond this block: the next block starts at its end.
          nextBlock = jumpTo_;
          break;
        }
      }
    }
    blockStart = nextBlock;
  }
  // All three positions start at -1, so without any object header a keyword found still wins. With
  // the last object at 900, an "xref" at 1500 and a "trailer" at 1600, the answer is 1500;
  // keywords that all lie before 900 give the length instead.
  if (lastXref_ > lastObjectStart_) return lastXref_;
  if (lastTrailer_ > lastObjectStart_) return lastTrailer_;
  return length;
}
