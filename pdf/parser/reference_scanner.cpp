#include "pdf/parser/reference_scanner.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

#include "base/stream_interfaces.h"
#include "pdf/parser/lexer/char_class.h"
#include "pdf/parser/lexer/lexer_limits.h"

namespace {

// Objects are mostly small: a small first piece, then larger ones as far as the scan gets.
constexpr size_t kFirstScanPiece = 512;
constexpr size_t kScanPiece = 8192;
// The pieces come out of one block read ahead from the file: the objects a walk visits lie
// mostly close together, so most pieces cost no read of their own.
constexpr size_t kScanBlock = 65536;
// Where a block starts: aligned, so that the pages the file system reads are whole.
constexpr int64_t kScanBlockAlign = 4096;

// The value of a word of digits alone that fits an object number.
bool ObjectNumber(const uint8_t* word, size_t length, uint32_t& value) {
  if (length == 0 || length > 10) return false;
  uint64_t n = 0;
  for (size_t i = 0; i < length; ++i) {
    if (word[i] < '0' || word[i] > '9') return false;
    n = n * 10 + static_cast<uint64_t>(word[i] - '0');
  }
  if (n > UINT32_MAX) return false;
  value = static_cast<uint32_t>(n);
  return true;
}

// An open dictionary or array. A dictionary's keys and values are kept in step: where they
// fall out of step (a key that is no name, a value missing), readers repair the dictionary
// each their own way, and the scan declines.
// Without default values: the scan's stack of them is left unset until a push sets an entry.
struct Container {
  bool isDict;
  bool expectKey;
  // Numbers of a value so far: 1 after a number, 2 after a number and a generation.
  uint8_t ints;
};

// The containers open at a point of the scan, innermost last; at most kMaxObjectNesting, which
// the scan checks before a push. On the stack: the scan runs once per object.
class OpenContainers {
 public:
  bool empty() const { return size_ == 0; }
  size_t size() const { return size_; }
  Container& back() { return items_[size_ - 1]; }
  void push_back(const Container& container) { items_[size_++] = container; }
  void pop_back() { --size_; }

 private:
  std::array<Container, kMaxObjectNesting> items_;
  size_t size_ = 0;
};

enum class Token { kName, kInt, kRef, kValue, kClose };

bool InStep(Container& dict, Token token) {
  switch (token) {
    case Token::kInt:
      if (!dict.expectKey) {
        dict.expectKey = true;
        dict.ints = 1;
        return true;
      }
      if (dict.ints != 1) return false;
      dict.ints = 2;
      return true;
    case Token::kRef:
      if (dict.ints != 2) return false;
      dict.ints = 0;
      return true;
    case Token::kName:
      if (dict.ints == 2) return false;
      dict.ints = 0;
      dict.expectKey = !dict.expectKey;
      return true;
    case Token::kValue:
      if (dict.ints == 2 || dict.expectKey) return false;
      dict.expectKey = true;
      return true;
    case Token::kClose:
      return dict.ints != 2 && dict.expectKey;
  }
  return false;
}

}  // namespace

CPDF_ReferenceScanner::CPDF_ReferenceScanner(IQZ_FileRead* file, int64_t headerOffset,
                                             int64_t fileLength)
    : file_(file), headerOffset_(headerOffset), fileLength_(fileLength) {}

void CPDF_ReferenceScanner::Start(int64_t pos) {
  start_ = pos;
  member_ = false;
  bytes_.clear();
  data_ = bytes_.data();
  size_ = 0;
}

bool CPDF_ReferenceScanner::More() {
  if (member_) return false;
  const int64_t absolute = start_ + headerOffset_ + static_cast<int64_t>(bytes_.size());
  if (!file_ || start_ < 0 || absolute >= fileLength_) return false;
  const size_t piece =
      static_cast<size_t>(std::min<int64_t>(bytes_.empty() ? kFirstScanPiece : kScanPiece,
                                            fileLength_ - absolute));
  const size_t old = bytes_.size();
  bytes_.resize(old + piece);
  if (!ReadPiece(bytes_.data() + old, absolute, piece)) {
    bytes_.resize(old);
    return false;
  }
  data_ = bytes_.data();
  size_ = bytes_.size();
  return true;
}

