// The content tokenizer on its own: operands as the operators see them, containers, strings,
// names, limits and inline images, with a sink that records what reaches it.
#include "pdf/page/content_syntax.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/scalar_objects.h"
#include "pdf/objects/stream_object.h"
#include "pdf/page/content_sink.h"
#include "pdf/syntax/syntax_escape.h"
#include "tests/pdf/parser/lexer/syntax_test_support.h"

namespace {

// Records each operator as "op(operand, ...)" with operands bottom first, each written as a
// number, /name or the object's kind and text.
class RecordingSink : public IPDF_ContentSink {
 public:
  // The tokenizer gets a pointer to this recorder and calls back through it, while OnOperator
  // reads the operands out of the tokenizer. The two belong together, so a copied recorder would
  // hold a tokenizer still tied to the first one.
  CPDF_ContentSyntax syntax{this};
  std::vector<std::string> ops;
  std::vector<CPDF_Owned<CPDF_StreamObj>> images;
  // Keyword after which feeding is to stop; while it is empty, no operator raises the flag.
  std::string stopAt;
  bool stopped = false;
  // The answer to each InlineComponents call, whatever colour space is asked about.
  uint32_t components = 3;
  // What the resource name CS0 resolves to. It has to be set before Run, since the lookup happens
  // while content is being fed.
  CPDF_Owned<CPDF_Obj> colorSpace;

  // Index 0 is the operand pushed last, so counting down from Count() - 1 restores the written
  // order: for "1 2 x", index 1 holds 1 and index 0 holds 2, which gives "x(1,2)".
  void OnOperator(CQZ_ByteView keyword) override {
    std::string line(keyword.AsStringView());
    line += "(";
    CPDF_OperandStack& operands = syntax.Operands();
    for (int i = operands.Count() - 1; i >= 0; --i) {
      if (operands.IsNumber(i)) {
        char text[32];
        // %g prints 12 as "12" and -2.5 as "-2.5" but keeps six significant digits, so expected
        // numbers have to be short enough to survive it.
        std::snprintf(text, sizeof(text), "%g", operands.NumberAt(i));
        line += text;
      } else if (operands.IsName(i)) {
        line += '/';
        line += operands.TextAt(i).AsView().AsStringView();
      } else {
        line += Describe(operands.ObjectAt(i));
      }
      if (i > 0) line += ",";
    }
    line += ")";
    ops.push_back(line);
    // BI arrives like any other operator, and the sink has to switch the tokenizer to inline image
    // reading from within this call. Without it the entries up to ID would be read as ordinary
    // operands.
    if (keyword == "BI") syntax.BeginInlineImage();
    // The flag is raised after the operator has been recorded, so the stopping operator itself
    // still appears in the results.
    if (!stopAt.empty() && keyword == CQZ_ByteView(stopAt)) stopped = true;
  }
  bool StopRequested() const override { return stopped; }
  // The marker in ops fixes where the image came among the operators; the object itself is kept in
  // images so that a test can look at its dictionary and data after the run.
  void OnInlineImage(CPDF_Owned<CPDF_StreamObj> image) override {
    ops.push_back("image");
    images.push_back(std::move(image));
  }
  // Hands out a borrowed pointer; the recorder stays the owner. Names other than CS0 give null, as
  // does CS0 itself until a test sets colorSpace.
  const CPDF_Obj* ColorSpaceResource(CQZ_ByteView name) override {
    return name == "CS0" ? colorSpace.get() : nullptr;
  }
  uint32_t InlineComponents(const CPDF_Obj*) override { return components; }
  // The amount is added before the comparison, so a refused request counts too, and once the total
  // is over the budget later requests are refused as well. With the default budget the comparison
  // cannot fail.
  bool SpendDecodeWork(uint64_t bytes) override {
    decodeWork += bytes;
    return decodeWork <= decodeBudget;
  }
  uint64_t decodeWork = 0;
  uint64_t decodeBudget = UINT64_MAX;

