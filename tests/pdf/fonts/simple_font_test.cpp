/*
 * Checks the widths, glyph boxes and codes of fonts whose codes are one byte long. WidthOf turns a
 * table row into a fresh document and cache and returns one width, so rows can't affect each
 * other. The rows cover the sources of a width, from the Widths array to the standard metrics that
 * the font name and encoding select. The other two tests ask for boxes that are never too small
 * and for text that survives decoding and encoding.
 */
#include <gtest/gtest.h>

#include <string>

#include "pdf/fonts/font_cache.h"
#include "tests/pdf/fonts/font_test_doc.h"

namespace {

struct WidthCase {
  const char* name;
  std::string font;  // the font dictionary's entries
  uint32_t code;
  int32_t width;
};

// A row can point to two ready descriptors: object 5, whose MissingWidth 111 is a width no other
// source in the table gives, and object 6, which marks the font as fixed-pitch. A font that
// doesn't load gives -1, which no row expects, so the row fails by name and nothing is read
// through a null pointer.
int32_t WidthOf(const std::string& fontEntries, uint32_t code) {
  FontTestDoc doc({{4, "<< /Type /Font " + fontEntries + " >>"},
                   {5, "<< /Type /FontDescriptor /MissingWidth 111 /Flags 32 >>"},
                   {6, "<< /Type /FontDescriptor /Flags 1 >>"}});
  EXPECT_TRUE(doc.Opened());
  CPDF_FontCache cache;
  CQZ_RetainPtr<CPDF_Font> font = cache.GetFont(doc.Dict(4));
  EXPECT_TRUE(font);
  return font ? font->CharWidth(code) : -1;
}

TEST(SimpleFont, WidthsFromTheDictionaryAndTheStandardMetrics) {
  // A width is found at code minus FirstChar: 33 gives index 1, and 300.6 rounds to 301. Codes 31
  // and 35 lie just outside on either side.
  const std::string widths =
      "/Subtype /TrueType /BaseFont /Foo /FirstChar 32 /LastChar 34 /Widths [250 300.6 400] "
      "/FontDescriptor 5 0 R ";
  const WidthCase cases[] = {
      {"first code", widths, 32, 250},
      {"real width rounds", widths, 33, 301},
      {"last code", widths, 34, 400},
      {"below FirstChar gives MissingWidth", widths, 31, 111},
      {"above LastChar gives MissingWidth", widths, 35, 111},
      {"LastChar short of the array ends it",
       "/Subtype /Type1 /BaseFont /Foo /FirstChar 32 /LastChar 33 /Widths [250 300 400] "
       "/FontDescriptor 5 0 R",
       34, 111},
      {"a width that is no number gives MissingWidth",
       "/Subtype /Type1 /FirstChar 32 /Widths [250 /x] /FontDescriptor 5 0 R", 33, 111},
      {"hostile FirstChar", "/Subtype /Type1 /FirstChar -2147483648 /Widths [1 2]", 0, 0},
      {"Widths win over the standard metrics",
       "/Subtype /Type1 /BaseFont /Helvetica /FirstChar 65 /Widths [999]", 65, 999},
      // Without Widths a standard name gives the standard metrics.
      {"Helvetica A", "/Subtype /Type1 /BaseFont /Helvetica", 'A', 667},
      {"Helvetica space", "/Subtype /Type1 /BaseFont /Helvetica", ' ', 278},
      {"Helvetica-Bold A", "/Subtype /Type1 /BaseFont /Helvetica-Bold", 'A', 722},
      {"Times-Roman A", "/Subtype /Type1 /BaseFont /Times-Roman", 'A', 722},
      {"Courier A", "/Subtype /Type1 /BaseFont /Courier", 'A', 600},
      {"subset prefix and style suffix", "/Subtype /TrueType /BaseFont /ABCDEF+Arial,Bold", 'A',
       722},
      {"Arial alias", "/Subtype /TrueType /BaseFont /ArialMT", 'A', 667},
      {"TimesNewRoman italic", "/Subtype /TrueType /BaseFont /TimesNewRomanPS-ItalicMT", 'A', 611},
      {"Symbol own encoding", "/Subtype /Type1 /BaseFont /Symbol", 'a', 631},
      {"ZapfDingbats own encoding", "/Subtype /Type1 /BaseFont /ZapfDingbats", '!', 974},
      {"unknown fixed-pitch name stands in as Courier",
       "/Subtype /TrueType /BaseFont /Consolas /FontDescriptor 6 0 R", 'A', 600},
      {"unknown name stands in as Helvetica", "/Subtype /Type1 /BaseFont /Frutiger", 'A', 667},
      {"a name that only starts like a family is not it",
       "/Subtype /Type1 /BaseFont /ArialNarrow /FontDescriptor 6 0 R", 'A', 600},
      // Encodings choose the glyph whose standard width is taken.
      {"StandardEncoding quoteright", "/Subtype /Type1 /BaseFont /Helvetica", 0x27, 222},
      {"WinAnsi quotesingle", "/Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding",
       0x27, 191},
      {"WinAnsi Euro", "/Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding", 0x80,
       556},
      {"WinAnsi undefined code shows a bullet",
       "/Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding", 0x81, 350},
      {"WinAnsi twosuperior", "/Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding",
       0xB2, 333},
      {"MacRoman fi", "/Subtype /Type1 /BaseFont /Helvetica /Encoding /MacRomanEncoding", 0xDE,
       500},
      {"MacRoman Adieresis", "/Subtype /Type1 /BaseFont /Helvetica /Encoding /MacRomanEncoding",
       0x80, 667},
      {"Differences rename a code",
       "/Subtype /Type1 /BaseFont /Times-Roman /Encoding << /Differences [65 /B /space] >>", 65,
       667},
      {"Differences run on to the next code",
       "/Subtype /Type1 /BaseFont /Times-Roman /Encoding << /Differences [65 /B /space] >>", 66,
       250},
      {"Differences leave other codes to the base",
       "/Subtype /Type1 /BaseFont /Helvetica /Encoding << /BaseEncoding /WinAnsiEncoding "
       "/Differences [65 /B] >>",
       0x80, 556},
      {"an unknown glyph name has no width",
       "/Subtype /Type1 /BaseFont /Helvetica /Encoding << /Differences [65 /g123] >>", 65, 0},
      {"Differences with codes out of range are skipped",
       "/Subtype /Type1 /BaseFont /Helvetica /Encoding << /Differences [300 /B -5 /C 65] >>", 65,
       667},
  };
  for (const WidthCase& c : cases) EXPECT_EQ(WidthOf(c.font, c.code), c.width) << c.name;
}

// Boxes may be too large but not too small, since a clip could be dropped if drawing reached
// beyond its box. The three fonts differ in what is known: a descriptor's box, standard metrics,
// or just an advance.
TEST(SimpleFont, BoxesErrLarge) {
  FontTestDoc doc({{4,
                    "<< /Type /Font /Subtype /TrueType /BaseFont /Foo /FirstChar 65 "
                    "/Widths [1500] /FontDescriptor 5 0 R >>"},
                   {5, "<< /Type /FontDescriptor /FontBBox [1000 -200 -100 900] >>"},
                   {6, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"},
                   {7,
                    "<< /Type /Font /Subtype /Type1 /BaseFont /Foo /FirstChar 65 "
                    "/Widths [500] >>"}});
  ASSERT_TRUE(doc.Opened());
  CPDF_FontCache cache;

  // The descriptor's box, in any corner order, widened to cover the advance.
  CPDF_GlyphBox box = cache.GetFont(doc.Dict(4))->CharBox('A');
  // The x corners of [1000 -200 -100 900] are given in reverse, so the smaller one must become the
  // left edge.
  EXPECT_EQ(box.left, -100);
  EXPECT_EQ(box.bottom, -200);
  // The advance of 1500 goes past the box's own edge at 1000 and sets the right side; the other
  // three sides stay as the descriptor gives them.
  EXPECT_EQ(box.right, 1500);
  EXPECT_EQ(box.top, 900);

  // The standard glyph box (A: 17 0 653 729) with a margin, never inside it.
  box = cache.GetFont(doc.Dict(6))->CharBox('A');
  EXPECT_LT(box.left, 17);
  EXPECT_LT(box.bottom, 0);
  // Compared with the advance of 667, not the glyph's edge at 653, so the box must cover both.
  EXPECT_GT(box.right, 667);
  EXPECT_GT(box.top, 729);

  // Nothing known of the shape: far beyond the advance on every side.
  box = cache.GetFont(doc.Dict(7))->CharBox('A');
  // The advance is 500, so each bound asks for at least 500 units of room: right must reach 500 +
  // 500 = 1000.
  EXPECT_LE(box.left, -500);
  EXPECT_LE(box.bottom, -500);
  EXPECT_GE(box.right, 1000);
  EXPECT_GE(box.top, 1000);
}

TEST(SimpleFont, OneBytePerCodeAndBack) {
  FontTestDoc doc({{4, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"}});
  ASSERT_TRUE(doc.Opened());
  CPDF_FontCache cache;
  CQZ_RetainPtr<CPDF_Font> font = cache.GetFont(doc.Dict(4));
  ASSERT_TRUE(font);
  EXPECT_EQ(font->Type(), FontType::kType1);
  // The font returns the document's own dictionary object, not a copy.
  EXPECT_EQ(font->FontDict(), doc.Dict(4));
  EXPECT_TRUE(font->IsSpaceOneByte());
  // The length is needed to keep the zero byte, which must count as a code like any other.
  const std::string text("A\x00\xFF", 3);
  const CQZ_ByteView bytes(text);
  EXPECT_EQ(font->CountCodes(bytes), 3);
  CQZ_GrowBuf out;
  size_t offset = 0;
  while (offset < text.size()) {
    const uint32_t code = font->NextCode(bytes, offset);
    EXPECT_EQ(font->CodeLength(code), 1);
    font->AppendCode(code, out);
  }
  EXPECT_EQ(std::string(out.AsView().AsStringView()), text);
  // At the end nothing is consumed.
  EXPECT_EQ(font->NextCode(bytes, offset), 0u);
  // A zero byte also reads as code 0, so only the offset that stays put tells the end of the text
  // from a real code.
  EXPECT_EQ(offset, text.size());
}

}  // namespace
