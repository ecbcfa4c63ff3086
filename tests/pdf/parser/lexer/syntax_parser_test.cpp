/*
 * Checks the syntax parser layer by layer: words and numbers first, then strings, names, arrays
 * and dictionaries, and last the window reads, searches and encoders underneath. Table rows are
 * turned into a Lexer, whose Read and ReadStrict build objects, while its arrow operator reaches
 * the parser itself for single words, positions and searches. Reading moves one shared position,
 * so many tests check where it stands afterwards as well as the result; that shows what was
 * consumed and what was put back. A new Lexer per row keeps the position of one case from leaking
 * into the next.
 */
#include "pdf/parser/lexer/syntax_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/scalar_objects.h"
#include "pdf/parser/lexer/syntax_encoding.h"
#include "pdf/syntax/syntax_escape.h"
#include "tests/pdf/parser/lexer/syntax_test_support.h"

namespace {

using syntax_test::Lexer;
using syntax_test::Str;
using syntax_test::View;

// A word ends where the character class changes, so "<a>b" gives four words without any white
// space. The is-number flag depends on the characters alone: "+-." has no digit and still counts
// as a number, while "1e3" does not because of its "e".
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
    // An empty word marks the end of the input and ends the loop, so the row with empty input must
    // give an empty list.
    std::vector<std::pair<std::string, bool>> words;
    for (;;) {
      bool isNumber = false;
      const std::string word = Str(lexer->NextWord(&isNumber));
      if (word.empty()) break;
      words.emplace_back(word, isNumber);
    }
    EXPECT_EQ(words, c.words) << c.input;
  }

  // A word over the bound is cut, but its remaining bytes are consumed. If they were left in
  // place, the second call would answer more "x" characters instead of "next".
  Lexer lexer(longWord + " next");
  EXPECT_EQ(lexer->NextWord().GetLength(), kMaxWordLength);
  EXPECT_EQ(Str(lexer->NextWord()), "next");
}

// Overflow wraps instead of saturating. 4294967297 is 2^32 + 1, so 32 bits keep 1 while 64 bits
// hold it whole; 18446744073709551617 is 2^64 + 1 and leaves 1 in both.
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
    // Each call consumes its word, so the two widths need a lexer of their own.
    EXPECT_EQ(Lexer(c.input)->NextNumber(), c.value) << c.input;
    EXPECT_EQ(Lexer(c.input)->NextNumber64(), c.value64) << c.input;
  }
}

// An integer may be the start of a reference, which takes two more words to decide. When the third
// word is not "R", the parser must go back to just after the first number: "1 2 3" yields 1 and
// stops at position 1, leaving 2 and 3 to be read as objects of their own.
TEST(SyntaxParserTest, ReferencesAndNumbers) {
  struct Case {
    std::string_view input;
    uint8_t kind;
    int64_t value;    // number value or reference number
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
    // The gen column is compared for references alone; in the number rows its 0 is a filler.
    if (const CPDF_RefObj* ref = AsRef(obj.get())) {
      EXPECT_EQ(ref->RefNum(), c.value) << c.input;
      EXPECT_EQ(ref->RefGen(), c.gen) << c.input;
    } else {
      EXPECT_EQ(ToInt64(obj.get()), c.value) << c.input;
    }
    // The position tells a lookahead that was undone from one that was not, which the value cannot
    // show: "12 0 obj" gives 12 either way.
    EXPECT_EQ(lexer->Position(), c.position) << c.input;
  }
  CPDF_Owned<CPDF_Obj> real = Lexer("-.5").Read();
  ASSERT_TRUE(AsNumber(real.get()));
  EXPECT_FALSE(AsNumber(real.get())->IsInteger());
  EXPECT_FLOAT_EQ(ToReal(real.get()), -0.5f);
}

// Name escapes are decoded on reading. In "/#4G" the "G" counts as 0, so the byte is 0x40, "@"; in
// "/A#2" too few bytes follow the "#", so it stays as a literal character.
TEST(SyntaxParserTest, ScalarsAndNames) {
  struct Case {
    std::string_view input;
    uint8_t kind;
    std::string text;
  };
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
  // Words that are no object answer none; ">>" and "endobj" are put back for an enclosing
  // dictionary.
  for (std::string_view input : {"]", "R", "endobj", ")", ""}) {
    EXPECT_FALSE(Lexer(input).Read()) << input;
  }
  // The position goes back to the start of the word, not to where the read began: the two spaces
  // stay skipped, hence 2 rather than 0.
  for (std::string_view input : {"  >>", "  endobj"}) {
    Lexer closing(input);
    EXPECT_FALSE(closing.Read()) << input;
    EXPECT_EQ(closing->Position(), 2) << input;
  }
}