bool CPDF_ReferenceScanner::ReadPiece(uint8_t* out, int64_t absolute, size_t size) {
  const int64_t end = absolute + static_cast<int64_t>(size);
  if (absolute < blockStart_ || end > blockStart_ + static_cast<int64_t>(block_.size())) {
    const int64_t start = absolute - absolute % kScanBlockAlign;
    const size_t fill = static_cast<size_t>(
        std::min<int64_t>(static_cast<int64_t>(kScanBlock), fileLength_ - start));
    if (end > start + static_cast<int64_t>(fill)) return file_->ReadAt(out, absolute, size);
    block_.resize(fill);
    if (!file_->ReadAt(block_.data(), start, fill)) {
      block_.clear();
      return false;
    }
    blockStart_ = start;
  }
  std::memcpy(out, block_.data() + (absolute - blockStart_), size);
  return true;
}

// The scan spends its time in these three, once per byte or word.
template <typename Pass>
[[gnu::always_inline]] inline size_t CPDF_ReferenceScanner::While(size_t i, Pass pass) {
  for (;;) {
    const uint8_t* const data = data_;
    const size_t size = size_;
    while (i < size && pass(data[i])) ++i;
    if (i < size || !More()) return i;
  }
}

[[gnu::always_inline]] inline size_t CPDF_ReferenceScanner::SkipSpace(size_t i) {
  for (;;) {
    i = While(i, [](uint8_t b) { return PDF_IsWhite(b); });
    if (!Has(i) || data_[i] != '%') return i;
    i = While(i, [](uint8_t b) { return b != '\n' && b != '\r'; });
  }
}

[[gnu::always_inline]] inline size_t CPDF_ReferenceScanner::WordEnd(size_t i) {
  return While(i, [](uint8_t b) { return PDF_IsWordByte(b); });
}

[[gnu::always_inline]] inline bool CPDF_ReferenceScanner::WordIs(size_t from, size_t to,
                                                                 const char* text) const {
  const size_t length = std::strlen(text);
  return to - from == length && std::memcmp(data_ + from, text, length) == 0;
}

size_t CPDF_ReferenceScanner::SkipLiteralString(size_t i) {
  int open = 1;
  while (Has(i)) {
    const uint8_t ch = data_[i++];
    if (ch == '\\') {
      if (!Has(i++)) return 0;
    } else if (ch == '(') {
      ++open;
    } else if (ch == ')' && --open == 0) {
      return i;
    }
  }
  return 0;
}

size_t CPDF_ReferenceScanner::SkipHexString(size_t i) {
  while (Has(i)) {
    const uint8_t ch = data_[i++];
    if (ch == '>') return i;
    // Readers differ on other bytes: such a string is the parser's to read.
    if (!std::isxdigit(ch) && !PDF_IsWhite(ch)) return 0;
  }
  return 0;
}

bool CPDF_ReferenceScanner::Scan(int64_t pos, uint32_t objnum, std::vector<uint32_t>& refs,
                                 Result& result) {
  result = Result();
  Start(pos);
  uint32_t number = 0;
  size_t i = SkipSpace(0);
  result.start = pos + static_cast<int64_t>(i);
  size_t end = WordEnd(i);
  if (!ObjectNumber(data_ + i, end - i, number) || number != objnum) return false;
  i = SkipSpace(end);
  end = WordEnd(i);
  if (!ObjectNumber(data_ + i, end - i, number)) return false;
  i = SkipSpace(end);
  end = WordEnd(i);
  if (!WordIs(i, end, "obj")) return false;
  return ScanValue(end, false, refs, result);
}

bool CPDF_ReferenceScanner::ScanMember(const uint8_t* data, size_t size,
                                       std::vector<uint32_t>& refs) {
  start_ = 0;
  member_ = true;
  data_ = data;
  size_ = size;
  Result result;
  return ScanValue(0, true, refs, result);
}

