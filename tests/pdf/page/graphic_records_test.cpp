/*
 * Checks the records that page objects carry for their graphics state: clip paths and clipping
 * texts, colour values, and blend mode and rendering intent. The clip tests build rectangles and
 * texts with known boxes, then compare merged path counts, intersected boxes, and what copies
 * share after one side is transformed. The colour tests set a space first, since values and
 * patterns are accepted only against a fitting one, and read the result back as components and a
 * packed RGB hint. The last test feeds names through the lookup and collects warnings in a sink.
 * Expected boxes are written in the order left, right, bottom, top.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "pdf/page/clip_data.h"
#include "pdf/page/color_value.h"
#include "pdf/page/ext_params.h"
#include "pdf/page/message_sink.h"
#include "pdf/page/shading_object.h"
#include "pdf/page/text_object.h"
#include "tests/pdf/page/page_test_doubles.h"

namespace {

// Uses EXPECT because the ASSERT macros return without a value and so cannot stand in a function
// that returns one.
CQZ_PathPoints Rect(float l, float b, float r, float t) {
  CQZ_PathPoints path;
  EXPECT_TRUE(path.AppendRect(l, b, r, t));
  return path;
}

// Only the box is set, which is all that the clip box calculation in these tests reads from a
// text.
std::unique_ptr<CPDF_TextObject> TextAt(const CQZ_BoxF& box) {
  auto text = std::make_unique<CPDF_TextObject>();
  text->SetBox(box);
  return text;
}

// Keeps the warnings in the order they arrive, so a test can compare the whole list and also
// notice a repeated or unexpected one.
class RecordingSink final : public IPDF_MessageSink {
 public:
  void Warning(CQZ_ByteView message) override {
    // Copies the bytes by length, so the stored string does not depend on the view's memory or on
    // a terminating zero.
    messages.emplace_back(message.Data(), message.GetLength());
  }
  std::vector<std::string> messages;
};

}  // namespace

// Appending with merging on drops the last path when it is a rectangle that contains the new path.
// The smaller area alone then describes the same clip.
TEST(ClipDataTest, AppendMergesAContainingRectangle) {
  struct Case {
    const char* label;
    CQZ_PathPoints first, second;
    int paths;
  };
  CQZ_PathPoints triangle;
  const CQZ_PathPoint corners[] = {
      {10, 10, kPathPointMove}, {40, 10, kPathPointLine}, {20, 40, kPathPointLine | 1}};
  ASSERT_TRUE(triangle.SetPoints(corners, 3));
  // The triangle spans 10 to 40 on both axes and so lies within the 0 to 100 rectangle. In the
  // last case the box of the triangle contains the new rectangle, but both paths stay because the
  // earlier one is not a rectangle.
  const Case cases[] = {
      {"smaller rectangle inside", Rect(0, 0, 100, 100), Rect(0, 0, 50, 50), 1},
      {"equal rectangle", Rect(0, 0, 100, 100), Rect(0, 0, 100, 100), 1},
      {"path inside", Rect(0, 0, 100, 100), triangle, 1},
      {"larger rectangle", Rect(0, 0, 50, 50), Rect(0, 0, 100, 100), 2},
      {"overlapping rectangle", Rect(0, 0, 50, 50), Rect(25, 25, 75, 75), 2},
      {"last path not a rectangle", triangle, Rect(15, 15, 20, 20), 2},
  };
  for (const Case& c : cases) {
    CPDF_ClipData clip;
    clip.AppendPath(c.first, kClipNonZero, true);
    clip.AppendPath(c.second, kClipEvenOdd, true);
    ASSERT_EQ(clip.PathCount(), c.paths) << c.label;
    // Whether or not a merge took place, the last entry is the second path with its own even-odd
    // rule. A merge thus replaces the earlier entry and does not discard the new one.
    EXPECT_TRUE(clip.PathAt(c.paths - 1).SharesWith(c.second)) << c.label;
    EXPECT_EQ(clip.RuleAt(c.paths - 1), kClipEvenOdd) << c.label;
  }
  CPDF_ClipData unmerged;
  // With the last argument false even a contained rectangle is added as a second path.
  unmerged.AppendPath(Rect(0, 0, 100, 100), kClipNonZero, false);
  unmerged.AppendPath(Rect(0, 0, 50, 50), kClipNonZero, false);
  EXPECT_EQ(unmerged.PathCount(), 2);
}

TEST(ClipDataTest, ClipBoxIntersectsPathsAndTextGroups) {
  CPDF_ClipData clip;
  // With nothing to clip there is no box at all, which differs from an empty box.
  EXPECT_FALSE(clip.ClipBox().has_value());
  clip.AppendPath(Rect(0, 0, 100, 100), kClipNonZero, false);
  clip.AppendPath(Rect(50, -20, 150, 80), kClipNonZero, false);
  // Left is the larger of 0 and 50, right the smaller of 100 and 150, bottom the larger of 0 and
  // -20, top the smaller of 100 and 80.
  EXPECT_EQ(clip.ClipBox(), CQZ_BoxF(50, 100, 0, 80));

  // One group: the union of its texts (10..90), intersected.
  std::vector<std::unique_ptr<CPDF_TextObject>> group;
  group.push_back(TextAt(CQZ_BoxF(10, 60, 10, 20)));
  group.push_back(TextAt(CQZ_BoxF(70, 90, 30, 40)));
  clip.AppendTextGroup(std::move(group));
  // The group of two texts takes three entries, because a null entry closes it. Code that walks
  // the texts must expect these nulls.
  ASSERT_EQ(clip.TextCount(), 3);
  EXPECT_EQ(clip.TextAt(2), nullptr);
  // The two texts unite to 10..90 by 10..40. Intersected with the path box 50..100 by 0..80 this
  // leaves 50..90 by 10..40.
  EXPECT_EQ(clip.ClipBox(), CQZ_BoxF(50, 90, 10, 40));

  // Copying makes new clipping texts and shares the paths.
  CPDF_ClipData copy(clip);
  EXPECT_NE(copy.TextAt(0), clip.TextAt(0));
  EXPECT_EQ(copy.TextAt(1)->Box(), clip.TextAt(1)->Box());
  EXPECT_EQ(copy.TextAt(2), nullptr);
  EXPECT_TRUE(copy.PathAt(0).SharesWith(clip.PathAt(0)));

  // Transforming the copy leaves the original's shared paths as they were.
  copy.Transform(CQZ_Affine(1, 0, 0, 1, 1000, 0));
  EXPECT_EQ(clip.PathAt(0).BoundingBox(), CQZ_BoxF(0, 100, 0, 100));
  EXPECT_EQ(copy.PathAt(0).BoundingBox(), CQZ_BoxF(1000, 1100, 0, 100));
}

TEST(ClipDataTest, ShadingApplyMatrixFollowsTheClip) {
  CPDF_ShadingObject clipped;
  clipped.clipData.GetWritable()->AppendPath(Rect(0, 0, 10, 10), kClipNonZero, false);
  CPDF_ShadingObject shared;
  // After the assignment both objects refer to the same clip record, so the matrix applied next
  // has to detach the first object's record before changing it.
  ASSERT_TRUE(shared.AssignFrom(clipped));
  clipped.ApplyMatrix(CQZ_Affine(2, 0, 0, 2, 5, 5));
  // The box comes from the transformed clip, as no box was set here: 0 * 2 + 5 = 5 and 10 * 2 + 5
  // = 25 on both axes.
  EXPECT_EQ(clipped.Box(), CQZ_BoxF(5, 25, 5, 25));
  EXPECT_EQ(clipped.Matrix(), CQZ_Affine(2, 0, 0, 2, 5, 5));
  EXPECT_EQ(shared.clipData->PathAt(0).BoundingBox(), CQZ_BoxF(0, 10, 0, 10));

  CPDF_ShadingObject free;
  // With no clip record the object's own box is what the matrix moves.
  free.SetBox(CQZ_BoxF(0, 1, 0, 1));
  free.ApplyMatrix(CQZ_Affine(1, 0, 0, 1, 3, 4));
  EXPECT_EQ(free.Box(), CQZ_BoxF(3, 4, 4, 5));
}

TEST(ColorValueTest, SpaceValuesAndHints) {
  CQZ_RetainPtr<CPDF_ColorSpace> rgb = QZ_MakeRetain<TestColorSpace>(ColorFamily::kDeviceRGB, 3);
  CQZ_RetainPtr<CPDF_ColorSpace> gray = QZ_MakeRetain<TestColorSpace>(ColorFamily::kDeviceGray, 1);
  CPDF_ColorValue color;
  EXPECT_EQ(color.RGBHint(), kUnknownRGB);
  const float two[] = {1, 0.5f};
  // Values are refused until a space is set, since their number is checked against its components.
  EXPECT_FALSE(color.SetValues(two, 2));

  color.SetSpace(rgb);
  // Setting the space fills in its default values, three zeros for this one.
  EXPECT_EQ(color.Values(), std::vector<float>({0, 0, 0}));
  EXPECT_FALSE(color.SetValues(two, 2));  // fewer than the components: unchanged
  EXPECT_EQ(color.Values(), std::vector<float>({0, 0, 0}));
  const float four[] = {1, 0.5f, 0, 0.25f};
  EXPECT_TRUE(color.SetValues(four, 4));
  // Surplus values are dropped: four are given and the first three are kept.
  EXPECT_EQ(color.Values(), std::vector<float>({1, 0.5f, 0}));
  // Red is in the lowest byte: 1 gives FF, 0.5 gives 80 after rounding 127.5 up, and blue 0 gives
  // 00.
  EXPECT_EQ(color.RGBHint(), 0x0080FFu);

  // Setting the same space again resets the values.
  color.SetSpace(rgb);
  EXPECT_EQ(color.Values(), std::vector<float>({0, 0, 0}));

  CPDF_ColorValue other;
  other.SetSpace(rgb);
  EXPECT_TRUE(color == other);
  other.SetSpace(gray);
  EXPECT_FALSE(color == other);
  // Two colours without a space do not compare equal, not even when both are freshly made.
  EXPECT_FALSE(CPDF_ColorValue() == CPDF_ColorValue());
}

TEST(ColorValueTest, PatternColours) {
  CQZ_RetainPtr<CPDF_ColorSpace> base = QZ_MakeRetain<TestColorSpace>(ColorFamily::kDeviceGray, 1);
  // The two pattern spaces differ only in the base space, which is what an uncoloured pattern
  // needs to turn its components into a colour.
  CQZ_RetainPtr<CPDF_ColorSpace> uncolored =
      QZ_MakeRetain<TestColorSpace>(ColorFamily::kPattern, 1, true, base.Get());
  CQZ_RetainPtr<CPDF_ColorSpace> bare =
      QZ_MakeRetain<TestColorSpace>(ColorFamily::kPattern, 1, true, nullptr);
  CQZ_RetainPtr<CPDF_Pattern> colored = QZ_MakeRetain<TestTilingPattern>(true);
  CQZ_RetainPtr<CPDF_Pattern> plain = QZ_MakeRetain<TestTilingPattern>(false);

  CPDF_ColorValue color;
  const float gray[] = {1};
  EXPECT_FALSE(color.SetPattern(colored, gray, 1));  // not a pattern space
  color.SetSpace(uncolored);
  EXPECT_TRUE(color.IsPattern());
  // A pattern space holds no plain component values; the components arrive together with the
  // pattern.
  EXPECT_TRUE(color.Values().empty());
  ASSERT_TRUE(color.SetPattern(plain, gray, 1));
  EXPECT_EQ(color.Pattern(), plain.Get());
  // The gray base converts the component 1 to (1, 1, 1), hence white.
  EXPECT_EQ(color.RGBHint(), 0xFFFFFFu);

  const float many[17] = {};
  // At most 16 components are accepted. With 17 the call fails and the earlier pattern stays in
  // place.
  EXPECT_FALSE(color.SetPattern(colored, many, 17));
  EXPECT_EQ(color.Pattern(), plain.Get());
  EXPECT_TRUE(color.SetPattern(colored, many, 16));
  EXPECT_EQ(color.PatternComponentCount(), 16u);

  color.SetSpace(bare);
  ASSERT_TRUE(color.SetPattern(colored, nullptr, 0));
  EXPECT_EQ(color.RGBHint(), kTilingPatternRGB);
  ASSERT_TRUE(color.SetPattern(plain, nullptr, 0));
  EXPECT_EQ(color.RGBHint(), kUnknownRGB);
}

TEST(ExtParamsTest, BlendModesAndRenderingIntents) {
  struct Case {
    const char* name;
    int32_t code;
    bool warned;
  };
  // An unknown name falls back to code 0 with a warning. Matching is not exact for every name:
  // Colorful gets the code of Color without a warning, whereas Hues does not get that of Hue.
  const Case cases[] = {
      {"Normal", 0, false},      {"Compatible", 0, false}, {"Multiply", 1, false},
      {"Screen", 2, false},      {"Overlay", 3, false},    {"Darken", 4, false},
      {"Lighten", 5, false},     {"ColorDodge", 6, false}, {"ColorBurn", 7, false},
      {"HardLight", 8, false},   {"SoftLight", 9, false},  {"Difference", 10, false},
      {"Exclusion", 11, false},  {"Hue", 21, false},       {"Saturation", 22, false},
      {"Color", 23, false},      {"Luminosity", 24, false}, {"Colorful", 23, false},
      {"Hues", 0, true},         {"Plain", 0, true},        {"", 0, true},
  };
  for (const Case& c : cases) {
    RecordingSink sink;
    CPDF_ExtParams params;
    // Starts from a code that no case expects, so a result of 0 shows that the call really stored
    // it.
    params.blendCode = 99;
    params.SetBlendMode(c.name, &sink);
    EXPECT_EQ(params.blendCode, c.code) << c.name;
    // The name is kept as given even when it is unsupported and the code falls back to 0.
    EXPECT_EQ(params.blendName, c.name) << c.name;
    EXPECT_EQ(sink.messages, c.warned ? std::vector<std::string>{"Unsupported Blend Type"}
                                      : std::vector<std::string>{})
        << c.name;
  }
  // Without a sink nothing is reported; a name past 15 bytes changes nothing.
  CPDF_ExtParams params;
  params.SetBlendMode("Unknown", nullptr);
  EXPECT_EQ(params.blendCode, 0);
  params.SetBlendMode("Multiply", nullptr);
  // This name has 17 bytes, so both the code and the name of Multiply set just before must
  // survive.
  params.SetBlendMode("ScreenScreenScree", nullptr);
  EXPECT_EQ(params.blendCode, 1);
  EXPECT_EQ(params.blendName, "Multiply");

  struct Intent {
    const char* name;
    int32_t code;
  };
  // Percy is taken for Perceptual although the rest of the name differs, while Abs is not enough
  // for AbsoluteColorimetric and ends at 0.
  const Intent intents[] = {{"AbsoluteColorimetric", 1}, {"Saturation", 2}, {"Perceptual", 3},
                            {"RelativeColorimetric", 0}, {"Percy", 3},      {"Abs", 0}};
  for (const Intent& i : intents) EXPECT_EQ(RenderingIntentFromName(i.name), i.code) << i.name;
  // Each code from 0 to 3 must come back unchanged after a trip through its name.
  for (int32_t code = 0; code < 4; ++code) {
    EXPECT_EQ(RenderingIntentFromName(RenderingIntentName(code)), code);
  }
  // A code out of range gets the name that belongs to 0.
  EXPECT_EQ(RenderingIntentName(7), CQZ_ByteView("RelativeColorimetric"));
}
