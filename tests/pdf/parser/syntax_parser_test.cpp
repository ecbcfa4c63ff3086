/*
 * Checks the PDF syntax parser on short in-memory texts, from single words up to whole objects,
 * streams with wrong lengths, decryption and keyword searches. Most tests are tables of inputs and
 * expected results, run through a fresh Lexer per row so that no position or cached state leaks
 * from one row to the next. Lexer owns the text, the file over it and the parser. FlipCrypto
 * stands in as a cipher whose effect can be worked out by hand, and HeaderSource serves indirect
 * objects from the same lexer that is in the middle of reading another one. Many rows also check
 * the position after a read, since callers continue from there.
 */
#include "pdf/parser/syntax_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "base/grow_buf.h"
#include "base/memory_read.h"
#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/object_source.h"
#include "pdf/objects/object_table.h"
#include "pdf/objects/scalar_objects.h"
#include "pdf/objects/stream_object.h"
#include "pdf/parser/crypto_handler.h"
#include "pdf/parser/syntax_encoding.h"

namespace {

// A lexer over a copy of `text`, attached at `headerOffset`.
class Lexer {
 public:
  // The text is copied into bytes_ first and the file is made over that copy, so a Lexer may be
  // built from a temporary string. Positions reported by the parser count from headerOffset, not
  // from the start of the text.
  explicit Lexer(std::string_view text, uint32_t headerOffset = 0,
                 int64_t inMemoryLimit = kStreamInMemoryLimit)
      : bytes_(text) {
    file_ = NewMemoryRead(reinterpret_cast<const uint8_t*>(bytes_.data()), bytes_.size());
    EXPECT_TRUE(syntax_.Attach(file_.get(), headerOffset, inMemoryLimit));
  }
  CPDF_SyntaxParser* operator->() { return &syntax_; }
  CPDF_SyntaxParser& operator*() { return syntax_; }

  // Reads one object with the tolerant reader and takes ownership of the result. No object table
  // is passed, and the final true asks for decryption, which needs a crypto handler to be set. The
  // generation is fixed at 0.
  CPDF_Owned<CPDF_Obj> Read(CPDF_ParseContext* context = nullptr, uint32_t objnum = 0,
                            int level = 0) {
    return CPDF_Owned<CPDF_Obj>(syntax_.ReadObject(nullptr, objnum, 0, level, context, true));
  }
  // The same for the strict reader, which has no decryption switch.
  CPDF_Owned<CPDF_Obj> ReadStrict() {
    return CPDF_Owned<CPDF_Obj>(syntax_.ReadObjectStrict(nullptr, 0, 0, 0, nullptr));
  }

 private:
  // Declaration order matters: members are destroyed in reverse, so the parser goes before the
  // file it was attached to, and the file before the bytes it was made from.
  std::string bytes_;
  CQZ_StreamPtr<IQZ_FileRead> file_;
  CPDF_SyntaxParser syntax_;
};

std::string Str(CQZ_ByteView view) { return std::string(view.AsStringView()); }
// The length comes from the string and not from a terminator, so embedded zero bytes are kept. The
// view borrows from `text`.
CQZ_ByteView View(const std::string& text) { return CQZ_ByteView(std::string_view(text)); }

// Answers "" for no stream, for a stream left in the file and for empty data alike, so tests that
// must tell these apart assert on the stream first.
std::string StreamData(const CPDF_Obj* obj) {
  const CPDF_StreamObj* stream = AsStream(obj);
  if (!stream || !stream->InMemory() || stream->RawSize() == 0) return "";
  return std::string(reinterpret_cast<const char*>(stream->MemoryData()), stream->RawSize());
}

// Decrypts by flipping the low bit of every byte and records the numbers it was given.
class FlipCrypto final : public CPDF_CryptoHandler {
 public:
  bool Init(CPDF_DictObj*, CPDF_SecurityHandler*) override { return true; }
  uint64_t DecryptedSize(uint64_t size) const override { return size; }
  // Called once for a string or stream about to be decrypted, which makes `begins` a count of
  // decryptions. The numbers recorded are those of the latest call.
  std::unique_ptr<CPDF_CryptoContext> DecryptBegin(uint32_t objnum, uint32_t gen) override {
    lastObjnum = objnum;
    lastGen = gen;
    ++begins;
    return std::make_unique<CPDF_CryptoContext>();
  }
  bool DecryptChunk(CPDF_CryptoContext*, CQZ_ByteView data, CQZ_GrowBuf& out) override {
    // Flipping the low bit swaps neighbouring codes: 'a' (0x61) becomes '`' (0x60), 'b' (0x62)
    // becomes 'c' (0x63), and 'x' becomes 'y'. The size does not change, in line with
    // DecryptedSize.
    for (int i = 0; i < data.GetLength(); ++i) out.AppendByte(data[i] ^ 1);
    return true;
  }
  bool DecryptEnd(std::unique_ptr<CPDF_CryptoContext>, CQZ_GrowBuf&) override { return true; }
  uint64_t EncryptedSize(uint32_t, uint32_t, CQZ_ByteView data) const override {
    return data.GetLength();
  }
  // The tests here just decrypt, so encrypting reports failure.
  bool Encrypt(uint32_t, uint32_t, CQZ_ByteView, uint8_t*, uint64_t&) override { return false; }