// A name is bounded by its decoded bytes: written as it is or escaped, it reads back the same,
// cut at the same length, as a value and as a key; the rest of the word is consumed.
TEST(SyntaxParserTest, LongNamesKeepTheirDecodedBytes) {
  struct Case {
    const char* label;
    std::string name;
    int kept;
  };
  // 0xE9 is written "#E9" when escaped, so 190 such bytes take 570 in the file. A bound applied to
  // the written form would cut the escaped name long before the raw one.
  const std::string high(300, '\xE9');
  const Case cases[] = {
      {"fits only when counted decoded", high.substr(0, 190), 190},
      {"exactly the bound", high.substr(0, kMaxNameLength), kMaxNameLength},
      {"over the bound", high, kMaxNameLength},
      {"an escape is the last byte kept", std::string(kMaxNameLength - 1, 'a') + "\xE9xyz",
       kMaxNameLength},
  };
  for (const Case& c : cases) {
    const std::string expected = c.name.substr(0, c.kept);
    // Both spellings go through the same checks and must agree with the same expected prefix,
    // which is cut from the decoded bytes.
    for (const std::string& written : {c.name, Str(EncodeName(View(c.name)))}) {
      SCOPED_TRACE(std::string(c.label) + (written == c.name ? ", raw" : ", escaped"));
      Lexer value("/" + written + " next");
      CPDF_Owned<CPDF_Obj> name = value.Read();
      ASSERT_EQ(KindOf(name.get()), kPdfName);
      EXPECT_EQ(Str(ToText(name.get())), expected);
      // Reaching "next" proves that the part of the name beyond the bound was consumed and does
      // not come back as a separate word.
      EXPECT_EQ(Str(value->NextWord()), "next");
      Lexer key("<< /" + written + " 7 >>");
      CPDF_Owned<CPDF_Obj> dict = key.Read();
      ASSERT_TRUE(AsDict(dict.get()));
      // The lookup uses the cut, decoded name, so a key over the bound can be found by its kept
      // prefix and not by its full spelling.
      EXPECT_EQ(IntAt(AsDict(dict.get()), View(expected)), 7);
    }
  }

  // Escapes and a "#" among the last bytes of the word, at the bound.
  const std::string before(kMaxNameLength - 1, 'a');
  // With N for kMaxNameLength, the prefix fills N - 1 bytes. "#41" then decodes to the Nth byte
  // and the "b" after it is dropped; one more "a" before the escape uses up the space, so the "A"
  // is dropped instead. A "#" too close to the end of the word is an ordinary byte, so in the row
  // ending "#4" the "#" is kept as byte N and the "4" is cut.
  const std::pair<std::string, std::string> boundary[] = {
      {before + "#41b", before + "A"},
      {before + "a#41", before + "a"},
      {before + "#4G", before + "@"},
      {before.substr(1) + "#4", before.substr(1) + "#4"},
      {before + "#4", before + "#"},
      {before + "#", before + "#"},
  };
  for (const auto& [written, expected] : boundary) {
    Lexer lexer("/" + written + " next");
    CPDF_Owned<CPDF_Obj> name = lexer.Read();
    EXPECT_EQ(Str(ToText(name.get())), expected) << written;
    EXPECT_EQ(Str(lexer->NextWord()), "next") << written;
  }

  // The word itself stays bounded: three bytes per decoded byte at most.
  std::string escaped = "/";
  // The escaped word is 1 + 300 * 3 = 901 bytes long and is cut at the larger name bound. The raw
  // one, 301 bytes without any "#", falls under the ordinary word bound.
  for (int i = 0; i < 300; ++i) escaped += "#E9";
  EXPECT_EQ(Lexer(escaped)->NextWord().GetLength(), kMaxNameWordLength);
  EXPECT_EQ(Lexer("/" + high)->NextWord().GetLength(), kMaxWordLength);
}

// The string reader starts behind the opening parenthesis, so it begins at depth one: in "a(b)c)"
// the inner pair is kept as data and the last ")" ends the string. An octal escape takes three
// digits at most, so "\0053" is byte 5 followed by "3", and "\777" is 511, which leaves 255.
TEST(SyntaxParserTest, LiteralStrings) {
  struct Case {
    std::string_view input;  // after the "("
    std::string bytes;
    int64_t position;  // -1: the end of the input
  };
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
    // The position must be just past the closing parenthesis: "a)b)" stops at 2, with "b)" unread.
    EXPECT_EQ(lexer->Position(), c.position < 0 ? static_cast<int64_t>(c.input.size())
                                                : c.position)
        << c.input;
  }
}

