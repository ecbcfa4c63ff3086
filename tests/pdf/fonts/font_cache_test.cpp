/*
 * Checks that the cache shares one reference-counted font per dictionary or stock font, and picks
 * the kind of font from the dictionary. The cache holds a reference of its own, so a count of 1
 * means that nobody else uses the font, and only then does ReleaseFont let go of it. Callers
 * therefore drop their own pointer first and pass the raw one.
 */
#include "pdf/fonts/font_cache.h"

#include <gtest/gtest.h>

#include "tests/pdf/fonts/font_test_doc.h"

namespace {

TEST(FontCache, OneFontPerDictionaryUntilReleased) {
  FontTestDoc doc({{4, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"},
                   {5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"}});
  ASSERT_TRUE(doc.Opened());
  CPDF_FontCache cache;
  CQZ_RetainPtr<CPDF_Font> first = cache.GetFont(doc.Dict(4));
  ASSERT_TRUE(first);
  EXPECT_EQ(cache.GetFont(doc.Dict(4)), first);
  // Fonts are told apart by dictionary object, not by content: 4 and 5 have the same text but get
  // two fonts.
  EXPECT_NE(cache.GetFont(doc.Dict(5)), first);
  EXPECT_EQ(first->RefCount(), 2);  // the cache and this test

  // Released while someone holds it: the cache keeps it and gives it out again.
  cache.ReleaseFont(first.Get());
  EXPECT_EQ(first->RefCount(), 2);
  EXPECT_EQ(cache.GetFont(doc.Dict(4)), first);

  // Released when only the cache holds it: gone, and made afresh on the next request.
  const CPDF_Font* raw = first.Get();
  // `raw` is taken before the reset, which clears `first`. The cache's own reference keeps it
  // valid up to ReleaseFont; after that it must not be read.
  first.Reset();
  EXPECT_EQ(raw->RefCount(), 1);
  cache.ReleaseFont(raw);
  CQZ_RetainPtr<CPDF_Font> again = cache.GetFont(doc.Dict(4));
  ASSERT_TRUE(again);
  // A new font may land at the old address, so comparing pointers would prove nothing; the count
  // and a width show a working, cached font.
  EXPECT_EQ(again->RefCount(), 2);
  EXPECT_EQ(again->CharWidth('A'), 667);
  // Null is accepted by both calls, and the lookup answers it with null.
  cache.ReleaseFont(nullptr);
  EXPECT_FALSE(cache.GetFont(nullptr));
}

TEST(FontCache, StockFonts) {
  FontTestDoc doc({});
  ASSERT_TRUE(doc.Opened());
  CPDF_FontCache cache;
  const struct {
    const char* name;
    int32_t widthOfA;  // -1: no stock font
  } cases[] = {
      {"Helvetica", 667},
      {"Helvetica-BoldOblique", 722},
      {"Times-Roman", 722},
      {"Courier-Oblique", 600},
      {"Arial", 667},
      {"Arial,Bold", 722},
      {"CourierNew", 600},
      {"Symbol", 722},
      {"ZapfDingbats", 692},
      {"Frutiger", -1},
      {"", -1},
  };
  for (const auto& c : cases) {
    CQZ_RetainPtr<CPDF_Font> font = cache.GetStockFont(c.name);
    if (c.widthOfA < 0) {
      EXPECT_FALSE(font) << c.name;
      continue;
    }
    ASSERT_TRUE(font) << c.name;
    EXPECT_EQ(font->CharWidth('A'), c.widthOfA) << c.name;
    // A stock font is made from a name alone, so there is no dictionary to return.
    EXPECT_EQ(font->FontDict(), nullptr) << c.name;
  }
  CQZ_RetainPtr<CPDF_Font> helvetica = cache.GetStockFont("Helvetica");
  // Aliases lead to the same cached font, not to an equal copy.
  EXPECT_EQ(cache.GetStockFont("Arial"), helvetica);
  const CPDF_Font* raw = helvetica.Get();
  helvetica.Reset();
  cache.ReleaseFont(raw);
  EXPECT_TRUE(cache.GetStockFont("Helvetica"));
}

TEST(FontCache, KindsByDictionary) {
  // Object 6 holds its descendant directly and not by reference. Object 7 has no Subtype and 8 has
  // MMType1; both must come out as Type 1.
  FontTestDoc doc({{4, "<< /Type /Font /Subtype /TrueType /BaseFont /Arial >>"},
                   {5, "<< /Type /Font /Subtype /Type3 /Widths [] >>"},
                   {6,
                    "<< /Type /Font /Subtype /Type0 /Encoding /Identity-H "
                    "/DescendantFonts [<< /Subtype /CIDFontType0 >>] >>"},
                   {7, "<< /Type /Font /BaseFont /Courier >>"},
                   {8, "<< /Type /Font /Subtype /MMType1 /BaseFont /Courier >>"}});
  ASSERT_TRUE(doc.Opened());
  CPDF_FontCache cache;
  const struct {
    int num;
    FontType type;
  } cases[] = {{4, FontType::kTrueType},
               {5, FontType::kType3},
               {6, FontType::kCid},
               {7, FontType::kType1},
               {8, FontType::kType1}};
  for (const auto& c : cases) {
    CQZ_RetainPtr<CPDF_Font> font = cache.GetFont(doc.Dict(c.num));
    ASSERT_TRUE(font) << c.num;
    EXPECT_EQ(font->Type(), c.type) << c.num;
  }
  // Preparing anything but a Type 3 font does nothing.
  CPDF_FontCache::PrepareType3(cache.GetFont(doc.Dict(4)).Get(), nullptr, nullptr, 0);
  CPDF_FontCache::PrepareType3(nullptr, nullptr, nullptr, 0);
}

}  // namespace