  // Writes an object as text, calling itself for the members of arrays and dictionaries, so nested
  // containers can be compared as one string.
  static std::string Describe(const CPDF_Obj* obj) {
    switch (KindOf(obj)) {
      case kPdfArray: {
        std::string text = "[";
        const CPDF_ArrayObj* array = AsArray(obj);
        for (int i = 0; i < Count(array); ++i) text += (i ? " " : "") + Describe(At(array, i));
        return text + "]";
      }
      case kPdfDict: {
        std::string text = "<<";
        const CPDF_DictObj* dict = AsDict(obj);
        // The loop has no step of its own: NextEntry moves pos on and makes it negative after the
        // last entry. Each entry is followed by a space, hence "<</A 2 >>" in the expected texts.
        for (int pos = dict->FirstEntry(); pos >= 0;) {
          CQZ_ByteStr key;
          const CPDF_Obj* value = dict->NextEntry(pos, &key);
          text += "/" + std::string(key.AsView().AsStringView()) + " " + Describe(value) + " ";
        }
        return text + ">>";
      }
      case kPdfName:
        return "/" + std::string(TextView(obj).AsStringView());
      case kPdfString:
        return "(" + std::string(TextView(obj).AsStringView()) + ")";
      case kPdfNull:
        return "null";
      default:
        return std::string(ToText(obj).AsView().AsStringView());
    }
  }

