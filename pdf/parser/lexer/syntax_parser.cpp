/*
 * Splits a file into words and strings and searches it for tags. Positions count from the header
 * offset, and AbsoluteOf turns them into file offsets. Single bytes come through ReadCharAt, which
 * refills one window when the wanted byte lies outside it; ReadBytes goes to the file directly.
 * Reading advances pos_, and a byte read too far is given back by decrementing it. After a failed
 * Attach there is no file and reads fail.
 */
#include "pdf/parser/lexer/syntax_parser.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/stream_interfaces.h"
#include "pdf/parser/lexer/char_class.h"
#include "pdf/parser/lexer/decimal_int.h"
#include "pdf/parser/lexer/hex_string_decoder.h"
#include "pdf/parser/lexer/literal_string_decoder.h"

CPDF_SyntaxParser::CPDF_SyntaxParser() = default;
CPDF_SyntaxParser::~CPDF_SyntaxParser() = default;

bool CPDF_SyntaxParser::Attach(IQZ_FileRead* file, uint32_t headerOffset,
                               int64_t inMemoryLimit) {
  window_.reset();
  window_.reset(QZ_AllocN<uint8_t>(kSyntaxWindowSize, kQZ_AllocMayFail));
  // Without a window the file is dropped as well, so the check of file_ in ReadCharAt also covers
  // the missing buffer.
  file_ = window_ ? file : nullptr;
  headerOffset_ = headerOffset;
  fileLength_ = file_ ? std::max<int64_t>(file_->Length(), 0) : 0;
  // Memory streams are addressed with 32-bit sizes.
  inMemoryLimit_ = std::clamp<int64_t>(inMemoryLimit, 0, INT32_MAX);
  pos_ = 0;
  windowStart_ = 0;
  windowSize_ = 0;
  word_.Clear();
  ResetStreamState();
  if (!file_) return false;
  const int64_t readable = std::max<int64_t>(RelativeLength(), 0);
  // Comparing against the quotient first keeps the multiplication from overflowing.
  streamMemoryBudget_ = readable > INT64_MAX / kStreamMemoryBudgetFactor
                            ? INT64_MAX
                            : std::max(readable * kStreamMemoryBudgetFactor, inMemoryLimit_);
  FillWindow(0);
  return true;
}

bool CPDF_SyntaxParser::AbsoluteOf(int64_t pos, int64_t* abs) const {
  // With a header offset of 10 and a file of 100 bytes, positions 0 to 89 are valid and map to 10
  // to 99.
  if (pos < 0 || pos >= fileLength_ - static_cast<int64_t>(headerOffset_)) return false;
  *abs = pos + headerOffset_;
  return true;
}

bool CPDF_SyntaxParser::FillWindow(int64_t absStart) {
  const int64_t size = std::min(kSyntaxWindowSize, fileLength_);
  // Emptied before the read, so that after a failure no byte of a half-overwritten buffer is taken
  // for the old window.
  windowSize_ = 0;
  if (size <= 0 || !file_->ReadAt(window_.get(), absStart, static_cast<size_t>(size)))
    return false;
  windowStart_ = absStart;
  windowSize_ = size;
  return true;
}

bool CPDF_SyntaxParser::ReadCharAt(int64_t pos, uint8_t& ch, bool backward) {
  int64_t abs = 0;
  if (!file_ || !AbsoluteOf(pos, &abs)) return false;
  if (abs < windowStart_ || abs >= windowStart_ + windowSize_) {
    const int64_t size = std::min(kSyntaxWindowSize, fileLength_);
    // A backward read puts the wanted byte last in the window: offset 1000 loads 489 to 1000,
    // which serves the steps towards the start that follow.
    int64_t start = backward ? std::max<int64_t>(0, abs + 1 - size) : abs;
    // Near the end the window slides back to stay full: offset 900 in a file of 1000 bytes loads
    // from 488.
    start = std::min(start, fileLength_ - size);
    if (!FillWindow(start)) return false;
  }
  ch = window_.get()[abs - windowStart_];
  return true;
}

bool CPDF_SyntaxParser::NextChar(uint8_t& ch) {
  if (!ReadCharAt(pos_, ch, false)) return false;
  ++pos_;
  return true;
}

bool CPDF_SyntaxParser::PeekAt(int64_t pos, uint8_t& ch) { return ReadCharAt(pos, ch, false); }

bool CPDF_SyntaxParser::PeekBackAt(int64_t pos, uint8_t& ch) {
  return ReadCharAt(pos, ch, true);
}

