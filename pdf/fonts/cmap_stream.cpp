// Reading an embedded CMap stream: the PostScript-like text is scanned for the codespace,
// CID and not-defined blocks, `usecmap` and `/WMode`; everything else is skipped.
#include <algorithm>

#include "pdf/fonts/cmap.h"
#include "pdf/fonts/font_limits.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/stream_object.h"
#include "pdf/parser/filters/stream_reader.h"

namespace {

enum class TokenKind { kEnd, kName, kHex, kNumber, kWord, kOther };

// The text is a view into the scanned bytes. A first byte alone makes a kNumber, so "12ab" and
// "-5" count as numbers and users check the digits themselves.
struct Token {
  TokenKind kind = TokenKind::kEnd;
  CQZ_ByteView text;  // name without '/', hex digits without brackets, word or number
};

bool IsSpace(uint8_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == 0; }
bool IsDelimiter(uint8_t c) {
  return c == '/' || c == '<' || c == '>' || c == '[' || c == ']' || c == '(' || c == ')' ||
         c == '{' || c == '}' || c == '%';
}

// Until the data ends, each call of Next moves at least one byte, which lets the loops over it
// finish. At the end it returns kEnd, however often it is called.
class Scanner {
 public:
  explicit Scanner(CQZ_ByteView data) : data_(data) {}

  Token Next() {
    SkipSpaceAndComments();
    Token token;
    if (pos_ >= data_.GetLength()) return token;
    const uint8_t c = data_[pos_];
    if (c == '/') {
      ++pos_;
      token.kind = TokenKind::kName;
      token.text = Word();
    } else if (c == '<' && pos_ + 1 < data_.GetLength() && data_[pos_ + 1] != '<') {
      const int start = ++pos_;
      while (pos_ < data_.GetLength() && data_[pos_] != '>') ++pos_;
      token.kind = TokenKind::kHex;
      token.text = data_.Mid(start, pos_ - start);
      if (pos_ < data_.GetLength()) ++pos_;
    } else if (c == '(') {
      SkipLiteralString();
      token.kind = TokenKind::kOther;
    } else if (IsDelimiter(c)) {
      ++pos_;
      token.kind = TokenKind::kOther;
    } else {
      token.text = Word();
      // Front needs a non-empty word. That holds because spaces were skipped and delimiters took
      // the branches above, so c belongs to the word.
      const uint8_t first = token.text.Front();
      token.kind = (first >= '0' && first <= '9') || first == '-' || first == '+' || first == '.'
                       ? TokenKind::kNumber
                       : TokenKind::kWord;
    }
    return token;
  }

 private:
  void SkipSpaceAndComments() {
    while (pos_ < data_.GetLength()) {
      if (IsSpace(data_[pos_])) {
        ++pos_;
      } else if (data_[pos_] == '%') {
        while (pos_ < data_.GetLength() && data_[pos_] != '\r' && data_[pos_] != '\n') ++pos_;
      } else {
        break;
      }
    }
  }
  CQZ_ByteView Word() {
    const int start = pos_;
    while (pos_ < data_.GetLength() && !IsSpace(data_[pos_]) && !IsDelimiter(data_[pos_])) ++pos_;
    return data_.Mid(start, pos_ - start);
  }
  // Starts on the opening '(', so the first pass makes depth 1; in (a(b)c) depth runs 1, 2, 1, 0.
  // Skipping the string whole keeps a word such as begincidrange inside it from acting as an
  // operator.
  void SkipLiteralString() {
    int depth = 0;
    while (pos_ < data_.GetLength()) {
      const uint8_t c = data_[pos_++];
      if (c == '\\') {
        // An escaped parenthesis must not change depth. A backslash as the last byte leaves pos_
        // one past the end, so bounds tests must use < or >=, not equality.
        ++pos_;
      } else if (c == '(') {
        ++depth;
      } else if (c == ')' && --depth == 0) {
        return;
      }
    }
  }