bool CPDF_ReferenceScanner::ScanValue(size_t i, bool member, std::vector<uint32_t>& refs,
                                      Result& result) {
  const int64_t pos = start_;
  size_t end = 0;
  // The open containers; the object is one of them at the outermost level.
  OpenContainers open;
  // Keeps the innermost dictionary in step; arrays have no keys.
  const auto step = [&open](Token token) {
    return open.empty() || !open.back().isDict || InStep(open.back(), token);
  };
  bool topIsDict = false;
  bool complete = false;
  // The last two tokens, when they were object numbers (a reference's number and generation).
  uint32_t ints[2] = {0, 0};
  int intRun = 0;
  // Token positions of the outermost dictionary's `Length` and `Type` keys.
  uint64_t lengthKey = UINT64_MAX;
  uint64_t typeKey = UINT64_MAX;
  for (uint64_t token = 0;; ++token) {
    i = SkipSpace(i);
    if (!Has(i)) return member && complete;
    const uint8_t ch = data_[i];
    const bool outermost = open.size() == 1 && topIsDict;
    const bool doubled = Has(i + 1) && data_[i + 1] == ch;
    bool isInt = false;
    uint32_t value = 0;
    if (ch == '(' || (ch == '<' && !doubled)) {
      if (open.empty() || !step(Token::kValue)) return false;
      i = ch == '(' ? SkipLiteralString(i + 1) : SkipHexString(i + 1);
      if (i == 0) return false;
    } else if (ch == '<' || ch == '[') {
      if (complete || open.size() >= static_cast<size_t>(kMaxObjectNesting)) return false;
      if (!step(Token::kValue)) return false;
      if (open.empty()) topIsDict = ch == '<';
      open.push_back(Container{ch == '<', true, 0});
      i += ch == '<' ? 2 : 1;
    } else if (ch == '>' || ch == ']') {
      const bool isDict = ch == '>';
      if ((isDict && !doubled) || open.empty() || open.back().isDict != isDict) return false;
      if (isDict && !InStep(open.back(), Token::kClose)) return false;
      open.pop_back();
      i += isDict ? 2 : 1;
      complete = open.empty();
    } else if (ch == '/') {
      if (open.empty() || !step(Token::kName)) return false;
      end = WordEnd(i + 1);
      if (outermost && WordIs(i + 1, end, "Length")) lengthKey = token;
      if (outermost && WordIs(i + 1, end, "Type")) typeKey = token;
      if (outermost && token == typeKey + 1 && WordIs(i + 1, end, "XRef")) {
        result.isXRefStream = true;
      }
      i = end;
    } else if (PDF_IsWordByte(ch)) {
      end = WordEnd(i);
      const bool endobj = ch == 'e' && WordIs(i, end, "endobj");
      if (endobj || (ch == 's' && WordIs(i, end, "stream"))) {
        if (!complete || member) return false;
        if (endobj) {
          result.end = pos + static_cast<int64_t>(end);
          return true;
        }
        if (!topIsDict) return false;
        // The data start after the line end that follows the keyword.
        for (i = end; Has(i);) {
          const uint8_t byte = data_[i++];
          if (byte == '\n') break;
          if (byte == '\r') {
            if (Has(i) && data_[i] == '\n') ++i;
            break;
          }
        }
        result.isStream = true;
        result.end = pos + static_cast<int64_t>(i);
        return result.length >= 0 || result.lengthRef != 0;
      }
      if (open.empty()) return false;
      isInt = ObjectNumber(data_ + i, end - i, value);
      // Keywords other than these mean damage that readers repair each their own way.
      if (!PDF_IsNumeric(ch) && !(end - i == 1 && ch == 'R') && !WordIs(i, end, "true") &&
          !WordIs(i, end, "false") && !WordIs(i, end, "null")) {
        return false;
      }
      const bool isRef = end - i == 1 && ch == 'R';
      if (!step(isRef ? Token::kRef : isInt ? Token::kInt : Token::kValue)) return false;
      if (isRef) {
        // A reference's two numbers come right before it; anything else is beyond this scan.
        if (intRun < 2) return false;
        refs.push_back(ints[0]);
        if (outermost && token == lengthKey + 3) {
          result.lengthRef = ints[0];
          result.length = -1;
        }
      } else if (outermost && isInt && token == lengthKey + 1) {
        result.length = value;
      }
      i = end;
    } else {
      // Braces and stray closing parentheses belong to no object.
      return false;
    }
    if (isInt) {
      ints[0] = intRun > 0 ? ints[1] : 0;
      ints[1] = value;
      intRun = std::min(intRun + 1, 2);
    } else {
      intRun = 0;
    }
  }
}

int64_t CPDF_ReferenceScanner::EndOfStream(int64_t dataStart, int64_t length) {
  if (length < 0 || dataStart > fileLength_ - headerOffset_ - length) return -1;
  Start(dataStart + length);
  size_t i = SkipSpace(0);
  size_t end = WordEnd(i);
  if (!WordIs(i, end, "endstream")) return -1;
  i = SkipSpace(end);
  end = WordEnd(i);
  return WordIs(i, end, "endobj") ? start_ + static_cast<int64_t>(end) : -1;
}
