// The written syntax of every object kind through the three writers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <string>

#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/scalar_objects.h"
#include "pdf/parser/security/standard_crypto_handler.h"
#include "pdf/syntax/number_syntax.h"
#include "pdf/syntax/object_serializer.h"
#include "pdf/syntax/syntax_escape.h"
#include "tests/pdf/parser/crypto/fake_crypto_handler.h"

namespace {

// Checks the text that three serialising functions produce for in-memory objects, and that the
// page content encoders and the number formatter follow the same rules. Each of three small
// helpers runs one writer into a fresh buffer, expects success and returns the bytes as a string,
// so tests compare whole outputs. The writers agree on scalars but differ in the space after a
// reference. The first one also takes a crypto handler and an object number; the number defaults
// to 7, and the encryption test derives its key from the same 7 with generation 0.
std::string Body(const CPDF_Obj* obj, CPDF_CryptoHandler* crypto = nullptr, uint32_t objnum = 7) {
  CQZ_GrowBuf out;
  CPDF_GrowBufSink sink(out);
  EXPECT_TRUE(PDF_WriteBody(sink, obj, objnum, 0, crypto, nullptr));
  return std::string(reinterpret_cast<const char*>(out.Data()), out.GetSize());
}

std::string Plain(const CPDF_Obj* obj) {
  CQZ_GrowBuf out;
  CPDF_GrowBufSink sink(out);
  EXPECT_TRUE(PDF_WritePlain(sink, obj, nullptr));
  return std::string(reinterpret_cast<const char*>(out.Data()), out.GetSize());
}

std::string Member(const CPDF_Obj* obj) {
  CQZ_GrowBuf out;
  EXPECT_TRUE(PDF_WriteMember(out, obj, nullptr));
  return std::string(reinterpret_cast<const char*>(out.Data()), out.GetSize());
}

CQZ_ByteView View(const std::string& text) { return CQZ_ByteView(text); }

TEST(ObjectSyntax, ScalarsStringsAndNames) {
  struct Case {
    const char* name;
    CPDF_Owned<CPDF_Obj> obj;
    std::string expected;
  };
  // Five of these eight characters need an escape in a literal, so with the outer parentheses the
  // expected text is 8 + 5 + 2 = 15 bytes long.
  const std::string literal("x(y)z\\\n\r", 8);
  // Numbers, booleans and null are expected with a leading space that parts them from a token
  // before them; strings and names open with a delimiter of their own and get none. In a name, a
  // byte that would end it or start an escape becomes # and two digits: the space in "x y#z" turns
  // into #20 and the # into #23.
  Case cases[] = {
      {"true", CPDF_Owned<CPDF_Obj>(CPDF_BoolObj::New(true).release()), " true"},
      {"integer", CPDF_Owned<CPDF_Obj>(CPDF_NumberObj::NewInt(-42).release()), " -42"},
      {"real", CPDF_Owned<CPDF_Obj>(CPDF_NumberObj::NewReal(0.5f).release()), " 0.5"},
      // Saving changes no value: a real read from a file comes back as the decimal it was, an
      // integer in full.
      {"real with seven digits",
       CPDF_Owned<CPDF_Obj>(CPDF_NumberObj::NewFromText("716.0898").release()), " 716.0898"},
      {"real with more digits than a float holds",
       CPDF_Owned<CPDF_Obj>(CPDF_NumberObj::NewFromText("595.200012207").release()),
       " 595.200012207"},
      {"real with the digits of a double",
       CPDF_Owned<CPDF_Obj>(CPDF_NumberObj::NewFromText("31.800000000000047").release()),
       " 31.800000000000047"},
      {"real with a half", CPDF_Owned<CPDF_Obj>(CPDF_NumberObj::NewReal(100000.5f).release()),
       " 100000.5"},
      {"small real without exponent",
       CPDF_Owned<CPDF_Obj>(CPDF_NumberObj::NewReal(-1e-7f).release()), " -0.0000001"},
      {"real past the 64-bit integers keeps a point",
       CPDF_Owned<CPDF_Obj>(CPDF_NumberObj::NewReal(-1e20f).release()),
       " -100000002004087734272."},
      {"negative zero", CPDF_Owned<CPDF_Obj>(CPDF_NumberObj::NewReal(-0.0f).release()), " 0"},
      {"integer beyond 32 bits",
       CPDF_Owned<CPDF_Obj>(CPDF_NumberObj::NewInt(5000000000).release()), " 5000000000"},
      {"literal", CPDF_Owned<CPDF_Obj>(CPDF_StringObj::New(View(literal)).release()),
       "(x\\(y\\)z\\\\\\n\\r)"},
      {"hex", CPDF_Owned<CPDF_Obj>(CPDF_StringObj::New(View("\x0A\xFF"), true).release()),
       "<0AFF>"},
      {"name", CPDF_Owned<CPDF_Obj>(CPDF_NameObj::New(View("x y#z")).release()), "/x#20y#23z"},
      {"name with delimiters and bytes outside ! to ~",
       CPDF_Owned<CPDF_Obj>(CPDF_NameObj::New(View("a/\x80(\x7F\x01~")).release()),
       "/a#2F#80#28#7F#01~"},
      {"null", CPDF_Owned<CPDF_Obj>(CPDF_NullObj::New().release()), " null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Body(c.obj.get()), c.expected);
    EXPECT_EQ(Plain(c.obj.get()), c.expected);
    EXPECT_EQ(Member(c.obj.get()), c.expected);
  }
  // A null pointer is written as the null object rather than refused; this is checked for the body
  // writer alone.
  EXPECT_EQ(Body(nullptr), " null");
}

// Page content writes names and strings as objects are written: a control byte or DEL in a
// name is escaped in both, so every reader takes the same bytes back.
TEST(ObjectSyntax, ContentFormsAreTheObjectForms) {
  // The third name needs its length spelled out, because its leading zero byte would otherwise end
  // it before the first character.
  const std::string names[] = {"Type", "a/\x80(\x7F\x01~", std::string("\0\t x#", 5), ""};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const CPDF_Owned<CPDF_Obj> obj(CPDF_NameObj::New(View(name)).release());
    CQZ_GrowBuf written;
    // EncodeName gives the name without its slash, so the slash goes in first.
    ASSERT_TRUE(written.AppendByte('/') && written.Append(EncodeName(View(name))));
    EXPECT_EQ(written.AsView().AsStringView(), Plain(obj.get()));
  }
  const std::string strings[] = {"x(y)z\\\n\r", "\x01\x7F\xFF", ""};
  for (const std::string& bytes : strings) {
    for (const bool hex : {false, true}) {
      SCOPED_TRACE(bytes + (hex ? " hex" : " literal"));
      const CPDF_Owned<CPDF_Obj> obj(CPDF_StringObj::New(View(bytes), hex).release());
      CQZ_GrowBuf written;
      // EncodeString brings its own parentheses or angle brackets, so nothing is added before the
      // comparison.
      ASSERT_TRUE(written.Append(EncodeString(View(bytes), hex)));
      EXPECT_EQ(written.AsView().AsStringView(), Plain(obj.get()));
    }
  }
}

TEST(ObjectSyntax, RealsHeldInDouble) {
  struct Case {
    const char* name;
    double value;
    std::string expected;
  };
  const Case cases[] = {
      {"source number", 745.8898, "745.8898"},
      {"product that a float would round to 0.75", 0.23999999 * 3.125, "0.74999996875"},
      {"whole number", -792, "-792"},
      {"small without exponent", 1e-7, "0.0000001"},
      {"past the 64-bit integers keeps a point", -1e20, "-100000000000000000000."},
      {"just below 2^63 stays digits", 9223372036854774784.0, "9223372036854774784"},
      {"negative zero", -0.0, "0"},
      {"not finite", std::numeric_limits<double>::quiet_NaN(), "0"},
  };
  for (const Case& c : cases) {
    char text[kMaxNumberSyntax];
    // The returned length cuts the string, so the test does not count on a terminating zero in the
    // buffer.
    EXPECT_EQ(std::string(text, QZ_RealSyntax(c.value, text)), c.expected) << c.name;
  }
  // The extremes fit and read back.
  for (const double value : {std::numeric_limits<double>::max(),
                             -std::numeric_limits<double>::denorm_min()}) {
    char text[kMaxNumberSyntax];
    const size_t length = QZ_RealSyntax(value, text);
    // Without an exponent, the largest double has 309 digits before the point, and the smallest
    // magnitude has 323 zeros after the point before its first other digit. Both must still fit
    // into kMaxNumberSyntax.
    ASSERT_GT(length, 300u);
    EXPECT_EQ(std::strtod(std::string(text, length).c_str(), nullptr), value);
  }
}

TEST(ObjectSyntax, DictionaryAndReferencesPerWriter) {
  CPDF_Owned<CPDF_DictObj> page = CPDF_DictObj::New();
  page->PutName("Type", "Page");
  page->PutInt("Count", 3);
  EXPECT_EQ(Body(page.get()), "<</Type/Page/Count 3>>");

  CPDF_Owned<CPDF_ArrayObj> array = CPDF_ArrayObj::New();
  // No table is given: a reference is printed from its own two numbers and need not be resolved.
  array->Push(CPDF_RefObj::New(nullptr, 12, 0));
  // The body writer ends a reference at its R, while the other two put a space after it, even
  // before a closing bracket.
  EXPECT_EQ(Body(array.get()), "[ 12 0 R]");
  EXPECT_EQ(Plain(array.get()), "[ 12 0 R ]");
  EXPECT_EQ(Member(array.get()), "[ 12 0 R ]");

  CPDF_Owned<CPDF_DictObj> dict = CPDF_DictObj::New();
  // Generation 2 differs from the 1 that the generation source below reports for object 4, so the
  // output shows which of the two was used.
  dict->Put("Parent", CPDF_RefObj::New(nullptr, 4, 2));
  dict->PutText("T", "a");
  EXPECT_EQ(Body(dict.get()), "<</Parent 4 2 R/T(a)>>");
  EXPECT_EQ(Plain(dict.get()), "<</Parent 4 2 R /T(a)>>");

  // With the creator's generations, a reference carries the generation its target is
  // written with, also where the source's reference disagreed.
  struct TableGenerations final : IPDF_GenerationSource {
    uint32_t GenerationOf(uint32_t objnum) const override { return objnum == 4 ? 1 : 0; }
  } generations;
  CQZ_GrowBuf out;
  CPDF_GrowBufSink sink(out);
  ASSERT_TRUE(PDF_WritePlain(sink, dict.get(), &generations));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.Data()), out.GetSize()),
            "<</Parent 4 1 R /T(a)>>");
}