  // Feeds the content as one whole stream. FinishToken completes a token that touches the end,
  // such as the x in "1 2 x". A second Run on the same recorder starts a new token but still sees
  // the operands left by the first.
  void Run(const std::string& content) {
    syntax.Feed(reinterpret_cast<const uint8_t*>(content.data()), content.size());
    syntax.FinishToken();
  }
  std::string Joined() const {
    std::string all;
    for (const std::string& op : ops) all += (all.empty() ? "" : " ") + op;
    return all;
  }
};

// Uses a fresh recorder each time, so no operand or open container carries over from one case to
// the next.
std::string Tokenize(const std::string& content) {
  RecordingSink sink;
  sink.Run(content);
  return sink.Joined();
}

TEST(ContentSyntax, OperandsAndTokens) {
  struct Case {
    const char* name;
    std::string content;
    std::string expected;
  };
  // Some results need tracing. In "<414>" the lone 4 counts as 40, which is "@". In "\0123" the
  // octal value takes three digits, giving a line feed followed by 3. In "[1 [2] 3]" the inner "["
  // is ignored, so the first "]" closes the array, 3 becomes an operand of its own and the last
  // "]" matches nothing.
  const Case cases[] = {
      {"numbers and names", "1 -2.5 /F1 12 Tf", "Tf(1,-2.5,/F1,12)"},
      {"a name escape is decoded in an operand", "/A#42 cs", "cs(/AB)"},
      {"a name escape is decoded in an array", "[/A#42] cs", "cs([/AB])"},
      {"a name escape is decoded in a dictionary", "<</K#41 /V#41>> cs", "cs(<</KA /VA >>)"},
      {"hex string with a lone final digit", "<414> Tj", "Tj((A@))"},
      {"hex string ignores other bytes", "<4 1x4 2> Tj", "Tj((AB))"},
      {"literal escapes, octal and line continuation", "(a\\\nb\\101\\(\\)) Tj", "Tj((abA()))"},
      {"nested parentheses", "(a(b)c) Tj", "Tj((a(b)c))"},
      {"backslash CR LF is dropped", std::string("(a\\\r\nb) Tj"), "Tj((ab))"},
      {"short octal ended by another byte", "(\\1x\\0123) Tj", "Tj((\x01x\n3))"},
      {"arrays do not nest outside a dictionary", "[1 [2] 3] x", "x([1 2],3)"},
      {"arrays nest inside a dictionary", "<</A [1 [2] 3]>> x", "x(<</A [1 [2] 3] >>)"},
      {"true false null", "true false null x", "x(true,false,null)"},
      {"a keyword of four bytes reaches the sink", "1 Tjxy", "Tjxy(1)"},
      {"a comment runs to the end of the line", "1 % 2 x\n3 y", "y(1,3)"},
      {"a lone > is dropped", "1 > 2 x", "x(1,2)"},
      {"braces and a stray ) carry nothing", "{1} ) x", "x(1)"},
      {"a number ends at a regular byte", "12abc", "abc(12)"},
      {"an unmatched ] or >> is ignored", "] >> 1 x", "x(1)"},
      {"a dictionary value without a key is dropped", "<< 1 /A 2 >> x", "x(<</A 2 >>)"},
      {"seventeen operands keep the last sixteen",
       "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 cm",
       "cm(2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17)"},
      {"the token open at the end is finished", "1 2 x", "x(1,2)"},
      {"operands are emptied after each operator", "1 a b", "a(1) b()"},
  };
  for (const Case& c : cases) EXPECT_EQ(Tokenize(c.content), c.expected) << c.name;
}

TEST(ContentSyntax, TokensNeverSpanStreamsButOperandsDo) {
  RecordingSink sink;
  const std::string first = "12", second = "34 x";
  sink.syntax.Feed(reinterpret_cast<const uint8_t*>(first.data()), first.size());
  // Ends the number 12 at the stream boundary. Without this call the next block would continue the
  // token and the operand would be 1234.
  sink.syntax.FinishToken();
  sink.syntax.Feed(reinterpret_cast<const uint8_t*>(second.data()), second.size());
  sink.syntax.FinishToken();
  EXPECT_EQ(sink.Joined(), "x(12,34)");
}

TEST(ContentSyntax, TokensSpanBlocks) {
  RecordingSink sink;
  const std::string content = "<< /Key (str) >> 123 /Name <41> x";
  // Each call sees one byte, in a loop variable that is gone on the next turn, so the tokenizer
  // has to carry its state and the bytes of an open token itself. FinishToken is called just once,
  // after the last byte.
  for (char b : content) sink.syntax.Feed(reinterpret_cast<const uint8_t*>(&b), 1);
  sink.syntax.FinishToken();
  EXPECT_EQ(sink.Joined(), "x(<</Key (str) >>,123,/Name,(A))");
}

TEST(ContentSyntax, OverlongTokensAreCut) {
  const std::string longName(300, 'n');
  RecordingSink sink;
  // Both tokens are 300 bytes long. The name keeps 256 and the keyword 255, and the excess is
  // discarded rather than read as a further token, which is why exactly one operator is expected.
  sink.Run("/" + longName + " " + std::string(300, 'k'));
  ASSERT_EQ(sink.ops.size(), 1u);
  EXPECT_EQ(sink.ops[0], std::string(255, 'k') + "(/" + std::string(256, 'n') + ")");
}

// A name is bounded by its decoded bytes: written as it is or escaped, an operand or a name in
// a container reads back the same, cut at the same length.
TEST(ContentSyntax, LongNamesKeepTheirDecodedBytes) {
  struct Case {
    const char* label;
    std::string name;
    // Number of decoded bytes expected to survive, however many bytes the name takes when written.
    int kept;
  };
  // Written as #E9, each of these bytes takes three, so 190 of them take 570 written bytes, well
  // over the bound, while their decoded length is within it.
  const std::string high(300, '\xE9');
  const Case cases[] = {
      {"fits only when counted decoded", high.substr(0, 190), 190},
      {"exactly the bound", high.substr(0, kMaxTokenBytes), kMaxTokenBytes},
      {"over the bound", high, kMaxTokenBytes},
      {"an escape is the last byte kept", std::string(kMaxTokenBytes - 1, 'a') + "\xE9xyz",
       kMaxTokenBytes},
  };
  for (const Case& c : cases) {
    const std::string kept = c.name.substr(0, c.kept);
    // A dictionary key has a bound of its own besides the token bound, so the smaller of the two
    // decides what is left of it.
    const std::string key = c.name.substr(0, std::min(c.kept, kMaxDictKeyBytes));
    for (bool raw : {true, false}) {
      SCOPED_TRACE(std::string(c.label) + (raw ? ", raw" : ", escaped"));
      // Gives the name as it stands in the content, either byte for byte or through EncodeName.
      // The result is copied into a string because the encoder's return value is a temporary.
      auto asWritten = [raw](const std::string& bytes) {
        return raw ? bytes : std::string(EncodeName(CQZ_ByteView(bytes)).AsView().AsStringView());
      };
      const std::string written = asWritten(c.name);
      EXPECT_EQ(Tokenize("/" + written + " x"), "x(/" + kept + ")");
      EXPECT_EQ(Tokenize("[/" + written + "] x"), "x([/" + kept + "])");
      EXPECT_EQ(Tokenize("<</" + written + " 1>> x"), "x(<</" + key + " 1 >>)");
    }
  }

  // Escapes and a "#" among the last bytes of the name, at the bound; also with the bytes
  // arriving one block at a time and the name ending with its stream.
  const std::string before(kMaxTokenBytes - 1, 'a');
  // The prefix leaves room for one byte. "#41b" fills it with A and loses the b; "a#41" fills it
  // with a and loses the whole escape. In "#4G" the G counts as digit zero, giving 40, which is
  // "@". A "#" with fewer than two bytes after it is kept literally, and cut like other bytes when
  // there is no room.
  const std::pair<std::string, std::string> boundary[] = {
      {before + "#41b", before + "A"},
      {before + "a#41", before + "a"},
      {before + "#4G", before + "@"},
      {before.substr(1) + "#4", before.substr(1) + "#4"},
      {before + "#4", before + "#"},
      {before + "#", before + "#"},
  };
  for (const auto& [written, expected] : boundary) {
    EXPECT_EQ(Tokenize("/" + written + " x"), "x(/" + expected + ")") << written;
    RecordingSink sink;
    for (char b : "/" + written) sink.syntax.Feed(reinterpret_cast<const uint8_t*>(&b), 1);
    // The name may end in an incomplete escape, which can be settled only here, when no more bytes
    // can follow. The operator then comes from a second stream, so that its x does not become part
    // of the name.
    sink.syntax.FinishToken();
    sink.Run("x");
    EXPECT_EQ(sink.Joined(), "x(/" + expected + ")") << written;
  }
}

// Strings and names read the same in content as in the file, also where the input ends inside
// them; a "<" at the very end was once dropped by the content tokenizer alone.
TEST(ContentSyntax, StringsAndNamesReadAsTheFileLexerReadsThem) {
  struct Case {
    const char* label;
    std::string token;
    std::string expected;
  };
  // Describe adds the outer parentheses, so the expected "(a(b)" stands for the string "a(b",
  // whose two levels were both still open at the end of the input. In "\7x" the x ends the octal
  // value after one digit, leaving byte 7.
  const Case cases[] = {
      {"escapes, octal and line continuations", "(a\\(b\\)\\n\\101\\7x\\\r\nc\\\rd)",
       "(a(b)\nA\x07xcd)"},
      {"nested parentheses", "(a(b)c)", "(a(b)c)"},
      {"a line end in a string stays as written", "(a\r\nb\rc)", "(a\r\nb\rc)"},
      {"the input ends in an octal value", "(\\12", "(\n)"},
      {"the input ends after a backslash", "(a\\", "(a)"},
      {"the input ends in a nested string", "(a(b", "(a(b)"},
      {"hex digits among other bytes, odd final digit", "<4 1x4>", "(A@)"},
      {"the input ends in a hex string", "<41", "(A)"},
      {"a lone < at the end of the input is an empty string", "<", "()"},
      {"name escapes", "/A#42#4G", "/AB@"},
      {"a # without two bytes after it stays", "/A#2", "/A#2"},
      {"an empty name", "/", "/"},
  };
  // Both readers are held to the same expected text. On the content side the operator is run as a
  // separate stream, because in one stream an x right after "/A#2" would extend the name.
  for (const Case& c : cases) {
    syntax_test::Lexer lexer(c.token);
    EXPECT_EQ(RecordingSink::Describe(lexer.Read().get()), c.expected) << c.label << ", lexer";
    RecordingSink sink;
    sink.Run(c.token);
    sink.Run("x");
    EXPECT_EQ(sink.Joined(), "x(" + c.expected + ")") << c.label << ", content";
  }
}

TEST(ContentSyntax, OpenContainersAreBounded) {
  std::string content;
  for (int i = 0; i < 600; ++i) content += "<</A ";
  content += "1";
  for (int i = 0; i < 600; ++i) content += ">>";
  content += " x";
  // 512 dictionaries open; the further 88 are ignored, so their values are dropped, and the
  // extra closing brackets do nothing.
  RecordingSink sink;
  sink.Run(content);
  ASSERT_EQ(sink.ops.size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. It
  // shows that the outer dictionaries survive and, with the count above, that x still gets through
  // after the limit was hit.
  EXPECT_EQ(sink.ops[0].rfind("x(<</A <</A ", 0), 0u);
}

TEST(ContentSyntax, StopEndsFeedingAfterTheOperator) {
  RecordingSink sink;
  sink.stopAt = "b";
  // c touches the end of the content, so FinishToken would report it had it been read. Its absence
  // shows that the rest of the block was skipped once b asked for the stop.
  sink.Run("a b c");
  EXPECT_EQ(sink.Joined(), "a() b()");
}

struct ImageCase {
  const char* name;
  std::string content;
  const char* ops;
  // Raw bytes as stored, before any filter is applied. They are compared only when an image was
  // delivered, so for the cases without one the ops text is the whole check.
  std::string data;  // of the first image
};

TEST(ContentSyntax, InlineImages) {
  const std::string flat16 = "0123EI 89abcdefg";
  // Unfiltered length follows from the dictionary: 8 × 2 pixels at 8 bits in one component are 16
  // bytes, so the EI inside them is passed over; 16 × 2 pixels at one bit are 2 bytes a row, 4 in
  // all. Filtered data have no such length: "EIx" is not an end as no white space follows it. The
  // empty Q() shows that nothing from the image dictionary stays behind as an operand.
  const ImageCase cases[] = {
      {"unfiltered data are counted, even when they hold EI",
       "BI /W 8 /H 2 /BPC 8 /CS /G ID " + flat16 + "EI Q", "BI() image Q()", flat16},
      {"counted data without colour space are one bit per pixel",
       "BI /W 16 /H 2 /IM true ID abcdEI Q", "BI() image Q()", "abcd"},
      {"ASCIIHex data get a zero byte when odd", "BI /F /AHx ID 414>junk EI Q",
       "BI() image Q()", std::string("414\0", 4)},
      {"filtered data end at white space EI white space",
       "BI /F /A85 ID ab EIx cd EI Q", "BI() image Q()", "ab EIx cd"},
      {"EI before ID abandons the image", "BI /W 1 EI Q", "BI() Q()", ""},
      {"a stream ending inside filtered data completes it", "BI /F /A85 ID abc EI",
       "BI() image", "abc"},
      {"a stream ending inside counted data drops it", "BI /W 8 /H 2 /BPC 8 /CS /G ID ab",
       "BI()", ""},
      {"a dictionary closed before ID leaves nothing open behind it",
       "BI /W 1 >> [/G ID x EI Q", "BI() image Q()", ""},
  };
  for (const ImageCase& c : cases) {
    RecordingSink sink;
    sink.Run(c.content);
    EXPECT_EQ(sink.Joined(), c.ops) << c.name;
    if (!sink.images.empty()) {
      const CPDF_StreamObj* image = sink.images[0].get();
      // The size is passed explicitly because the padded ASCIIHex data contain a zero byte, at
      // which a plain C string would end.
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(image->MemoryData()),
                            static_cast<size_t>(image->RawSize())),
                c.data)
          << c.name;
    }
  }
}