bool CPDF_SyntaxParser::ReadBytes(uint8_t* buffer, size_t count) {
  if (count == 0) return true;
  int64_t abs = 0;
  if (!file_ || !AbsoluteOf(pos_, &abs)) return false;
  // All or nothing: a count that reaches past the end fails, and pos_ stays where it was.
  if (count > static_cast<uint64_t>(fileLength_ - abs)) return false;
  if (!file_->ReadAt(buffer, abs, count)) return false;
  pos_ += static_cast<int64_t>(count);
  return true;
}

void CPDF_SyntaxParser::SkipComment() {
  uint8_t ch = 0;
  while (NextChar(ch)) {
    if (ch == '\r' || ch == '\n') return;
  }
}

// Reads the next word after white space and comments; at the end of the data the word is empty and
// wordStart_ keeps its old value. A delimiter is a word by itself, except that "/" starts a name
// and a doubled "<" or ">" forms one word.
void CPDF_SyntaxParser::ReadWord() {
  word_.Clear();
  uint8_t ch = 0;
  for (;;) {
    if (!NextChar(ch)) return;
    if (PDF_IsWhite(ch)) continue;
    if (ch != '%') break;
    SkipComment();
  }
  wordStart_ = pos_ - 1;
  if (ch == '/') {
    word_.BeginName(kMaxNameLength);
    ReadWordBytes();
    return;
  }
  word_.Begin(ch, kMaxWordLength);
  if (!PDF_IsDelimiter(ch)) {
    ReadWordBytes();
    return;
  }
  if (ch == '<' || ch == '>') {
    uint8_t next = 0;
    if (NextChar(next)) {
      if (next == ch)
        word_.Append(next);
      else
        --pos_;
    }
  }
}

void CPDF_SyntaxParser::ReadWordBytes() {
  uint8_t ch = 0;
  while (NextChar(ch)) {
    if (!word_.Feed(ch)) {
      // The byte that ended the word is given back, as it may start the next one.
      --pos_;
      break;
    }
  }
  word_.End();
}

bool CPDF_SyntaxParser::WordIs(const char* text) const { return WordView() == CQZ_ByteView(text); }

CQZ_ByteView CPDF_SyntaxParser::NextWord(bool* isNumber) {
  ReadWord();
  if (isNumber) *isNumber = word_.IsNumber();
  return WordView();
}

CQZ_ByteStr CPDF_SyntaxParser::NextWordText(bool* isNumber) {
  return CQZ_ByteStr(NextWord(isNumber));
}

int32_t CPDF_SyntaxParser::NextNumber() {
  ReadWord();
  // A word that is no number is still consumed and gives 0, so callers cannot tell it from a
  // written 0.
  return word_.IsNumber() ? PDF_DecimalToInt32(WordView()) : 0;
}

int64_t CPDF_SyntaxParser::NextNumber64() {
  ReadWord();
  return word_.IsNumber() ? PDF_DecimalToInt64(WordView()) : 0;
}

template <typename Decoder>
CQZ_ByteStr CPDF_SyntaxParser::ReadStringBody() {
  // Expects pos_ just behind the opening delimiter and leaves it behind the closing one. An
  // unclosed string takes everything up to the end of the data.
  Decoder decoder;
  uint8_t ch = 0;
  while (NextChar(ch)) {
    if (decoder.Feed(ch)) return decoder.ToByteStr();
  }
  decoder.Finish();
  return decoder.ToByteStr();
}

CQZ_ByteStr CPDF_SyntaxParser::ReadLiteralString() {
  return ReadStringBody<CPDF_LiteralStringDecoder>();
}

CQZ_ByteStr CPDF_SyntaxParser::ReadHexString() { return ReadStringBody<CPDF_HexStringDecoder>(); }

void CPDF_SyntaxParser::SkipLine() {
  uint8_t ch = 0;
  while (NextChar(ch)) {
    if (ch == '\n') return;
    if (ch == '\r') {
      // CR LF counts as one line end; after a lone CR the next byte belongs to the following line
      // and is given back.
      if (NextChar(ch) && ch != '\n') --pos_;
      return;
    }
  }
}

void CPDF_SyntaxParser::SkipSpace() {
  uint8_t ch = 0;
  while (NextChar(ch)) {
    if (ch == '%') {
      SkipComment();
    } else if (!PDF_IsWhite(ch)) {
      --pos_;
      return;
    }
  }
}

bool CPDF_SyntaxParser::MatchesAt(int64_t start, CQZ_ByteView tag, bool backward) {
  for (int i = 0; i < tag.GetLength(); ++i) {
    uint8_t ch = 0;
    if (!ReadCharAt(start + i, ch, backward) || ch != tag[i]) return false;
  }
  return true;
}