TEST(ObjectSyntax, EncryptingWriterSkipsSignatureContents) {
  CFakeCryptoHandler crypto;
  // The key depends on object number and generation, and 7 and 0 are what Body passes by default.
  // The fake cipher is an XOR with this one byte, so the expected bytes can be worked out here.
  const uint8_t key = CFakeCryptoHandler::KeyFor(7, 0);
  std::string cipher = "ab";
  for (char& c : cipher) c = static_cast<char>(c ^ key);
  CPDF_Owned<CPDF_DictObj> dict = CPDF_DictObj::New();
  dict->PutName("Type", "Sig");
  dict->Put("Contents", CPDF_StringObj::New(View("ab"), true));
  dict->PutText("Name", "ab");
  // Contents stays the hexadecimal form of a and b, while Name in the same dictionary is
  // encrypted. The cipher text is inserted unescaped, so this holds only while the key turns
  // neither letter into a parenthesis, a backslash or a line end.
  EXPECT_EQ(Body(dict.get(), &crypto), "<</Type/Sig/Contents<6162>/Name(" + cipher + ")>>");

  // Without `Type`, `FT` names a signature field's value dictionary.
  CPDF_Owned<CPDF_DictObj> field = CPDF_DictObj::New();
  field->PutName("FT", "DocTimeStamp");
  field->Put("Contents", CPDF_StringObj::New(View("ab"), true));
  EXPECT_EQ(Body(field.get(), &crypto), "<</FT/DocTimeStamp/Contents<6162>>>");

  // Any other dictionary's Contents are encrypted, also in nested arrays.
  CPDF_Owned<CPDF_DictObj> other = CPDF_DictObj::New();
  CPDF_Owned<CPDF_ArrayObj> list = CPDF_ArrayObj::New();
  list->Push(CPDF_StringObj::New(View("ab")));
  other->Put("Contents", std::move(list));
  EXPECT_EQ(Body(other.get(), &crypto), "<</Contents[(" + cipher + ")]>>");
  // The plain writer never encrypts.
  EXPECT_EQ(Plain(other.get()), "<</Contents[(ab)]>>");
}

TEST(ObjectSyntax, AesStringGrowsByVectorAndPadding) {
  CPDF_StandardCryptoHandler aes;
  const uint8_t key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  ASSERT_TRUE(aes.InitWithKey(kCipherAES, key, 16));
  // The hexadecimal form makes the length predictable at two digits per byte; in a literal, the
  // number of escapes would vary with the cipher bytes.
  CPDF_Owned<CPDF_StringObj> text = CPDF_StringObj::New(View("hello"), true);
  const std::string written = Body(text.get(), &aes);
  // Hexadecimal: 16 bytes of vector and one padded block of 16.
  ASSERT_EQ(written.size(), 2u + 64u);
  EXPECT_EQ(written.front(), '<');
  EXPECT_EQ(written.back(), '>');
}

}  // namespace