  uint32_t lastObjnum = 0;
  uint32_t lastGen = 0;
  int begins = 0;
};

// Words are raw pieces of text: "/Name#20x" keeps its escape, comments vanish, and "<<" and ">>"
// are single words while the other delimiters stand alone. The number flag looks at the characters
// alone, so "+-." counts as a number but "1e3" does not.
TEST(SyntaxParserTest, WordsSplitAtClassBoundaries) {
  struct Case {
    std::string_view input;
    std::vector<std::pair<std::string, bool>> words;  // word, is-number
  };
  const std::string longWord(300, 'x');
  const Case cases[] = {
      {"12 0 R", {{"12", true}, {"0", true}, {"R", false}}},
      {"<<>>[]{}()", {{"<<", false}, {">>", false}, {"[", false}, {"]", false}, {"{", false},
                      {"}", false}, {"(", false}, {")", false}}},
      {"<a>b", {{"<", false}, {"a", false}, {">", false}, {"b", false}}},
      {"/Name#20x/B(", {{"/Name#20x", false}, {"/B", false}, {"(", false}}},
      {"/", {{"/", false}}},
      {"% comment\r42%x\n-1.5", {{"42", true}, {"-1.5", true}}},
      {"1e3 +-. 4a", {{"1e3", false}, {"+-.", true}, {"4a", false}}},
      // 0x80 and 0xFF separate tokens like a space.
      {"1\x80" "2\xFF" "3", {{"1", true}, {"2", true}, {"3", true}}},
      {"", {}},
  };
  for (const Case& c : cases) {
    Lexer lexer(c.input);
    std::vector<std::pair<std::string, bool>> words;
    for (;;) {
      bool isNumber = false;
      const std::string word = Str(lexer->NextWord(&isNumber));
      // An empty word marks the end of the input.
      if (word.empty()) break;
      words.emplace_back(word, isNumber);
    }
    EXPECT_EQ(words, c.words) << c.input;
  }

  // A word longer than the limit is cut, and its remaining characters are consumed with it, so the
  // following read starts at "next" and not in the middle of the x's.
  Lexer lexer(longWord + " next");
  EXPECT_EQ(lexer->NextWord().GetLength(), kMaxWordLength);
  EXPECT_EQ(Str(lexer->NextWord()), "next");
}

// Digits are accumulated modulo the width of the result and reading stops at the first character
// that is not a digit. 4294967297 is 2^32 + 1, so it wraps to 1 in 32 bits and stays whole in 64;
// 18446744073709551617 is 2^64 + 1 and wraps to 1 in both.
TEST(SyntaxParserTest, DecimalIntegerRule) {
  struct Case {
    std::string_view input;
    int32_t value;
    int64_t value64;
  };
  const Case cases[] = {
      {"123", 123, 123},
      {"-45", -45, -45},
      {"+45", 0, 0},  // a leading "+" is not accepted
      {"12.9", 12, 12},
      {"abc", 0, 0},
      {"4294967297", 1, 4294967297},  // 32-bit wrap-around
      {"18446744073709551617", 1, 1},
  };
  for (const Case& c : cases) {
    // Reading consumes the word, so each width gets a lexer of its own.
    EXPECT_EQ(Lexer(c.input)->NextNumber(), c.value) << c.input;
    EXPECT_EQ(Lexer(c.input)->NextNumber64(), c.value64) << c.input;
  }
}

// A number may be the start of "num gen R", so the reader has to look two words ahead. If these do
// not complete a reference, it must go back to just behind the first number, or the following
// words would be lost: "1 2 3" gives 1 and leaves the position at 1.
TEST(SyntaxParserTest, ReferencesAndNumbers) {
  struct Case {
    std::string_view input;
    uint8_t kind;
    int64_t value;    // number value or reference number
    // Compared for references alone; rows with numbers carry a 0 that is not checked.
    uint32_t gen;     // reference generation
    int64_t position;  // after the read
  };
  const Case cases[] = {
      {"12 0 R", kPdfRef, 12, 0, 6},
      {"12 3 R ", kPdfRef, 12, 3, 6},
      {"12 0 obj", kPdfNumber, 12, 0, 2},  // position before the 0
      {"1 2 3", kPdfNumber, 1, 0, 1},
      {"1 2", kPdfNumber, 1, 0, 1},
      {"1 /R", kPdfNumber, 1, 0, 1},
      {"-7", kPdfNumber, -7, 0, 2},
  };
  for (const Case& c : cases) {
    Lexer lexer(c.input);
    CPDF_Owned<CPDF_Obj> obj = lexer.Read();
    ASSERT_EQ(KindOf(obj.get()), c.kind) << c.input;
    if (const CPDF_RefObj* ref = AsRef(obj.get())) {
      EXPECT_EQ(ref->RefNum(), c.value) << c.input;
      EXPECT_EQ(ref->RefGen(), c.gen) << c.input;
    } else {
      EXPECT_EQ(ToInt64(obj.get()), c.value) << c.input;
    }
    EXPECT_EQ(lexer->Position(), c.position) << c.input;
  }
  // A decimal point makes the number real, even without a digit before it.
  CPDF_Owned<CPDF_Obj> real = Lexer("-.5").Read();
  ASSERT_TRUE(AsNumber(real.get()));
  EXPECT_FALSE(AsNumber(real.get())->IsInteger());
  EXPECT_FLOAT_EQ(ToReal(real.get()), -0.5f);
}

TEST(SyntaxParserTest, ScalarsAndNames) {
  struct Case {
    std::string_view input;
    uint8_t kind;
    std::string text;
  };
  // A "#" escape needs two more bytes after it to be decoded. In "/A#20" they are there and give a
  // space; in "/A#2" there is just one, so the text stays. "/#4G" reads as 0x40, which is "@".
  const Case cases[] = {
      {"true", kPdfBool, "true"},
      {"false", kPdfBool, "false"},
      {"null", kPdfNull, ""},
      {"/A#20B", kPdfName, "A B"},
      {"/A#2", kPdfName, "A#2"},  // "#" among the last two bytes stays
      {"/A#20", kPdfName, "A "},
      {"/#4G", kPdfName, "@"},    // a digit that is not hex counts as 0
      {"/#41#42", kPdfName, "AB"},
      {"/", kPdfName, ""},
  };
  for (const Case& c : cases) {
    CPDF_Owned<CPDF_Obj> obj = Lexer(c.input).Read();
    ASSERT_EQ(KindOf(obj.get()), c.kind) << c.input;
    EXPECT_EQ(Str(ToText(obj.get())), c.text) << c.input;
  }
  // Words that are no object answer none; ">>" is put back for an enclosing dictionary.
  for (std::string_view input : {"]", "R", "endobj", ")", ""}) {
    EXPECT_FALSE(Lexer(input).Read()) << input;
  }
  // The two spaces are skipped but the ">>" is not consumed, which leaves the position at 2. A
  // dictionary whose last key lacks a value relies on this to find its own end.
  Lexer closing("  >>");
  EXPECT_FALSE(closing.Read());
  EXPECT_EQ(closing->Position(), 2);
}

// Starts behind the opening parenthesis, as ReadLiteralString expects, and checks both the decoded
// bytes and where reading stops.
TEST(SyntaxParserTest, LiteralStrings) {
  struct Case {
    std::string_view input;  // after the "("
    std::string bytes;
    int64_t position;  // -1: the end of the input
  };
  // A backslash before a line end removes both, with CR LF counting as one line end. Octal escapes
  // take three digits at most, so "\0053" is the byte 5 followed by "3"; "\777" is 511, which
  // leaves 255. Balanced inner parentheses belong to the string, and a backslash before an unknown
  // letter is dropped.
  const Case cases[] = {
      {"a\\\r\nb)", "ab", -1},
      {"a\\\nb)", "ab", -1},
      {"a\\\rb)", "ab", -1},
      {"\\101)", "A", -1},
      {std::string_view("\\0053)"), std::string("\x05" "3"), -1},
      {"\\7)", "\x07", -1},
      {"\\777)", "\xFF", -1},  // modulo 256
      {"\\12", "\n", -1},      // end of file inside an octal value keeps it
      {"a(b)c)", "a(b)c", -1},
      {"a)b)", "a", 2},
      {"\\b\\f\\n\\r\\t)", "\b\f\n\r\t", -1},
      {"\\q\\(\\)\\\\)", "q()\\", -1},
      {"a\r\nb)", "a\r\nb", -1},
      {"(abc", "(abc", -1},  // end of file ends the string
      {")", "", -1},
  };
  for (const Case& c : cases) {
    Lexer lexer(c.input);
    EXPECT_EQ(Str(lexer->ReadLiteralString()), c.bytes) << c.input;
    // -1 stands for the input's size; "a)b)" has to stop at 2, right behind the first closing
    // parenthesis.
    EXPECT_EQ(lexer->Position(), c.position < 0 ? static_cast<int64_t>(c.input.size())
                                                : c.position)
        << c.input;
  }
}

// Digits are paired across spaces and junk, so "41 4 2>" is 0x41 0x42 and "4x1 zz>" is 0x41. A
// missing ">" is tolerated, and the end of the file ends the string.
TEST(SyntaxParserTest, HexStrings) {
  struct Case {
    std::string_view input;  // after the "<"
    std::string bytes;
  };
  const Case cases[] = {
      {"41 4 2>", "AB"},
      {"ABC>", "\xAB\xC0"},  // an odd final digit is completed with 0
      {"4x1 zz>", "A"},        // junk is ignored
      {"6a6B>", "jk"},
      {">", ""},
      {"41", "A"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Str(Lexer(c.input)->ReadHexString()), c.bytes) << c.input;
  }
  // Read through ReadObject, both notations give the same kind of object; the hex flag remembers
  // which one the file used.
  CPDF_Owned<CPDF_Obj> hex = Lexer("<41>").Read();
  ASSERT_TRUE(AsString(hex.get()));
  EXPECT_TRUE(AsString(hex.get())->IsHex());
  CPDF_Owned<CPDF_Obj> literal = Lexer("(A)").Read();
  ASSERT_TRUE(AsString(literal.get()));
  EXPECT_FALSE(AsString(literal.get())->IsHex());
}

// Damaged dictionaries keep as many entries as can be read. The rows compare the entries in stored
// order, so they also show that a repeated key leaves one entry.
TEST(SyntaxParserTest, DictionaryTolerance) {
  struct Case {
    std::string_view input;
    std::string keys;  // "key=value" pairs in entry order
  };
  const Case cases[] = {
      {"<< /A 1 junk /B 2 >>", "A=1 B=2"},   // a word that is not a key is skipped
      {"<< /A ] /B 2 >>", "B=2"},            // a key without value is dropped
      {"<< /A >>", ""},
      {"<< / 5 >>", "=5"},                   // a bare "/" is the empty key
      {"<< /A 1 /A 2 >>", "A=2"},
      {"<< /A#42 (x) >>", "AB=x"},
      {"<< /A 1 endobj", "A=1"},
  };
  for (const Case& c : cases) {
    CPDF_Owned<CPDF_Obj> obj = Lexer(c.input).Read();
    const CPDF_DictObj* dict = AsDict(obj.get());
    ASSERT_TRUE(dict) << c.input;
    std::string keys;
    // NextEntry moves `pos` on by itself and makes it negative after the last entry, hence the
    // loop without a step.
    for (int pos = dict->FirstEntry(); pos >= 0;) {
      CQZ_ByteStr key;
      const CPDF_Obj* value = dict->NextEntry(pos, &key);
      if (!keys.empty()) keys += ' ';
      keys += Str(key) + "=" + Str(ToText(value));
    }
    EXPECT_EQ(keys, c.keys) << c.input;
  }
  // A dictionary without ">>" ends at "endobj", and that word must remain unread so that the
  // caller still sees the end of the object.
  Lexer atEndobj("<< /A 1 endobj");
  EXPECT_TRUE(atEndobj.Read());
  EXPECT_EQ(Str(atEndobj->NextWord()), "endobj");
  EXPECT_FALSE(Lexer("<< /A 1 /B").Read());  // end of file discards the dictionary
}

// The tolerant reader fills an array under the key Rect with zeros up to four elements. Longer
// arrays are not cut. The key is compared after decoding, so "Re#63t" counts as Rect (0x63 is
// "c").
TEST(SyntaxParserTest, RectPadding) {
  struct Case {
    std::string_view input;
    std::vector<int> values;
  };
  const Case cases[] = {
      {"<< /Rect [1 2] >>", {1, 2, 0, 0}},
      {"<< /Rect [] >>", {0, 0, 0, 0}},
      {"<< /Rect [1 2 3 4 5] >>", {1, 2, 3, 4, 5}},
      {"<< /Re#63t [7] >>", {7, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    CPDF_Owned<CPDF_Obj> obj = Lexer(c.input).Read();
    const CPDF_ArrayObj* rect = AsArray(Find(AsDict(obj.get()), "Rect"));
    ASSERT_TRUE(rect) << c.input;
    std::vector<int> values;
    for (int i = 0; i < Count(rect); ++i) values.push_back(IntAt(rect, i));
    EXPECT_EQ(values, c.values) << c.input;
  }
  // The strict reader does not pad.
  CPDF_Owned<CPDF_Obj> strict = Lexer("<< /Rect [1 2] >>").ReadStrict();
  // Two elements stay two here.
  EXPECT_EQ(Count(AsArray(Find(AsDict(strict.get()), "Rect"))), 2);
}

TEST(SyntaxParserTest, RepeatedKeysReplaceOnlyAmongTheFirst31) {
  // Builds a dictionary with /A first, then `fillers` distinct keys, then `tail`. With 29 fillers
  // a key in the tail is number 31; with 30 it is number 32.
  auto withFillers = [](int fillers, std::string_view tail) {
    std::string text = "<< /A 1";
    for (int i = 0; i < fillers; ++i) text += " /K" + std::to_string(i) + " 0";
    return text + std::string(tail) + " >>";
  };
  // /A repeated as the 31st key replaces the first value.
  CPDF_Owned<CPDF_Obj> early = Lexer(withFillers(29, " /A 2")).Read();
  EXPECT_EQ(IntAt(AsDict(early.get()), "A"), 2);
  // /A and 29 fillers: the repeat overwrote a value and added no entry.
  EXPECT_EQ(AsDict(early.get())->EntryCount(), 30);
  // /A repeated as the 32nd key adds an entry; lookups find the first.
  CPDF_Owned<CPDF_Obj> late = Lexer(withFillers(30, " /A 2")).Read();
  EXPECT_EQ(IntAt(AsDict(late.get()), "A"), 1);
  // /A, 30 fillers and the second /A, which is stored but hidden behind the first.
  EXPECT_EQ(AsDict(late.get())->EntryCount(), 32);
  // The strict reader adds every key.
  CPDF_Owned<CPDF_Obj> strict = Lexer("<< /A 1 /A 2 >>").ReadStrict();
  EXPECT_EQ(IntAt(AsDict(strict.get()), "A"), 1);
  EXPECT_EQ(AsDict(strict.get())->EntryCount(), 2);
}

// Guards the recursion limit from both sides: the deepest input that still comes out whole, and
// the shape of the result one level beyond it.
TEST(SyntaxParserTest, NestingLimit) {
  auto nested = [](int depth) {
    return std::string(depth, '[') + "1" + std::string(depth, ']');
  };
  // Follows the first elements down to the last array, counting the arrays passed, and returns
  // null if `obj` is not an array at all. The count includes the outermost array.
  auto innermost = [](const CPDF_Obj* obj, int* depth) {
    *depth = 0;
    while (const CPDF_ArrayObj* array = AsArray(obj)) {
      ++*depth;
      if (Count(array) == 0 || !AsArray(At(array, 0))) return array;
      obj = At(array, 0);
    }
    return static_cast<const CPDF_ArrayObj*>(nullptr);
  };
  // 64 arrays (levels 0..63) with a number at level 64 are read whole.
  CPDF_Owned<CPDF_Obj> fits = Lexer(nested(64)).Read();
  int depth = 0;
  const CPDF_ArrayObj* inner = innermost(fits.get(), &depth);
  EXPECT_EQ(depth, 64);
  ASSERT_EQ(Count(inner), 1);
  EXPECT_EQ(IntAt(inner, 0), 1);

  // One more: the read at level 65 answers none without consuming, so the array at level 64
  // ends empty and the one around it goes on with the following words.
  Lexer deep(nested(65));
  CPDF_Owned<CPDF_Obj> tooDeep = deep.Read();
  inner = innermost(tooDeep.get(), &depth);
  EXPECT_EQ(depth, 65);
  EXPECT_EQ(Count(inner), 0);
  // The refused "1" was not consumed, so the array around the empty one, at level 63, reads it as
  // its second element.
  const CPDF_ArrayObj* parent = AsArray(inner->Container());
  ASSERT_EQ(Count(parent), 2);
  EXPECT_EQ(IntAt(parent, 1), 1);
  // The innermost array ended without using a "]", so 65 closing brackets meet 64 arrays that take
  // one, and one is left over.
  EXPECT_EQ(Str(deep->NextWord()), "]");

  // Enters at the forbidden level directly: nothing is returned and nothing is consumed, which the
  // case above depends on.
  Lexer level65("1");
  EXPECT_FALSE(level65.Read(nullptr, 0, 65));
  EXPECT_EQ(level65->Position(), 0);

  // Far deeper input is flattened by the limit rather than recursed into.
  EXPECT_TRUE(Lexer(nested(20000)).Read());
  // Arrays cut off by the end of the file are kept, unlike dictionaries, which are discarded in
  // the last check of this test.
  EXPECT_TRUE(Lexer(std::string(20000, '[')).Read());
  std::string dicts;
  for (int i = 0; i < 20000; ++i) dicts += "<</A ";
  EXPECT_FALSE(Lexer(dicts).Read());
}

// With the kind-only flag the reader reports what comes next in context.kind and returns no
// object. The lookahead for references still applies, so "1 0 obj" is a number, and a dictionary
// before "stream" is reported as a dictionary.
TEST(SyntaxParserTest, KindOnlyBuildsNothing) {
  struct Case {
    std::string_view input;
    uint8_t kind;
  };
  const Case cases[] = {
      {"1 0 R", kPdfRef}, {"1 0 obj", kPdfNumber}, {"true", kPdfBool}, {"null", kPdfNull},
      {"(x)", kPdfString}, {"<41>", kPdfString}, {"[1]", kPdfArray}, {"/N", kPdfName},
      {"<< >> stream", kPdfDict}, {"endobj", kPdfNoKind},
  };
  for (const Case& c : cases) {
    // A fresh context per row, so a kind left from the row before cannot hide a failure.
    CPDF_ParseContext context;
    context.flags = CPDF_ParseContext::kKindOnly;
    EXPECT_FALSE(Lexer(c.input).Read(&context)) << c.input;
    EXPECT_EQ(context.kind, c.kind) << c.input;
  }
}

// Length is trusted when the end keyword follows the data it describes. Otherwise the reader
// searches for the end and, where it finds "endstream", or an "endobj" that comes before it,
// stores the corrected length in the dictionary.
TEST(SyntaxParserTest, StreamLengths) {
  struct Case {
    std::string_view name;
    std::string_view input;  // starts with the dictionary
    std::string data;        // "-" = the stream fails
    int64_t lengthEntry;     // the `Length` entry afterwards
  };
  // Repaired data keep the line end before the keyword: "Hello\n" is 6 bytes where a right Length
  // gives 5. In "endobj first" the stream must stop at its own "endobj" and not run on to the
  // "endstream" of object 2. With no "endstream" at all, the data follow the smaller of Length and
  // the distance to "endobj", and the entry keeps its old value: 50 gives "Hello\n", 2 gives "He".
  const Case cases[] = {
      {"exact", "<</Length 5>>stream\r\nHello\r\nendstream", "Hello", 5},
      {"lf after keyword", "<</Length 5>>stream\nHello\nendstream", "Hello", 5},
      {"too long", "<</Length 50>>stream\nHello\nendstream\nendobj", "Hello\n", 6},
      {"too short", "<</Length 2>>stream\nHello\nendstream\nendobj", "Hello\n", 6},
      {"negative", "<</Length -3>>stream\nHello\nendstream\n", "Hello\n", 6},
      {"huge", "<</Length 4611686018427387904>>stream\nHi\nendstream\n", "Hi\n", 3},
      {"missing", "<<>>stream\nHi\nendstream\n", "Hi\n", 3},
      {"endstream glued", "<</Length 0>>stream\nabendstreamX endstream\n",
       "abendstreamX ", 13},
      {"endobj first", "<</Length 0>>stream\nabc\nendobj\n2 0 obj<</Length 0>>stream\nendstream\n",
       "abc\n", 4},
      {"no endstream", "<</Length 50>>stream\nHello\nendobj\n", "Hello\n", 50},
      {"no endstream, short", "<</Length 2>>stream\nHello\nendobj\n", "He", 2},
      {"no end keyword", "<</Length 50>>stream\nHello", "-", 0},
      {"keyword at end of file", "<</Length 50>>stream\nHello\nendstream", "-", 0},
  };
  for (const Case& c : cases) {
    CPDF_Owned<CPDF_Obj> obj = Lexer(c.input).Read();
    if (c.data == "-") {
      // When the stream fails there is no dictionary either, so the row's lengthEntry is not
      // looked at.
      EXPECT_FALSE(obj) << c.name;
      continue;
    }
    ASSERT_TRUE(AsStream(obj.get())) << c.name;
    EXPECT_EQ(StreamData(obj.get()), c.data) << c.name;
    EXPECT_EQ(Int64At(AsStream(obj.get())->Dict(), "Length"), c.lengthEntry) << c.name;
  }

  // Length 0 with the end keyword at offset 100: length 100; 98 when the stream is decrypted
  // and its data end with CR LF.
  const std::string body = std::string(98, 'x') + "\r\nendstream\nendobj";
  CPDF_Owned<CPDF_Obj> plain = Lexer("<</Length 0>>stream\n" + body).Read();
  EXPECT_EQ(AsStream(plain.get())->RawSize(), 100u);
  EXPECT_EQ(Int64At(AsStream(plain.get())->Dict(), "Length"), 100);
  FlipCrypto crypto;
  Lexer encrypted("<</Length 0>>stream\n" + body);
  encrypted->SetCryptoHandler(&crypto);
  CPDF_Owned<CPDF_Obj> decrypted = encrypted.Read(nullptr, 4);
  // The CR LF is taken off before decryption. If it were decrypted too, the size would be 100 and
  // the data would end in two stray bytes.
  EXPECT_EQ(AsStream(decrypted.get())->RawSize(), 98u);
  EXPECT_EQ(Int64At(AsStream(decrypted.get())->Dict(), "Length"), 98);
  EXPECT_EQ(StreamData(decrypted.get()), std::string(98, 'y'));  // 'x' ^ 1
}

TEST(SyntaxParserTest, StreamPositionsAndStorage) {
  const std::string text = "<</Length 3>>stream\r\nabc\nendstream\nendobj";
  Lexer lexer(text);
  CPDF_ParseContext context;
  CPDF_Owned<CPDF_Obj> obj = lexer.Read(&context);
  ASSERT_TRUE(AsStream(obj.get()));
  // "<</Length 3>>" is 13 bytes, "stream" and CR LF take 8 more, so the data run from 21 to 24.
  // The end is exclusive.
  EXPECT_EQ(context.objectStart, 0);
  EXPECT_EQ(context.dictEnd, 13);
  EXPECT_EQ(context.dataStart, 21);
  EXPECT_EQ(context.dataEnd, 24);
  // "endstream" is consumed, "endobj" is left for the caller.
  EXPECT_EQ(Str(lexer->NextWord()), "endobj");

  // With the dictionary-only flag the reader stops before the "stream" keyword and leaves it to
  // the caller.
  CPDF_ParseContext dictOnly;
  dictOnly.flags = CPDF_ParseContext::kDictOnly;
  Lexer dictLexer(text);
  EXPECT_TRUE(AsDict(dictLexer.Read(&dictOnly).get()));
  EXPECT_EQ(Str(dictLexer->NextWord()), "stream");

  // A stream above the in-memory limit stays in the file; positions are header-relative.
  Lexer fileBacked("JUNK" + text, 4, 2);
  CPDF_Owned<CPDF_Obj> big = fileBacked.Read();
  const CPDF_StreamObj* stream = AsStream(big.get());
  ASSERT_TRUE(stream);
  EXPECT_FALSE(stream->InMemory());
  // FileOffset counts from the start of the file, so the 4 bytes before the header are added to
  // the relative data start of 21.
  EXPECT_EQ(stream->FileOffset(), 4u + 21u);
  EXPECT_EQ(stream->RawSize(), 3u);
  uint8_t bytes[3] = {};
  ASSERT_TRUE(stream->ReadRaw(0, bytes, 3));
  EXPECT_EQ(std::string(bytes, bytes + 3), "abc");
}

// Objects of a small file, found by their "n g obj" headers and parsed with the lexer the
// way the reader does: under the lexer's lock, with the position saved and restored.
class HeaderSource final : public IPDF_ObjectSource {
 public:
  // Finds " obj", goes back to the start of that line and reads the object number there, so a
  // header must open its line. "endobj" is not matched, as the space is part of the search text.
  // If a number occurs twice, emplace keeps the first offset.
  explicit HeaderSource(std::string_view text) : lexer_(text) {
    for (size_t at = text.find(" obj"); at != std::string_view::npos;
         at = text.find(" obj", at + 1)) {
      size_t start = text.rfind('\n', at);
      start = start == std::string_view::npos ? 0 : start + 1;
      const uint32_t objnum = static_cast<uint32_t>(std::stoul(std::string(text.substr(start))));
      offsets_.emplace(objnum, static_cast<int64_t>(start));
    }
  }
  CPDF_SyntaxParser& Syntax() { return *lexer_; }

  uint32_t RootNumber() override { return 0; }
  uint32_t InfoNumber() override { return 0; }
  CPDF_Obj* ParseObject(CPDF_ObjTable* table, uint32_t objnum,
                        CPDF_ParseContext* context) override {
    // Counts requests, including those for numbers that are not in the text, so that a test can
    // bound the work.
    ++parses;
    const auto it = offsets_.find(objnum);
    if (it == offsets_.end()) return nullptr;
    CPDF_SyntaxParser& syntax = *lexer_;
    std::lock_guard lock(syntax.Lock());
    // This call can come from inside another read that needs an indirect Length, on the same
    // lexer. The outer read continues from its own position, so it is saved here and put back
    // below on success and failure alike.
    const int64_t resume = syntax.Position();
    syntax.SetPosition(it->second);
    // Skips the object number, which is already known; the generation and "obj" follow.
    syntax.NextWord();
    const uint32_t gen = static_cast<uint32_t>(syntax.NextNumber());
    CPDF_Obj* obj = nullptr;
    if (syntax.NextWord() == CQZ_ByteView("obj"))
      obj = syntax.ReadObject(table, objnum, gen, 0, context, true);
    syntax.SetPosition(resume);
    return obj;
  }
  // The map is ordered by number, so its last key is the highest.
  uint32_t LastObjNum() override { return offsets_.empty() ? 0 : offsets_.rbegin()->first; }
  CPDF_ArrayObj* IDArray() override { return nullptr; }
  CPDF_DictObj* EncryptionDict() override { return nullptr; }
  uint32_t Permissions(bool) override { return 0xFFFFFFFF; }
  bool OwnerAccess() override { return true; }
  bool IsFormObject(uint32_t, bool& isForm) override {
    isForm = false;
    return true;
  }
  void MarkFree(uint32_t) override {}
  void RebindStream(CPDF_StreamObj*) override {}

  // Number of ParseObject calls so far.
  int parses = 0;

 private:
  Lexer lexer_;
  std::map<uint32_t, int64_t> offsets_;
};

// To read a stream the parser may need another object for its Length, and that object may be a
// stream with the same need. The test shows that loops and long chains end, and that a Length
// which cannot be resolved falls back to searching for the end keyword.
TEST(SyntaxParserTest, IndirectLengthEndsWithoutRecursing) {
  struct Case {
    std::string_view name;
    std::string text;
    std::string data;  // of object 1
  };
  // Object i takes its Length from object i + 1, and the last one names object 201, which does not
  // exist.
  std::string chain;
  for (int i = 1; i <= 200; ++i) {
    chain += std::to_string(i) + " 0 obj <</Length " + std::to_string(i + 1) +
             " 0 R>>stream\nabc\nendstream endobj\n";
  }
  // The same chain with every stream at the deepest level: nested reads start again at level
  // 0, so the stack holds kMaxParseNesting full-depth reads at most.
  std::string deepChain;
  for (int i = 1; i <= 40; ++i) {
    deepChain += std::to_string(i) + " 0 obj " + std::string(kMaxObjectNesting - 1, '[') +
                 "<</Length " + std::to_string(i + 1) + " 0 R>>stream\nabc\nendstream " +
                 std::string(kMaxObjectNesting - 1, ']') + " endobj\n";
  }
  // The expected data show which way was taken: "Hello" means that the Length of 5 was used, while
  // "Hello\n" means that the end was found by searching, which keeps the line end.
  const Case cases[] = {
      {"integer object",
       "1 0 obj <</Length 2 0 R>>stream\nHello\nendstream endobj\n2 0 obj 5 endobj\n",
       "Hello"},
      {"itself",
       "1 0 obj <</Length 1 0 R>>stream\nHello\nendstream endobj\n", "Hello\n"},
      {"through a reference object back to itself",
       "1 0 obj <</Length 2 0 R>>stream\nHello\nendstream endobj\n2 0 obj 1 0 R endobj\n",
       "Hello\n"},
      {"two streams naming each other",
       "1 0 obj <</Length 2 0 R>>stream\nHello\nendstream endobj\n"
       "2 0 obj <</Length 1 0 R>>stream\nWorld\nendstream endobj\n",
       "Hello\n"},
      {"a long chain of streams", chain, "abc\n"},
      {"a long chain of deeply nested streams", deepChain, "deep"},
      {"missing object",
       "1 0 obj <</Length 9 0 R>>stream\nHello\nendstream endobj\n", "Hello\n"},
  };
  for (const Case& c : cases) {
    // Declared before the table, which holds a pointer to it, so that it is destroyed after the
    // table.
    HeaderSource source(c.text);
    CPDF_ObjTable table(&source);
    const CPDF_StreamObj* stream = AsStream(table.ObjectAt(1));
    // "deep" is a marker, not data: object 1 is then a nest of arrays, and the stream is reached
    // by following the first elements.
    if (c.data == "deep") {
      const CPDF_Obj* obj = table.ObjectAt(1);
      while (const CPDF_ArrayObj* array = AsArray(obj)) obj = At(array, 0);
      stream = AsStream(obj);
    }
    ASSERT_TRUE(stream) << c.name;
    EXPECT_EQ(StreamData(stream), c.data == "deep" ? "abc\n" : c.data) << c.name;
    // Each object is parsed a bounded number of times, however the references loop.
    EXPECT_LE(source.parses, 2 * (kMaxParseNesting + 2)) << c.name;
    // The position of the outer read survives the nested ones.
    EXPECT_EQ(source.Syntax().Position(), 0) << c.name;
  }
}

// Strings and stream data go through the crypto handler with the object and generation number of
// the object they belong to. There are two exemptions: the object set by SetNoDecryptObjNum, shown
// for its stream data, and reads that pass false as the last argument.
TEST(SyntaxParserTest, DecryptionFollowsTheHandlerAndTheExemptions) {
  FlipCrypto crypto;
  Lexer lexer("[(ab) <6263>] <</Length 2>>stream\nxy\nendstream");
  lexer->SetCryptoHandler(&crypto);
  CPDF_Owned<CPDF_Obj> array(lexer->ReadObject(nullptr, 7, 2, 0, nullptr, true));
  // "ab" becomes "`c" and the hex string "bc" becomes "cb", so both notations are decrypted.
  EXPECT_EQ(Str(TextViewAt(AsArray(array.get()), 0)), "`c");
  EXPECT_EQ(Str(TextViewAt(AsArray(array.get()), 1)), "cb");
  EXPECT_EQ(crypto.lastObjnum, 7u);
  EXPECT_EQ(crypto.lastGen, 2u);
  // The no-decrypt object keeps its stream data as stored.
  lexer->SetNoDecryptObjNum(7);
  CPDF_Owned<CPDF_Obj> stream(lexer->ReadObject(nullptr, 7, 2, 0, nullptr, true));
  // Decrypted, "xy" would have come out as "yx".
  EXPECT_EQ(StreamData(stream.get()), "xy");

  Lexer noDecrypt("(ab)");
  noDecrypt->SetCryptoHandler(&crypto);
  CPDF_Owned<CPDF_Obj> raw(noDecrypt->ReadObject(nullptr, 7, 0, 0, nullptr, false));
  EXPECT_EQ(Str(TextView(raw.get())), "ab");
  // The strict reader always decrypts.
  Lexer strict("(ab)");
  strict->SetCryptoHandler(&crypto);
  EXPECT_EQ(Str(TextView(strict.ReadStrict().get())), "`c");
}

// The Contents of a signature dictionary stay as they are in the file, while its other strings are
// decrypted as usual. What makes it a signature can come after Contents or from outside, so it
// cannot be decided while the string is first read.
TEST(SyntaxParserTest, SignatureContentsStayUndecrypted) {
  FlipCrypto crypto;
  struct Case {
    std::string_view input;
    bool signature;
  };
  // Type decides when it is present, and FT counts only without it: an Annot with FT Sig is no
  // signature. Decrypted, the bytes 0x41 0x42 become "@C"; left alone they read "AB".
  const Case cases[] = {
      {"<< /Type /Sig /Contents <4142> /Name (ab) >>", true},
      {"<< /Type /DocTimeStamp /Contents <4142> /Name (ab) >>", true},
      {"<< /FT /Sig /Contents <4142> /Name (ab) >>", true},
      {"<< /Type /Annot /FT /Sig /Contents <4142> /Name (ab) >>", false},
      {"<< /Contents <4142> /Name (ab) >>", false},
  };
  for (const Case& c : cases) {
    Lexer lexer(c.input);
    lexer->SetCryptoHandler(&crypto);
    CPDF_Owned<CPDF_Obj> obj = lexer.Read(nullptr, 3);
    const CPDF_DictObj* dict = AsDict(obj.get());
    EXPECT_EQ(Str(TextViewAt(dict, "Contents")), c.signature ? "AB" : "@C") << c.input;
    EXPECT_EQ(Str(TextViewAt(dict, "Name")), "`c") << c.input;
  }

  // A value without Type and FT is a signature when the field that holds it says so.
  CPDF_Owned<CPDF_Obj> field = Lexer("<< /FT /Sig /V 5 0 R >>").Read();
  for (const auto& [subFilter, type] : {std::pair<std::string, std::string>{"/ETSI.RFC3161",
                                                                           "DocTimeStamp"},
                                        {"/adbe.pkcs7.detached", "Sig"}}) {
    Lexer lexer("<< /SubFilter " + subFilter + " /Contents <4142> >>");
    lexer->SetCryptoHandler(&crypto);
    CPDF_ParseContext context;
    // Tells the reader which dictionary led to the object about to be read.
    context.holdingDict = AsDict(field.get());
    CPDF_Owned<CPDF_Obj> value = lexer.Read(&context, 5);
    // The missing Type is filled in from SubFilter: the time stamp format gives DocTimeStamp, the
    // other one Sig.
    EXPECT_EQ(Str(TextAt(AsDict(value.get()), "Type")), type);
    EXPECT_EQ(Str(TextViewAt(AsDict(value.get()), "Contents")), "AB");
    // The same dictionary as another object is not the field's value.
    Lexer other("<< /Contents <4142> >>");
    other->SetCryptoHandler(&crypto);
    CPDF_Owned<CPDF_Obj> unrelated = other.Read(&context, 6);
    EXPECT_FALSE(HasKey(AsDict(unrelated.get()), "Type"));
  }
}

TEST(SyntaxParserTest, NestedSignatureValuesAreReadInLinearTime) {
  // Every level is a signature value whose Contents holds the next one; rereading Contents
  // at every level of every reread would take 2^64 passes.
  FlipCrypto crypto;
  std::string text;
  // Type comes before Contents here, so each level is known to be a signature as soon as its value
  // has been read.
  for (int i = 0; i < 64; ++i) text += "<< /Type /Sig /Contents ";
  text += "<41>";
  for (int i = 0; i < 64; ++i) text += " >>";
  Lexer lexer(text);
  lexer->SetCryptoHandler(&crypto);
  EXPECT_TRUE(AsDict(lexer.Read(nullptr, 1).get()));
  // Only the decrypting pass decrypts the innermost string; the rereads do not.
  EXPECT_EQ(crypto.begins, 1);
}

// The strict reader gives up where the tolerant one repairs. `text` is the element count for an
// array and the keys in entry order for a dictionary.
TEST(SyntaxParserTest, StrictReading) {
  struct Case {
    std::string_view input;
    std::string text;  // "-" = none
  };
  // A dictionary still ends at "endobj", but an array must close with "]". In "<< /A 1 << /B 2 >>
  // /C 3 >>" the inner pair is passed over, so B does not become a key.
  const Case cases[] = {
      {"[1 2]", "2"},
      {"[1 2 >>", "-"},   // only an array that ends with "]" is kept
      {"[1 2", "-"},
      {"[[1] 2]", "2"},
      {"<< /A 1 << /B 2 >> /C 3 >>", "A C"},  // keys only at depth 0
      {"<< /A 1 /B >> /C 3", "-"},            // a key without a readable value fails
      {"<< /A [1 >> /B 2 >>", "-"},
      {"<< /A 1 endobj", "A"},
  };
  for (const Case& c : cases) {
    CPDF_Owned<CPDF_Obj> obj = Lexer(c.input).ReadStrict();
    if (c.text == "-") {
      EXPECT_FALSE(obj) << c.input;
    } else if (const CPDF_ArrayObj* array = AsArray(obj.get())) {
      EXPECT_EQ(std::to_string(Count(array)), c.text) << c.input;
    } else {
      std::string keys;
      const CPDF_DictObj* dict = AsDict(obj.get());
      ASSERT_TRUE(dict) << c.input;
      for (int pos = dict->FirstEntry(); pos >= 0;) {
        CQZ_ByteStr key;
        dict->NextEntry(pos, &key);
        keys += (keys.empty() ? "" : " ") + Str(key);
      }
      EXPECT_EQ(keys, c.text) << c.input;
    }
  }
  // A failed key skips to the next line end.
  Lexer skip("<< /A >> x\n/Next");
  EXPECT_FALSE(skip.ReadStrict());
  EXPECT_EQ(Str(skip->NextWord()), "/Next");
}

// 2000 bytes behind a header offset of 7 leave positions 0 to 1992. The parser reads the file
// through a window, and the letters repeat with period 26, so a window loaded at a wrong offset
// shows up as a wrong letter.
TEST(SyntaxParserTest, WindowReadingAcrossRefills) {
  std::string text;
  for (int i = 0; i < 2000; ++i) text += static_cast<char>('a' + i % 26);
  Lexer lexer(text, 7);
  std::string read;
  uint8_t ch = 0;
  while (lexer->NextChar(ch)) read += static_cast<char>(ch);
  EXPECT_EQ(read, text.substr(7));
  EXPECT_EQ(lexer->Position(), 1993);
  // The positions jump backwards and forwards so that the window has to be loaded again from
  // different sides.
  for (int64_t pos : {1992, 1500, 3, 600, 0}) {
    ASSERT_TRUE(lexer->PeekBackAt(pos, ch));
    EXPECT_EQ(ch, text[pos + 7]) << pos;
    ASSERT_TRUE(lexer->PeekAt(pos, ch));
    EXPECT_EQ(ch, text[pos + 7]) << pos;
  }
  EXPECT_FALSE(lexer->PeekAt(1993, ch));
  // Position -1 does exist in the file, at byte 6, but lies before the header and must not be
  // readable.
  EXPECT_FALSE(lexer->PeekAt(-1, ch));
  // Adding the header offset to this value would overflow, so the range check must hold without
  // that sum.
  EXPECT_FALSE(lexer->PeekBackAt(INT64_MAX, ch));

  lexer->SetPosition(1000);
  uint8_t block[600] = {};
  ASSERT_TRUE(lexer->ReadBytes(block, sizeof(block)));
  EXPECT_EQ(std::string(block, block + sizeof(block)), text.substr(1007, 600));
  EXPECT_EQ(lexer->Position(), 1600);
  // 1993 - 1600 = 393 bytes are left. A read that cannot be filled fails as a whole and does not
  // move the position.
  EXPECT_FALSE(lexer->ReadBytes(block, 394));  // one byte more than is left
  EXPECT_EQ(lexer->Position(), 1600);
  // A negative position can be set; it is the read that fails.
  lexer->SetPosition(-5);
  EXPECT_FALSE(lexer->NextChar(ch));

  // A file of two bytes, much shorter than a window, read backwards from its last byte.
  Lexer tiny("ab");
  EXPECT_TRUE(tiny->PeekBackAt(1, ch));
  EXPECT_EQ(ch, 'b');
}

// SkipLine stops behind the next line end, taking CR LF as one, or at the end of the file.
// SkipSpace also passes over comments: in "  %c\r\n x" it skips the comment with its line end and
// the space after it, and stops at 7.
TEST(SyntaxParserTest, SkipLineAndSpace) {
  struct Case {
    std::string_view input;
    int64_t afterLine;
    int64_t afterSpace;
  };
  const Case cases[] = {
      {"ab\r\ncd", 4, 0},
      {"ab\ncd", 3, 0},
      {"ab\rcd", 3, 0},
      {"  %c\r\n x", 6, 7},
      {"   ", 3, 3},
  };
  for (const Case& c : cases) {
    Lexer line(c.input);
    line->SkipLine();
    EXPECT_EQ(line->Position(), c.afterLine) << c.input;
    Lexer space(c.input);
    space->SkipSpace();
    EXPECT_EQ(space->Position(), c.afterSpace) << c.input;
  }
}

// A hit leaves the position at the start of the word, and a miss leaves it where the search began,
// so callers can try another search from the same place.
TEST(SyntaxParserTest, SearchWord) {
  struct Case {
    std::string_view input;
    int64_t from;
    std::string_view tag;
    bool wholeWord;
    bool forward;
    int64_t limit;
    int64_t found;  // -1: not found (position unchanged)
  };
  // A limit of 0 means no limit. Forward, the word has to start within the limit: at offset 2 it
  // is missed with 2 and found with 3. Backward, the distance counts from the given position even
  // if that lies behind the end of the file: from 40, a limit of 25 reaches back to about 15,
  // which misses "%%EOF" at 12.
  const Case cases[] = {
      {"xx startxref 12", 0, "startxref", true, true, 0, 3},
      {"xstartxref startxref", 0, "startxref", true, true, 0, 11},
      {"xstartxref startxref", 0, "startxref", false, true, 0, 1},
      {"a startxrefs", 0, "startxref", true, true, 0, -1},
      {"a startxref", 0, "startxref", true, true, 2, -1},
      {"a startxref", 0, "startxref", true, true, 3, 2},
      {"startxref 9\n%%EOF\n", 17, "%%EOF", true, false, 1024, 12},
      {"startxref 9\n%%EOF\n", 17, "startxref", true, false, 1024, 0},
      {"startxref 9\n%%EOF\n", 17, "startxref", true, false, 10, -1},
      {"startxref 9\n%%EOF\n", 40, "%%EOF", true, false, 1024, 12},
      {"startxref 9\n%%EOF\n", 40, "%%EOF", true, false, 25, -1},
      {"1 0 obj<</Type/XRef>>", 0, "/XRef", true, true, 0, 14},  // delimiters bound words
      {"x/XRefs", 0, "/XRef", true, true, 0, -1},
  };
  for (const Case& c : cases) {
    Lexer lexer(c.input);
    lexer->SetPosition(c.from);
    EXPECT_EQ(lexer->SearchWord(c.tag, c.wholeWord, c.forward, c.limit), c.found >= 0)
        << c.input << " / " << c.tag;
    EXPECT_EQ(lexer->Position(), c.found >= 0 ? c.found : c.from) << c.input << " / " << c.tag;
  }

  Lexer words("a endobj b endstream");
  // The words are separated by zero bytes, so the length is given explicitly: 9 + 1 + 6 = 16. The
  // result is the index in this list of the word that comes first in the text, here "endobj" at 2,
  // and not the first word of the list.
  EXPECT_EQ(words->SearchWords(CQZ_ByteView("endstream\0endobj", 16), true, 0), 1);
  EXPECT_EQ(words->Position(), 2);
  words->SetPosition(3);
  EXPECT_EQ(words->SearchWords(CQZ_ByteView("endstream\0endobj", 16), true, 0), 0);
  EXPECT_EQ(words->Position(), 11);
  words->SetPosition(12);
  // From 12 the search starts inside "endstream", so nothing matches and the position stays.
  EXPECT_EQ(words->SearchWords(CQZ_ByteView("endstream\0endobj", 16), true, 0), -1);
  EXPECT_EQ(words->Position(), 12);
}

// FindTag returns the distance from the starting position to the tag. The limit has to cover the
// whole tag but not the white space behind it: "abc endstream" is 13 bytes, so 13 is enough and 12
// is not.
TEST(SyntaxParserTest, FindTag) {
  struct Case {
    std::string_view input;
    int64_t limit;
    int64_t offset;
  };
  const Case cases[] = {
      {"abc endstream\n", 0, 4},
      {"endstreamX endstream ", 0, 11},  // the tag must be followed by white space
      {"endstrendstream\r", 0, 6},       // found after a failed partial match
      {"abc endstream", 0, -1},          // no white space after it
      {"abc endstream\n", 12, -1},
      {"abc endstream\n", 13, 4},
  };
  for (const Case& c : cases) {
    Lexer lexer(c.input);
    EXPECT_EQ(lexer->FindTag("endstream", c.limit), c.offset) << c.input;
    if (c.offset >= 0) {
      // The position ends up behind the 9 bytes of the tag, before the white space.
      EXPECT_EQ(lexer->Position(), c.offset + 9) << c.input;
    }
  }
}

// Results of earlier end searches may be reused by one lexer, and the fresh lexer shows what the
// answer must be without any reuse.
TEST(SyntaxParserTest, RepairSearchesAreReusedAcrossStreams) {
  // Many broken streams, read in ascending and descending order, with and without an end
  // keyword far away, give the same answers as fresh lexers.
  std::string text;
  std::vector<int64_t> starts;
  for (int i = 0; i < 50; ++i) {
    starts.push_back(static_cast<int64_t>(text.size()));
    // The Length of 1000 is wrong for each stream. The text is about 1440 bytes long, so for the
    // first streams the claimed end falls inside the text and for the later ones behind it.
    text += "<</Length 1000>>stream\nabc" + std::to_string(i) + "\n";
  }
  const std::string withEnd = text + "endobj\n";
  for (const std::string& input : {text, withEnd}) {
    Lexer shared(input);
    std::vector<int64_t> order = starts;
    for (int pass = 0; pass < 2; ++pass) {
      for (int64_t start : order) {
        shared->SetPosition(start);
        CPDF_Owned<CPDF_Obj> reused = shared.Read();
        Lexer fresh(input);
        fresh->SetPosition(start);
        CPDF_Owned<CPDF_Obj> expected = fresh.Read();
        // Without "endobj" the streams cannot be read, so both results may be none; that has to
        // agree before the data are compared.
        ASSERT_EQ(!reused, !expected) << start;
        EXPECT_EQ(StreamData(reused.get()), StreamData(expected.get())) << start;
      }
      // The second pass goes from the last stream to the first, so a remembered result is met from
      // a position before the one that produced it.
      std::reverse(order.begin(), order.end());
    }
  }
}

// Names are checked in both directions, strings when writing alone.
TEST(SyntaxParserTest, NameAndStringEncodings) {
  struct NameCase {
    std::string bytes;
    std::string encoded;
  };
  // "#" itself is written as "#23", since a bare one would be taken for an escape when read back.
  // Bytes from 0x80, delimiters, spaces and zero are escaped as well; the sizes are given where a
  // zero byte or high bytes occur.
  const NameCase names[] = {
      {"Type", "Type"},
      {"A B", "A#20B"},
      {"a#b", "a#23b"},
      {std::string("\x80\xFF(/)", 5), "#80#FF#28#2F#29"},
      {std::string("\0", 1), "#00"},
      {"", ""},
  };
  for (const NameCase& c : names) {
    EXPECT_EQ(Str(EncodeName(View(c.bytes))), c.encoded) << c.encoded;
    EXPECT_EQ(Str(DecodeName(View(c.encoded))), c.bytes) << c.encoded;
  }
  struct StringCase {
    std::string bytes;
    bool hex;
    std::string encoded;
  };
  // Parentheses and backslashes get a backslash even where the parentheses are balanced. CR and LF
  // become letters escapes, while a tab is written as it is. In hex form the digits are upper
  // case.
  const StringCase strings[] = {
      {"a(b)c\\", false, "(a\\(b\\)c\\\\)"},
      {"\r\n\t", false, "(\\r\\n\t)"},
      {"", false, "()"},
      {"\xAB\x01", true, "<AB01>"},
      {"", true, "<>"},
  };
  for (const StringCase& c : strings) {
    EXPECT_EQ(Str(EncodeString(View(c.bytes), c.hex)), c.encoded) << c.encoded;
  }
}

}  // namespace