// Digits are paired after everything that is not a hex digit has been dropped, so "4x1" is the
// single byte 0x41. In "ABC" the last digit has no partner and becomes the high half of 0xC0.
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
  // Both forms hold the same byte "A"; the flag is what records which notation the string was read
  // from.
  CPDF_Owned<CPDF_Obj> hex = Lexer("<41>").Read();
  ASSERT_TRUE(AsString(hex.get()));
  EXPECT_TRUE(AsString(hex.get())->IsHex());
  CPDF_Owned<CPDF_Obj> literal = Lexer("(A)").Read();
  ASSERT_TRUE(AsString(literal.get()));
  EXPECT_FALSE(AsString(literal.get())->IsHex());
}

// Damaged dictionaries keep what can be read. After a word that is no key or a key without a
// value, reading goes on with the next key, so one bad entry does not cost the later ones.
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
    // The loop has no step of its own: NextEntry moves pos forward and makes it negative after the
    // last entry.
    for (int pos = dict->FirstEntry(); pos >= 0;) {
      CQZ_ByteStr key;
      const CPDF_Obj* value = dict->NextEntry(pos, &key);
      if (!keys.empty()) keys += ' ';
      keys += Str(key) + "=" + Str(ToText(value));
    }
    EXPECT_EQ(keys, c.keys) << c.input;
  }
  // "endobj" closes the dictionary as ">>" would, but it is left unread so that the caller still
  // sees the end of the object.
  Lexer atEndobj("<< /A 1 endobj");
  EXPECT_TRUE(atEndobj.Read());
  EXPECT_EQ(Str(atEndobj->NextWord()), "endobj");
  // An unterminated array ends at "endobj" and leaves it for the dictionary, which ends there
  // too instead of taking the next object's keys.
  Lexer openArray("<< /A [1 2 endobj 2 0 obj << /Type /Page >> endobj");
  CPDF_Owned<CPDF_Obj> dict = openArray.Read();
  ASSERT_TRUE(AsDict(dict.get()));
  EXPECT_EQ(Count(ArrayAt(AsDict(dict.get()), "A")), 2);
  EXPECT_FALSE(HasKey(AsDict(dict.get()), "Type"));
  EXPECT_EQ(Str(openArray->NextWord()), "endobj");
  EXPECT_EQ(Str(openArray->NextWord()), "2");
  EXPECT_FALSE(Lexer("<< /A 1 /B").Read());  // end of file discards the dictionary
}

// A "Rect" array is filled up with zeros to four numbers, so callers can index all four sides.
// Longer arrays are not cut, and the key is compared after decoding: "#63" is "c".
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
  EXPECT_EQ(Count(AsArray(Find(AsDict(strict.get()), "Rect"))), 2);
}

// The count of keys before the repeat decides the outcome. 29 fillers plus the first /A make 30,
// so the repeat is the 31st and replaces, leaving 30 entries; with 30 fillers it is the 32nd and
// is appended, giving 32.
TEST(SyntaxParserTest, RepeatedKeysReplaceOnlyAmongTheFirst31) {
  auto withFillers = [](int fillers, std::string_view tail) {
    std::string text = "<< /A 1";
    for (int i = 0; i < fillers; ++i) text += " /K" + std::to_string(i) + " 0";
    return text + std::string(tail) + " >>";
  };
  // /A repeated as the 31st key replaces the first value.
  CPDF_Owned<CPDF_Obj> early = Lexer(withFillers(29, " /A 2")).Read();
  EXPECT_EQ(IntAt(AsDict(early.get()), "A"), 2);
  EXPECT_EQ(AsDict(early.get())->EntryCount(), 30);
  // /A repeated as the 32nd key adds an entry; lookups find the first.
  CPDF_Owned<CPDF_Obj> late = Lexer(withFillers(30, " /A 2")).Read();
  EXPECT_EQ(IntAt(AsDict(late.get()), "A"), 1);
  EXPECT_EQ(AsDict(late.get())->EntryCount(), 32);
  // The strict reader adds every key.
  CPDF_Owned<CPDF_Obj> strict = Lexer("<< /A 1 /A 2 >>").ReadStrict();
  EXPECT_EQ(IntAt(AsDict(strict.get()), "A"), 1);
  EXPECT_EQ(AsDict(strict.get())->EntryCount(), 2);
}