TEST(ContentSyntax, InlineImageDictionaryIsExpanded) {
  RecordingSink sink;
  sink.colorSpace = CPDF_NameObj::New("DeviceCMYK");
  // Keys, and filter names even inside an array, are given in their short forms and must come out
  // in full. CS0 is not a short form, so it goes through ColorSpaceResource and is replaced by the
  // object found there.
  sink.Run("BI /W 1 /H 1 /BPC 8 /CS /CS0 /F [/AHx] /DP [null] /D [1 0] ID 00>EI");
  ASSERT_EQ(sink.images.size(), 1u);
  EXPECT_EQ(RecordingSink::Describe(sink.images[0]->Dict()),
            "<</Width 1 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceCMYK "
            "/Filter [/ASCIIHexDecode] /DecodeParms [null] /Decode [1 0] >>");
}

TEST(ContentSyntax, IdenticalInlineDictionariesAreParsedOnce) {
  RecordingSink sink;
  // One gray pixel at 8 bits is a single byte, so the data are "a" and "b" and each EI is
  // recognised although no white space precedes it.
  sink.Run("BI /W 1 /H 1 /BPC 8 /CS /G ID aEI BI /W 1 /H 1 /BPC 8 /CS /G ID bEI");
  ASSERT_EQ(sink.images.size(), 2u);
  // Each image owns its dictionary, equal in content.
  EXPECT_NE(sink.images[0]->Dict(), sink.images[1]->Dict());
  EXPECT_EQ(RecordingSink::Describe(sink.images[0]->Dict()),
            RecordingSink::Describe(sink.images[1]->Dict()));
}