  CQZ_ByteView data_;
  int pos_ = 0;
};

int HexValue(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The bytes of a hex code (1 to 4 bytes; a trailing lone digit counts as d0); false when the
// text is no code.
bool HexCode(CQZ_ByteView hex, uint8_t* bytes, int32_t& count) {
  count = 0;
  // Holds the first digit of a pair, or -1 between pairs: <81 4> gives 0x81, then the left-over 4
  // gives 0x40. The caller's buffer needs room for kMaxCodeBytes and may be partly written on
  // failure.
  int high = -1;
  for (int i = 0; i < hex.GetLength(); ++i) {
    if (IsSpace(hex[i])) continue;
    const int value = HexValue(hex[i]);
    if (value < 0) return false;
    if (high < 0) {
      high = value;
      continue;
    }
    if (count == kMaxCodeBytes) return false;
    bytes[count++] = static_cast<uint8_t>(high * 16 + value);
    high = -1;
  }
  if (high >= 0) {
    if (count == kMaxCodeBytes) return false;
    bytes[count++] = static_cast<uint8_t>(high * 16);
  }
  return count > 0;
}

// Joins the bytes with the first one highest: <8140> gives 0x8140. The byte count is lost, so <20>
// and <0020> both give 32; codespace ranges need the length and call HexCode directly.
bool HexValue32(CQZ_ByteView hex, uint32_t& value) {
  uint8_t bytes[kMaxCodeBytes];
  int32_t count = 0;
  if (!HexCode(hex, bytes, count)) return false;
  value = 0;
  for (int32_t i = 0; i < count; ++i) value = (value << 8) | bytes[i];
  return true;
}

bool CidValue(const Token& token, uint16_t& cid) {
  if (token.kind != TokenKind::kNumber) return false;
  int64_t value = 0;
  for (int i = 0; i < token.text.GetLength(); ++i) {
    const uint8_t c = token.text[i];
    if (c < '0' || c > '9') return false;
    // Clamping after each digit keeps a long number from overflowing: 70000 becomes 65535, and
    // further digits leave it there.
    value = std::min<int64_t>(value * 10 + (c - '0'), kMaxCid);
  }
  cid = static_cast<uint16_t>(value);
  return true;
}

// Reads the triples or pairs of one CID block up to its end word.
void ReadCidBlock(Scanner& scanner, CPDF_CMap& cmap, bool pairs, bool notdef,
                  CQZ_ByteView endWord) {
  for (;;) {
    Token first = scanner.Next();
    if (first.kind == TokenKind::kEnd || (first.kind == TokenKind::kWord && first.text == endWord))
      return;
    if (first.kind != TokenKind::kHex) continue;
    CPDF_CMap::CidRange range{};
    if (!HexValue32(first.text, range.low)) continue;
    // A pair covers one code: <20> 1 gives low and high 0x20 with CID 1. A triple replaces high
    // below: <8140> <817E> 633 gives 0x8140 to 0x817E with CID 633.
    range.high = range.low;
    if (!pairs) {
      const Token second = scanner.Next();
      if (second.kind != TokenKind::kHex || !HexValue32(second.text, range.high)) continue;
    }
    const Token cid = scanner.Next();
    if (!CidValue(cid, range.cid)) continue;
    if (notdef) {
      cmap.AddNotdef(range);
    } else {
      cmap.AddCids(range);
    }
  }
}

void ReadCodespaceBlock(Scanner& scanner, CPDF_CMap& cmap) {
  for (;;) {
    const Token low = scanner.Next();
    if (low.kind == TokenKind::kEnd ||
        (low.kind == TokenKind::kWord && low.text == "endcodespacerange"))
      return;
    if (low.kind != TokenKind::kHex) continue;
    const Token high = scanner.Next();
    if (high.kind != TokenKind::kHex) continue;
    CPDF_CodespaceRange range{};
    int32_t lowCount = 0;
    int32_t highCount = 0;
    // One range describes codes of one length, so both ends need the same byte count: <00> <80> is
    // kept with bytes 1, while <00> <FFFF> is dropped.
    if (!HexCode(low.text, range.low, lowCount) || !HexCode(high.text, range.high, highCount) ||
        lowCount != highCount) {
      continue;
    }
    range.bytes = static_cast<uint8_t>(lowCount);
    cmap.AddCodespace(range);
  }
}

}  // namespace

bool CPDF_CMap::LoadStream(const CPDF_StreamObj* stream) {
  std::vector<const CPDF_StreamObj*> chain;
  const bool loaded = LoadStreamAt(stream, 0, chain);
  // Runs once after the whole chain rather than per stream, and also after a failure, since a used
  // CMap may have added entries before the stream building on it could not be read.
  Finish();
  return loaded && !codespaces_.empty();
}

bool CPDF_CMap::LoadStreamAt(const CPDF_StreamObj* stream, int32_t depth,
                             std::vector<const CPDF_StreamObj*>& chain) {
  // The chain holds the streams from the first one down to the current one, so a stream that uses
  // itself, directly or through others, stops here. The first stream has depth 0, so eight more
  // may follow below it.
  if (!stream || depth > kMaxUseCMapDepth ||
      std::find(chain.begin(), chain.end(), stream) != chain.end()) {
    return false;
  }
  chain.push_back(stream);
  const CPDF_DictObj* dict = stream->Dict();
  // The CMap a stream builds on comes first, so that its own entries come after.
  const CPDF_Obj* used = FindTarget(dict, "UseCMap");
  if (KindOf(used) == kPdfName) {
    LoadPredefined(TextView(used));
  } else if (const CPDF_StreamObj* parent = AsStream(used)) {
    // The result is ignored on purpose of the fallback: when the parent cannot be read, this
    // stream's own entries are still loaded.
    LoadStreamAt(parent, depth + 1, chain);
  }
  // Later settings win: this entry replaces a writing mode taken from the used CMap, and a /WMode
  // in the text below replaces this one.
  if (HasKey(dict, "WMode")) vertical_ = IntAt(dict, "WMode") == 1;

  CPDF_StreamReader reader;
  if (!reader.ReadAll(stream, false)) {
    chain.pop_back();
    return false;
  }
  Scanner scanner(CQZ_ByteView(reader.Data(), static_cast<int>(reader.Size())));
  // Operands precede their operator, as in /Name usecmap, so one token of history is kept. It also
  // pairs the name /WMode with its number.
  Token previous;
  for (Token token = scanner.Next(); token.kind != TokenKind::kEnd; token = scanner.Next()) {
    if (token.kind == TokenKind::kWord) {
      if (token.text == "begincodespacerange") {
        ReadCodespaceBlock(scanner, *this);
      } else if (token.text == "begincidrange") {
        ReadCidBlock(scanner, *this, false, false, "endcidrange");
      } else if (token.text == "begincidchar") {
        ReadCidBlock(scanner, *this, true, false, "endcidchar");
      } else if (token.text == "beginnotdefrange") {
        ReadCidBlock(scanner, *this, false, true, "endnotdefrange");
      } else if (token.text == "beginnotdefchar") {
        ReadCidBlock(scanner, *this, true, true, "endnotdefchar");
      } else if (token.text == "usecmap" && previous.kind == TokenKind::kName) {
        // A named CMap in the text is a predefined one; depth is not spent, as predefined
        // CMaps use nothing further.
        LoadPredefined(previous.text);
      }
    } else if (token.kind == TokenKind::kNumber && previous.kind == TokenKind::kName &&
               previous.text == "WMode") {
      vertical_ = token.text == "1";
    }
    previous = token;
  }
  chain.pop_back();
  return true;
}