TEST(SyntaxParserTest, NestingLimit) {
  auto nested = [](int depth) {
    return std::string(depth, '[') + "1" + std::string(depth, ']');
  };
  // Follows the first element downwards and counts the arrays passed. It stops at an array that is
  // empty or starts with something other than an array, and gives null when the object is no array
  // at all.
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
  const CPDF_ArrayObj* parent = AsArray(inner->Container());
  ASSERT_EQ(Count(parent), 2);
  EXPECT_EQ(IntAt(parent, 1), 1);
  // The array at level 64 ended without taking a "]", so the 65 brackets close only 64 arrays and
  // one is left over.
  EXPECT_EQ(Str(deep->NextWord()), "]");

  // The last argument is the level the read starts at, which reaches the limit without building 65
  // arrays around it.
  Lexer level65("1");
  EXPECT_FALSE(level65.Read(nullptr, 0, 65));
  EXPECT_EQ(level65->Position(), 0);

  // Far deeper input is flattened by the limit rather than recursed into.
  EXPECT_TRUE(Lexer(nested(20000)).Read());
  // An array cut off by the end of the file is still returned, unlike the dictionaries below,
  // which are discarded.
  EXPECT_TRUE(Lexer(std::string(20000, '[')).Read());
  std::string dicts;
  for (int i = 0; i < 20000; ++i) dicts += "<</A ";
  EXPECT_FALSE(Lexer(dicts).Read());
}

// In this mode Read returns no object, even on success, so the answer must be taken from
// context.kind. A dictionary followed by "stream" is reported as a dictionary.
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
    CPDF_ParseContext context;
    context.flags = CPDF_ParseContext::kKindOnly;
    EXPECT_FALSE(Lexer(c.input).Read(&context)) << c.input;
    EXPECT_EQ(context.kind, c.kind) << c.input;
  }
}

// The strict reader gives up where the tolerant one repairs: an array ended by ">>" or by the end
// of the file is lost, and so is a dictionary containing it. "endobj" may still end a dictionary
// itself.
TEST(SyntaxParserTest, StrictReading) {
  struct Case {
    std::string_view input;
    std::string text;  // "-" = none
  };
  const Case cases[] = {
      {"[1 2]", "2"},
      {"[1 2 >>", "-"},   // only an array that ends with "]" is kept
      {"[1 2", "-"},
      {"[[1] 2]", "2"},
      {"<< /A 1 << /B 2 >> /C 3 >>", "A C"},  // keys only at depth 0
      {"<< /A 1 /B >> /C 3", "-"},            // a key without a readable value fails
      {"<< /A [1 >> /B 2 >>", "-"},
      {"<< /A 1 endobj", "A"},
      {"<< /A [1 2 endobj 2 0 obj << /Type /Page >> endobj", "-"},
  };
  for (const Case& c : cases) {
    CPDF_Owned<CPDF_Obj> obj = Lexer(c.input).ReadStrict();
    // The expected text has three meanings: "-" for no object, the element count for an array, and
    // the keys in entry order for a dictionary.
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
        if (!keys.empty()) keys += ' ';
        keys += Str(key);
      }
      EXPECT_EQ(keys, c.text) << c.input;
    }
  }
  // A failed key skips to the next line end.
  Lexer skip("<< /A >> x\n/Next");
  // The value of /A fails at ">>". The skip then passes over the "x" as well, so the next word
  // comes from the following line.
  EXPECT_FALSE(skip.ReadStrict());
  EXPECT_EQ(Str(skip->NextWord()), "/Next");
}