std::string Deflated(const std::string& data) {
  // compressBound gives the worst-case size to allocate. compress then overwrites size with the
  // length really written, and the string is cut to it so that no filler bytes follow the Flate
  // data.
  uLongf size = compressBound(data.size());
  std::string out(size, '\0');
  compress(reinterpret_cast<Bytef*>(out.data()), &size,
           reinterpret_cast<const Bytef*>(data.data()), data.size());
  out.resize(size);
  return out;
}

TEST(ContentSyntax, InlineFlateEndNeedsTheCheckWhenShort) {
  // 1000 × 1 gray: 1000 bytes expected, so 100 bytes of data pass without decoding. Fewer must
  // decode to exactly 100 bytes (or not be consumed at all) for " EI " to end the image.
  struct Case {
    const char* name;
    std::string data;
    bool endsAtFirstEI;
  };
  // The 120 bytes of x are over the length that needs a check, so they end the image although they
  // are not Flate data. The others compress to far fewer bytes and are judged by decoding: a row
  // of 1000 pixels at 8 bits needs 1000 bytes, which the 1000 letters match and the 500 do not.
  const Case cases[] = {
      {"long enough", std::string(120, 'x'), true},
      {"short, and not Flate data at all", "xx", false},
      {"short, and decoding to the expected length", Deflated(std::string(1000, 'a')), true},
      {"short, and decoding to another length", Deflated(std::string(500, 'a')), false},
  };
  for (const Case& c : cases) {
    RecordingSink sink;
    // Long enough that, when the first EI is refused, the data up to the second one pass on length
    // alone: 100 bytes of tail and 4 of " EI " come on top of the case's own data.
    const std::string tail(100, 'm');
    sink.Run("BI /W 1000 /H 1 /BPC 8 /CS /G /F /Fl ID " + c.data + " EI " + tail + " EI Q");
    ASSERT_EQ(sink.images.size(), 1u) << c.name;
    const std::string data(reinterpret_cast<const char*>(sink.images[0]->MemoryData()),
                           static_cast<size_t>(sink.images[0]->RawSize()));
    EXPECT_EQ(data, c.endsAtFirstEI ? c.data : c.data + " EI " + tail) << c.name;
  }
}

