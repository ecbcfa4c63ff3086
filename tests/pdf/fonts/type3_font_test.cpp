#include <gtest/gtest.h>

#include <string>

#include "pdf/fonts/font_cache.h"
#include "pdf/fonts/type3_glyphs.h"
#include "tests/pdf/fonts/font_test_doc.h"

namespace {

// Stands in for the page-content layer: answers a fixed `d1` or `d0` record, and can show a
// glyph of a font from inside the procedure, as a glyph that draws text would.
class FakeGlyphParser final : public IPDF_Type3GlyphParser {
 public:
  bool ParseGlyph(CPDF_Font* font, CPDF_StreamObj* proc, CPDF_DictObj* resources, int32_t level,
                  CPDF_Type3GlyphRecord* record) override {
    (void)proc;
    ++calls;
    lastResources = resources;
    lastLevel = level;
    if (nested) {
      // The procedure selects the font it belongs to and shows a glyph of it.
      CPDF_FontCache::PrepareType3(nested, resources, this, level);
      nestedBox = nested->CharBox('a');
    }
    (void)font;
    *record = answer;
    return parses;
  }

  CPDF_Type3GlyphRecord answer;
  bool parses = true;
  CPDF_Font* nested = nullptr;
  CPDF_GlyphBox nestedBox;
  int calls = 0;
  CPDF_DictObj* lastResources = nullptr;
  int32_t lastLevel = 0;
};

// A Type 3 font (object 4) whose glyph `a` (code 97) is the procedure in object 5.
struct Type3Doc {
  explicit Type3Doc(const std::string& entries)
      : doc({{4,
              "<< /Type /Font /Subtype /Type3 /FirstChar 97 /LastChar 98 "
              "/Encoding << /Differences [97 /a /b] >> /CharProcs << /a 5 0 R >> " +
                  entries + " >>"},
             {5, "", true, "0 0 d0"},
             {6, "<< /ProcSet [/PDF] >>"}}) {
    EXPECT_TRUE(doc.Opened());
    font = cache.GetFont(doc.Dict(4));
    EXPECT_TRUE(font && font->IsType3());
  }
  FontTestDoc doc;
  CPDF_FontCache cache;
  CQZ_RetainPtr<CPDF_Font> font;
};

CPDF_Type3GlyphRecord D1(int32_t llx, int32_t lly, int32_t urx, int32_t ury) {
  CPDF_Type3GlyphRecord record;
  record.kind = 0;
  record.box[0] = llx;
  record.box[1] = lly;
  record.box[2] = urx;
  record.box[3] = ury;
  return record;
}

TEST(Type3Font, WidthsThroughFontMatrix) {
  const struct {
    const char* name;
    const char* entries;
    uint32_t code;
    int32_t width;
  } cases[] = {
      {"1/1000 scale", "/FontMatrix [0.001 0 0 0.001 0 0] /Widths [500 250]", 'a', 500},
      {"1/500 scale", "/FontMatrix [0.002 0 0 0.002 0 0] /Widths [500 250]", 'b', 500},
      {"glyph space of 1", "/FontMatrix [1 0 0 1 0 0] /Widths [0.75]", 'a', 750},
      {"no FontMatrix reads as 1/1000", "/Widths [600]", 'a', 600},
      {"singular FontMatrix reads as 1/1000", "/FontMatrix [0 0 0 0 0 0] /Widths [600]", 'a', 600},
      {"code without a width", "/FontMatrix [0.001 0 0 0.001 0 0] /Widths [500]", 'c', 0},
      {"code past LastChar", "/FontMatrix [0.001 0 0 0.001 0 0] /Widths [500 250 125]", 'c', 0},
  };
  for (const auto& c : cases) {
    Type3Doc doc(c.entries);
    EXPECT_EQ(doc.font->CharWidth(c.code), c.width) << c.name;
  }
}

TEST(Type3Font, GlyphBoxFromTheProcedureParsedOnce) {
  Type3Doc doc(
      "/FontMatrix [0.01 0 0 0.01 0 0] /FontBBox [0 0 50 50] /Widths [50 50] "
      "/Resources 6 0 R");
  FakeGlyphParser parser;
  parser.answer = D1(10000, -20000, 40000, 70000);  // 10 -20 40 70 d1, times 1000

  // Before it is prepared the font answers its FontBBox and keeps nothing.
  CPDF_GlyphBox box = doc.font->CharBox('a');
  EXPECT_EQ(box.right, 500);
  EXPECT_EQ(box.top, 500);

  CPDF_FontCache::PrepareType3(doc.font.Get(), nullptr, &parser, 3);
  box = doc.font->CharBox('a');
  EXPECT_EQ(box.left, 0);  // covers the advance from 0
  EXPECT_EQ(box.bottom, -200);
  EXPECT_EQ(box.right, 500);
  EXPECT_EQ(box.top, 700);
  EXPECT_EQ(parser.lastLevel, 4);
  EXPECT_EQ(parser.lastResources, doc.doc.Dict(6));
  doc.font->CharBox('a');
  EXPECT_EQ(parser.calls, 1);

  // A glyph without a procedure takes the FontBBox.
  box = doc.font->CharBox('b');
  EXPECT_EQ(box.top, 500);
  EXPECT_EQ(parser.calls, 1);
}

TEST(Type3Font, FallbacksWhenTheProcedureGivesNoBox) {
  const struct {
    const char* name;
    CPDF_Type3GlyphRecord record;
    bool parses;
    const char* fontBox;
    int32_t top;
  } cases[] = {
      {"d0 takes the FontBBox", CPDF_Type3GlyphRecord{1, 500, {0, 0, 0, 0}, false}, true,
       "[0 0 1000 900]", 900},
      {"empty d1 takes the FontBBox", D1(0, 0, 0, 0), true, "[0 0 1000 900]", 900},
      {"parse failure takes the FontBBox", D1(0, 0, 1000, 100), false, "[0 0 1000 900]", 900},
      {"no FontBBox either: a wide box", D1(0, 0, 0, 0), true, "[0 0 0 0]", 2000},
  };
  for (const auto& c : cases) {
    Type3Doc doc(std::string("/Widths [500] /FontBBox ") + c.fontBox);
    FakeGlyphParser parser;
    parser.answer = c.record;
    parser.parses = c.parses;
    CPDF_FontCache::PrepareType3(doc.font.Get(), nullptr, &parser, 0);
    EXPECT_EQ(doc.font->CharBox('a').top, c.top) << c.name;
    EXPECT_GE(doc.font->CharBox('a').right, 500) << c.name;
    EXPECT_EQ(parser.calls, 1) << c.name;
  }
}

TEST(Type3Font, ResourcesLevelAndSelfReference) {
  // Without its own resources the font takes those in force where it was selected.
  Type3Doc doc("/Widths [500] /FontBBox [0 0 1000 1000]");
  CPDF_DictObj* pageResources = doc.doc.Dict(6);
  FakeGlyphParser parser;
  parser.answer = D1(0, 0, 500000, 600000);  // 0 0 500 600 d1

  // Too deep: not parsed, and asked again later it is.
  CPDF_FontCache::PrepareType3(doc.font.Get(), pageResources, &parser, 40);
  EXPECT_EQ(doc.font->CharBox('a').top, 1000);
  EXPECT_EQ(parser.calls, 0);

  // A glyph that shows itself: the inner request answers the FontBBox without parsing, and
  // the outer one keeps its own preparation.
  parser.nested = doc.font.Get();
  CPDF_FontCache::PrepareType3(doc.font.Get(), pageResources, &parser, 1);
  EXPECT_EQ(doc.font->CharBox('a').top, 600);
  EXPECT_EQ(parser.calls, 1);
  EXPECT_EQ(parser.nestedBox.top, 1000);
  EXPECT_EQ(parser.lastResources, pageResources);
  EXPECT_EQ(parser.lastLevel, 2);
}

}  // namespace