bool CPDF_SyntaxParser::IsWholeWordMatch(int64_t start, CQZ_ByteView tag) {
  uint8_t ch = 0;
  // Only an edge of the tag that is itself a word byte needs a boundary: "obj" is refused inside
  // "endobj", while "<<" matches between letters. The start or end of the data counts as a
  // boundary. The tag must not be empty.
  if (PDF_IsWordByte(tag.Front()) && PeekAt(start - 1, ch) && PDF_IsWordByte(ch)) return false;
  if (PDF_IsWordByte(tag.Back()) && PeekAt(start + tag.GetLength(), ch) && PDF_IsWordByte(ch))
    return false;
  return true;
}

bool CPDF_SyntaxParser::SearchWord(CQZ_ByteView tag, bool wholeWord, bool forward,
                                   int64_t limit) {
  const int64_t end = RelativeLength();
  if (tag.IsEmpty() || pos_ < 0 || end <= 0) return false;
  // Going backwards, candidates past the end of the file are passed over at once.
  const int64_t first = !forward && pos_ >= end ? pos_ - (end - 1) : 0;
  // Skipped candidates count towards the limit: from position 120 in 100 bytes, the backward
  // search starts at i = 21, position 99, so a limit of 20 tests nothing. A limit of 0 or less
  // means none, and pos_ moves only on a match.
  for (int64_t i = first; limit <= 0 || i < limit; ++i) {
    const int64_t start = forward ? pos_ + i : pos_ - i;
    if (start < 0 || start >= end) return false;
    if (MatchesAt(start, tag, !forward) && (!wholeWord || IsWholeWordMatch(start, tag))) {
      pos_ = start;
      return true;
    }
  }
  return false;
}

int CPDF_SyntaxParser::SearchWords(CQZ_ByteView tags, bool wholeWord, int64_t limit) {
  std::vector<CQZ_ByteView> list;
  for (int from = 0; from < tags.GetLength();) {
    int zero = tags.Find('\0', from);
    if (zero < 0) zero = tags.GetLength();
    // Empty tags are left out, so the index answered counts the non-empty ones.
    if (zero > from) list.push_back(tags.Mid(from, zero - from));
    from = zero + 1;
  }
  if (list.empty() || pos_ < 0) return -1;
  const int64_t end = RelativeLength();
  for (int64_t i = 0; limit <= 0 || i < limit; ++i) {
    const int64_t start = pos_ + i;
    if (start >= end) return -1;
    // The nearest position wins over the order of the tags; at the same position the tag listed
    // first wins.
    for (size_t t = 0; t < list.size(); ++t) {
      if (MatchesAt(start, list[t], false) &&
          (!wholeWord || IsWholeWordMatch(start, list[t]))) {
        pos_ = start;
        return static_cast<int>(t);
      }
    }
  }
  return -1;
}

// Answers the distance from the starting position to the tag, which must be followed by a white
// byte, and leaves pos_ just behind the tag. Bytes read stay consumed when the search fails.
int64_t CPDF_SyntaxParser::FindTag(CQZ_ByteView tag, int64_t limit) {
  const int length = tag.GetLength();
  if (length == 0) return -1;
  // Prefix table, so that an occurrence overlapping a failed partial match is still found.
  std::vector<int> fallback(static_cast<size_t>(length), 0);
  for (int i = 1, k = 0; i < length; ++i) {
    while (k > 0 && tag[i] != tag[k]) k = fallback[k - 1];
    if (tag[i] == tag[k]) ++k;
    // For "abab" the table is 0, 0, 1, 2: after a mismatch behind "abab", the last "ab" still
    // counts as a beginning.
    fallback[i] = k;
  }
  const int64_t start = pos_;
  int matched = 0;
  uint8_t ch = 0;
  while (limit <= 0 || pos_ - start < limit) {
    if (!NextChar(ch)) return -1;
    while (matched > 0 && ch != tag[matched]) matched = fallback[matched - 1];
    if (ch == tag[matched]) ++matched;
    if (matched < length) continue;
    uint8_t next = 0;
    if (!NextChar(next)) return -1;
    --pos_;
    // Starting at 100, a tag of 9 bytes found at 150 leaves pos_ at 159 and gives 159 - 9 - 100 =
    // 50.
    if (PDF_IsWhite(next)) return pos_ - length - start;
    // The tag was not followed by white space, but its tail may begin another occurrence: "aa" is
    // found at distance 1 in "aaa ".
    matched = fallback[length - 1];
  }
  return -1;
}
