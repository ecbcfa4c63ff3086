/*
 * Checks the layout of text objects: where items start, how far the text advances and which box it
 * covers. The tests put a TestFont with fixed metrics into the text parameters, set the item codes
 * and call ComputeBox, which works out positions, advance and box. Metrics are in thousandths of
 * the font size, so a width of 500 at size 10 moves the text on by 5. Copied objects share their
 * parameter records, and GetWritable has to be used before changing one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "pdf/page/text_object.h"
#include "tests/pdf/page/page_test_doubles.h"

namespace {

struct TextSetup {
  CQZ_RetainPtr<TestFont> font = QZ_MakeRetain<TestFont>();
  CPDF_TextObject text;

  TextSetup() {
    CPDF_TextParams* params = text.textParams.GetWritable();
    params->font = font;
  }
};

}  // namespace

// A kerning marker's slot keeps the raw value instead of a position. With 500 the next glyph
// starts at 5 - 500 * 10 / 1000 = 0, on top of the first, so the box is one glyph wide; with -1000
// it starts at 15 and the advance ends at 20.
TEST(TextBoxTest, PositionsAdvanceAndBox) {
  struct Case {
    const char* label;
    std::vector<uint32_t> codes;
    std::vector<float> kernings;
    float fs, tc, tw, th;
    std::vector<float> positions;  // for items 1..n-1
    float advance;
    CQZ_BoxF box;  // origin (100, 200), identity matrix
  };
  // Glyphs: width 500, box x 0..500, y -200..800 (thousandths).
  const Case cases[] = {
      {"two characters", {65, 66}, {}, 10, 0, 0, 1, {5}, 10, {100, 110, 198, 208}},
      {"character spacing", {65, 66}, {}, 10, 1, 0, 1, {6}, 12, {100, 111, 198, 208}},
      {"word spacing on code 32 only", {65, 32, 66}, {}, 10, 0, 3, 1, {5, 13}, 18,
       {100, 118, 198, 208}},
      {"kerning marker moves back", {65, kKerningMarker, 66}, {500}, 10, 0, 0, 1, {500, 0},
       5, {100, 105, 198, 208}},
      {"horizontal scale scales only the advance", {65, 66}, {}, 10, 0, 0, 0.5f, {5}, 5,
       {100, 110, 198, 208}},
      {"negative kerning moves on", {65, kKerningMarker, 66}, {-1000}, 10, 0, 0, 1,
       {-1000, 15}, 20, {100, 120, 198, 208}},
  };
  for (const Case& c : cases) {
    TextSetup s;
    s.text.SetOrigin(100, 200);
    s.text.SetItems(c.codes, c.kernings);
    // Start at -1 so that a value ComputeBox does not write shows up.
    double ax = -1, ay = -1;
    s.text.ComputeBox(c.fs, c.tc, c.tw, c.th, &ax, &ay);
    for (size_t i = 0; i < c.positions.size(); ++i) {
      EXPECT_FLOAT_EQ(s.text.PositionAt(static_cast<int32_t>(i + 1)), c.positions[i])
          << c.label << " item " << i + 1;
    }
    EXPECT_DOUBLE_EQ(ax, c.advance) << c.label;
    EXPECT_EQ(ay, 0) << c.label;
    EXPECT_EQ(s.text.Box(), c.box) << c.label;
  }
}

// Two glyphs of width 500 advance 10 at size 10; the word spacing of 4 joins in only when the font
// reports code 32 as one byte.
TEST(TextBoxTest, CidSpaceTakesWordSpacingOnlyAsOneByteCode) {
  for (bool oneByte : {true, false}) {
    CQZ_RetainPtr<TestFont> font =
        QZ_MakeRetain<TestFont>(500, CPDF_GlyphBox{0, 0, 500, 1000}, FontType::kCid);
    font->spaceOneByte = oneByte;
    CPDF_TextObject text;
    text.textParams.GetWritable()->font = font;
    text.SetItems({32, 65}, {});
    double ax = 0, ay = 0;
    text.ComputeBox(10, 0, 4, 1, &ax, &ay);
    EXPECT_DOUBLE_EQ(ax, oneByte ? 14 : 10) << oneByte;
  }
}

TEST(TextBoxTest, VerticalWriting) {
  CQZ_RetainPtr<TestFont> font =
      QZ_MakeRetain<TestFont>(1000, CPDF_GlyphBox{0, -120, 1000, 880}, FontType::kCid);
  font->vertical = true;
  // Taking this origin off the glyph box leaves x -500..500 and y -1000..0, a 10-unit square below
  // the line at size 10.
  font->originX = 500;
  font->originY = 880;
  font->verticalAdvance = -1000;
  CPDF_TextObject text;
  text.textParams.GetWritable()->font = font;
  text.SetItems({1, 2}, {});
  double ax = 0, ay = 0;
  // The horizontal scale of 2 has no effect here: each glyph moves down by 10, so two reach -20.
  text.ComputeBox(10, 0, 0, 2, &ax, &ay);
  EXPECT_EQ(ax, 0);
  EXPECT_DOUBLE_EQ(ay, -20);
  EXPECT_FLOAT_EQ(text.PositionAt(1), -10);
  // Each glyph hangs below its vertical origin and is centred on the line.
  EXPECT_EQ(text.Box(), CQZ_BoxF(-5, 5, -20, 0));
}

TEST(TextBoxTest, MatrixStrokeModesAndApplyMatrix) {
  TextSetup s;
  s.text.SetItems({65}, {});
  CPDF_TextParams* params = s.text.textParams.GetWritable();
  // ApplyMatrix lays the text out again from the record.
  params->fontSize = 10;
  // The glyph's box at size 10, 0..5 by -2..8, becomes 0..10 by -6..24.
  params->SetLinear(CQZ_Affine(2, 0, 0, 3, 0, 0));
  double ax = 0, ay = 0;
  s.text.ComputeBox(10, 0, 0, 1, &ax, &ay);
  EXPECT_EQ(s.text.Box(), CQZ_BoxF(0, 10, -6, 24));

  // Stroking modes grow by half the line width, scaled up with the CTM it is stroked under.
  for (int32_t mode = 0; mode <= 7; ++mode) {
    CPDF_TextParams* p = s.text.textParams.GetWritable();
    p->renderMode = mode;
    p->SetStrokeCtm(CQZ_Affine(1, 0, 0, 1, 0, 0));
    s.text.strokeParams.GetWritable()->lineWidth = 4;
    s.text.ComputeBox(10, 0, 0, 1, &ax, &ay);
    const float grow = IsStrokingTextMode(mode) ? 2 : 0;
    EXPECT_EQ(s.text.Box(), CQZ_BoxF(-grow, 10 + grow, -6 - grow, 24 + grow)) << mode;
  }
  // Half of line width 4, scaled by 3, adds 6 on each side.
  s.text.textParams.GetWritable()->SetStrokeCtm(CQZ_Affine(3, 0, 0, 3, 0, 0));
  s.text.textParams.GetWritable()->renderMode = 1;
  s.text.ComputeBox(10, 0, 0, 1, &ax, &ay);
  EXPECT_EQ(s.text.Box(), CQZ_BoxF(-6, 16, -12, 30));
  // Back to a mode without stroking, so the boxes compared below are free of that growth.
  s.text.textParams.GetWritable()->renderMode = 0;

  // ApplyMatrix moves origin and matrix and leaves a shared record untouched.
  s.text.ComputeBox(10, 0, 0, 1, &ax, &ay);
  s.text.SetUserOrigin(7, 8);
  CPDF_TextObject other;
  ASSERT_TRUE(other.AssignFrom(s.text));
  other.ApplyMatrix(CQZ_Affine(1, 0, 0, 1, 50, 60));
  EXPECT_EQ(other.OriginX(), 50);
  EXPECT_EQ(other.OriginY(), 60);
  EXPECT_EQ(other.Box(), CQZ_BoxF(50, 60, 54, 84));
  EXPECT_EQ(s.text.Box(), CQZ_BoxF(0, 10, -6, 24));
  // Acts on the text as already moved: the origin goes from (50, 60) to (25, 30) and the matrix
  // from 2 and 3 to 1 and 1.5.
  other.ApplyMatrix(CQZ_Affine(0.5f, 0, 0, 0.5f, 0, 0));
  EXPECT_EQ(other.textParams->matrix[0], 1);
  EXPECT_EQ(other.textParams->matrix[3], 1.5f);
  EXPECT_EQ(s.text.textParams->matrix[0], 2);
  EXPECT_EQ(other.Box(), CQZ_BoxF(25, 30, 27, 42));
  // What the text was shown with stays; only the CTM moves.
  EXPECT_EQ(other.textParams->ctm, CQZ_Affine(0.5, 0, 0, 0.5, 25, 30));
  EXPECT_EQ(s.text.textParams->ctm, CQZ_Affine());
  EXPECT_EQ(other.UserOriginX(), 7);
  EXPECT_EQ(other.UserOriginY(), 8);
}

TEST(TextBoxTest, WithoutFontTheBoxIsTheOrigin) {
  CPDF_TextObject text;
  text.SetOrigin(3, 4);
  // The leading marker does not count as an item.
  text.SetItems({kKerningMarker, 65}, {});
  EXPECT_EQ(text.CountItems(), 1);
  double ax = 1, ay = 1;
  text.ComputeBox(10, 0, 0, 1, &ax, &ay);
  EXPECT_EQ(ax, 0);
  EXPECT_EQ(text.Box(), CQZ_BoxF(3, 3, 4, 4));
}
