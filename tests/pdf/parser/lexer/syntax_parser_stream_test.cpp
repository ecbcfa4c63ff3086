// Stream bodies, indirect lengths, decryption and signature values.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/object_source.h"
#include "pdf/objects/object_table.h"
#include "pdf/objects/scalar_objects.h"
#include "pdf/objects/stream_object.h"
#include "pdf/parser/lexer/syntax_parser.h"
#include "tests/pdf/parser/lexer/syntax_test_support.h"

namespace {

using syntax_test::FlipCrypto;
using syntax_test::Lexer;
using syntax_test::StreamData;
using syntax_test::Str;

TEST(SyntaxParserTest, StreamLengths) {
  struct Case {
    std::string_view name;
    std::string_view input;  // starts with the dictionary
    std::string data;        // "-" = the stream fails
    int64_t lengthEntry;     // the `Length` entry afterwards
  };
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
  EXPECT_EQ(context.objectStart, 0);
  EXPECT_EQ(context.dictEnd, 13);
  EXPECT_EQ(context.dataStart, 21);
  EXPECT_EQ(context.dataEnd, 24);
  // "endstream" is consumed, "endobj" is left for the caller.
  EXPECT_EQ(Str(lexer->NextWord()), "endobj");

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
    ++parses;
    const auto it = offsets_.find(objnum);
    if (it == offsets_.end()) return nullptr;
    CPDF_SyntaxParser& syntax = *lexer_;
    std::lock_guard lock(syntax.Lock());
    const int64_t resume = syntax.Position();
    syntax.SetPosition(it->second);
    syntax.NextWord();
    const uint32_t gen = static_cast<uint32_t>(syntax.NextNumber());
    CPDF_Obj* obj = nullptr;
    if (syntax.NextWord() == CQZ_ByteView("obj"))
      obj = syntax.ReadObject(table, objnum, gen, 0, context, true);
    syntax.SetPosition(resume);
    return obj;
  }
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

  int parses = 0;

 private:
  Lexer lexer_;
  std::map<uint32_t, int64_t> offsets_;
};

TEST(SyntaxParserTest, IndirectLengthEndsWithoutRecursing) {
  struct Case {
    std::string_view name;
    std::string text;
    std::string data;  // of object 1
  };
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
    HeaderSource source(c.text);
    CPDF_ObjTable table(&source);
    const CPDF_StreamObj* stream = AsStream(table.ObjectAt(1));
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

TEST(SyntaxParserTest, OverlappingStreamsStayInTheFileOnceTheBudgetIsSpent) {
  // Every stream's repaired data reach the one "endstream" at the end, so each holds most of
  // the file: read into memory, 40 of them would hold about 20 times the file's size.
  std::string text;
  std::vector<int64_t> starts;
  for (int i = 0; i < 40; ++i) {
    starts.push_back(static_cast<int64_t>(text.size()));
    text += "<</Length 0>>stream\nx\n";
  }
  text += "endstream\n";
  Lexer lexer(text, 0, 1000);
  uint64_t inMemory = 0;
  int fileBacked = 0;
  for (int64_t start : starts) {
    lexer->SetPosition(start);
    CPDF_Owned<CPDF_Obj> obj = lexer.Read();
    const CPDF_StreamObj* stream = AsStream(obj.get());
    ASSERT_TRUE(stream) << start;
    // Wherever the data are kept, they are the bytes up to the end keyword.
    std::string data(stream->RawSize(), '\0');
    ASSERT_TRUE(stream->ReadRaw(0, reinterpret_cast<uint8_t*>(data.data()), data.size()));
    const size_t dataStart = static_cast<size_t>(start) + 20;
    EXPECT_EQ(data, text.substr(dataStart, text.size() - 10 - dataStart)) << start;
    if (stream->InMemory()) {
      inMemory += stream->RawSize();
    } else {
      ++fileBacked;
    }
  }
  EXPECT_LE(inMemory, kStreamMemoryBudgetFactor * text.size());
  EXPECT_GT(fileBacked, 0);
}

TEST(SyntaxParserTest, DecryptionFollowsTheHandlerAndTheExemptions) {
  FlipCrypto crypto;
  Lexer lexer("[(ab) <6263>] <</Length 2>>stream\nxy\nendstream");
  lexer->SetCryptoHandler(&crypto);
  CPDF_Owned<CPDF_Obj> array(lexer->ReadObject(nullptr, 7, 2, 0, nullptr, true));
  EXPECT_EQ(Str(TextViewAt(AsArray(array.get()), 0)), "`c");
  EXPECT_EQ(Str(TextViewAt(AsArray(array.get()), 1)), "cb");
  EXPECT_EQ(crypto.lastObjnum, 7u);
  EXPECT_EQ(crypto.lastGen, 2u);
  // The no-decrypt object keeps its stream data as stored.
  lexer->SetNoDecryptObjNum(7);
  CPDF_Owned<CPDF_Obj> stream(lexer->ReadObject(nullptr, 7, 2, 0, nullptr, true));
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

TEST(SyntaxParserTest, SignatureContentsStayUndecrypted) {
  FlipCrypto crypto;
  struct Case {
    std::string_view input;
    bool signature;
  };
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
    context.holdingDict = AsDict(field.get());
    CPDF_Owned<CPDF_Obj> value = lexer.Read(&context, 5);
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
  for (int i = 0; i < 64; ++i) text += "<< /Type /Sig /Contents ";
  text += "<41>";
  for (int i = 0; i < 64; ++i) text += " >>";
  Lexer lexer(text);
  lexer->SetCryptoHandler(&crypto);
  EXPECT_TRUE(AsDict(lexer.Read(nullptr, 1).get()));
  // Only the decrypting pass decrypts the innermost string; the rereads do not.
  EXPECT_EQ(crypto.begins, 1);
}

TEST(SyntaxParserTest, RepairSearchesAreReusedAcrossStreams) {
  // Many broken streams, read in ascending and descending order, with and without an end
  // keyword far away, give the same answers as fresh lexers.
  std::string text;
  std::vector<int64_t> starts;
  for (int i = 0; i < 50; ++i) {
    starts.push_back(static_cast<int64_t>(text.size()));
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
        ASSERT_EQ(!reused, !expected) << start;
        EXPECT_EQ(StreamData(reused.get()), StreamData(expected.get())) << start;
      }
      std::reverse(order.begin(), order.end());
    }
  }
}


}  // namespace