TEST(SyntaxParserTest, WindowReadingAcrossRefills) {
  std::string text;
  for (int i = 0; i < 2000; ++i) text += static_cast<char>('a' + i % 26);
  // The second argument is the header offset: position 0 is byte 7 of the text, which leaves 1993
  // readable bytes at positions 0 to 1992.
  Lexer lexer(text, 7);
  std::string read;
  uint8_t ch = 0;
  while (lexer->NextChar(ch)) read += static_cast<char>(ch);
  EXPECT_EQ(read, text.substr(7));
  EXPECT_EQ(lexer->Position(), 1993);
  // The positions jump back and forth, so a block loaded for one of them cannot be relied on to
  // hold the next.
  for (int64_t pos : {1992, 1500, 3, 600, 0}) {
    ASSERT_TRUE(lexer->PeekBackAt(pos, ch));
    EXPECT_EQ(ch, text[pos + 7]) << pos;
    ASSERT_TRUE(lexer->PeekAt(pos, ch));
    EXPECT_EQ(ch, text[pos + 7]) << pos;
  }
  EXPECT_FALSE(lexer->PeekAt(1993, ch));
  EXPECT_FALSE(lexer->PeekAt(-1, ch));
  // Adding the header offset of 7 to INT64_MAX does not fit in int64_t, so such a position has to
  // be refused before the sum is formed.
  EXPECT_FALSE(lexer->PeekBackAt(INT64_MAX, ch));

  lexer->SetPosition(1000);
  uint8_t block[600] = {};
  ASSERT_TRUE(lexer->ReadBytes(block, sizeof(block)));
  EXPECT_EQ(std::string(block, block + sizeof(block)), text.substr(1007, 600));
  EXPECT_EQ(lexer->Position(), 1600);
  // From 1600, 393 bytes remain. A read that cannot be satisfied whole fails and leaves the
  // position alone instead of delivering a part.
  EXPECT_FALSE(lexer->ReadBytes(block, 394));  // one byte more than is left
  EXPECT_EQ(lexer->Position(), 1600);
  // Setting a negative position is allowed; the failure shows up at the next read.
  lexer->SetPosition(-5);
  EXPECT_FALSE(lexer->NextChar(ch));

  Lexer tiny("ab");
  EXPECT_TRUE(tiny->PeekBackAt(1, ch));
  EXPECT_EQ(ch, 'b');
}

// SkipLine takes CR LF as one line end, so "ab\r\ncd" continues at 4 and not at 3. SkipSpace also
// passes over comments: in the fourth row it goes through "%c", its line end and one more space to
// reach the "x" at 7.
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

// A limit of 0 means no limit. Otherwise it bounds the distance from the starting position:
// "startxref" at offset 2 is missed with limit 2 and found with 3. Backwards from 40, past the end
// of the input, "%%EOF" at 12 is 28 bytes away, so a limit of 25 misses it although the input
// itself is shorter than that.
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
    // A hit leaves the position at the first byte of the tag, so the caller can read the tag again
    // as a word.
    EXPECT_EQ(lexer->Position(), c.found >= 0 ? c.found : c.from) << c.input << " / " << c.tag;
  }

  Lexer words("a endobj b endstream");
  // The tags are packed into one view separated by NUL, 9 + 1 + 6 = 16 bytes, and the result is
  // the index of the tag found. The nearest match wins, not the first in the list: "endobj" at 2
  // comes before "endstream" at 11.
  EXPECT_EQ(words->SearchWords(CQZ_ByteView("endstream\0endobj", 16), true, 0), 1);
  EXPECT_EQ(words->Position(), 2);
  words->SetPosition(3);
  EXPECT_EQ(words->SearchWords(CQZ_ByteView("endstream\0endobj", 16), true, 0), 0);
  EXPECT_EQ(words->Position(), 11);
  words->SetPosition(12);
  EXPECT_EQ(words->SearchWords(CQZ_ByteView("endstream\0endobj", 16), true, 0), -1);
  EXPECT_EQ(words->Position(), 12);
}

// The limit has to cover the whole tag but not the white space behind it: the tag at 4 ends at 13,
// so 13 suffices and 12 does not. In "endstrendstream" the mismatch at offset 6 is itself an "e"
// and must be tried as a new start, or the tag would be missed.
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
      // Unlike SearchWord, a hit leaves the position behind the nine bytes of the tag, in front of
      // the white space.
      EXPECT_EQ(lexer->Position(), c.offset + 9) << c.input;
    }
  }
}

TEST(SyntaxParserTest, NameAndStringEncodings) {
  struct NameCase {
    std::string bytes;
    std::string encoded;
  };
  // Byte strings that contain a NUL need an explicit length, since construction from a plain
  // literal would stop there and turn the "#00" row into an empty name.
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
    // Decoding the encoded form must give back the original bytes, which is why "#" itself is
    // escaped: "a#b" is written "a#23b".
    EXPECT_EQ(Str(DecodeName(View(c.encoded))), c.bytes) << c.encoded;
  }
  struct StringCase {
    std::string bytes;
    bool hex;
    std::string encoded;
  };
  // CR and LF are escaped in a literal string while a tab is written as it is. The hex flag also
  // decides the form of an empty string, "()" or "<>".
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