TEST(ContentSyntax, InlineFlateChecksAreBounded) {
  // 10^8 bytes expected, so the data never reach the share that ends the image unchecked, and
  // every " EI " would decode all the data so far: a megabyte each.
  const uint64_t decoded = 1 << 20;
  const std::string data = Deflated(std::string(decoded, '\0'));
  std::string candidates;
  // Each refused candidate adds its 5 bytes to the data. There must be more candidates than
  // allowed checks, or the limit would not be reached.
  for (int i = 0; i < 1000; ++i) candidates += " EI x";
  const uint64_t checks = kMaxInlineFlateChecks;
  // Upper bound for one check: all the compressed data plus the refused candidates read so far, at
  // most 5 bytes for each check, and the full decoded output.
  const uint64_t perCheck = data.size() + 5 * checks + decoded;
  struct Case {
    const char* name;
    uint64_t budget;
    uint64_t maxWork;
  };
  // Compressed input is charged as well as output, so a budget of three times the output pays for
  // no more than three full decodes; the remaining checks are allowed just the input they would
  // have read.
  const Case cases[] = {
      {"the image ends at the candidate after the last check", UINT64_MAX, checks * perCheck},
      // Once refused, a check decodes nothing: only the data it would have read are counted.
      {"a check the budget cannot pay decodes nothing", 3 * decoded,
       3 * perCheck + checks * (data.size() + 5 * checks)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingSink sink;
    sink.decodeBudget = c.budget;
    sink.Run("BI /W 100000000 /H 1 /BPC 8 /CS /G /F /Fl ID " + data + candidates + " EI Q");
    EXPECT_LE(sink.decodeWork, c.maxWork);
    ASSERT_EQ(sink.images.size(), 1u);
    // The same length is expected under both budgets, so a check refused for lack of budget uses
    // up one of the allowed checks as well. The candidate after the last of them ends the image,
    // with 5 bytes kept for each one passed over.
    EXPECT_EQ(sink.images[0]->RawSize(), data.size() + 5 * checks);
  }
}

}  // namespace
