/*
 * Loads tiling and shading patterns from a small document built in memory and checks what the
 * pattern cache returns for them. The fixture defines the objects and opens the document, then
 * builds a colour space cache and, on top of it, a pattern cache. Tests ask `GetPattern` with an
 * object, a flag for a bare shading and a base matrix, then inspect kind, source, matrix and load
 * state. The last test follows the reference count to show when a cached pattern is freed.
 */
#include <gtest/gtest.h>

#include <string>

#include "pdf/colorspaces/color_space_cache.h"
#include "pdf/objects/scalar_objects.h"
#include "pdf/patterns/pattern_cache.h"
#include "tests/pdf/colorspaces/fixture_doc.h"
#include "tests/pdf/colorspaces/free_watch.h"

namespace {

class PatternTest : public testing::Test {
 protected:
  void SetUp() override {
    // Objects 4 and 5 are tiling patterns, coloured with a matrix and uncoloured without. Object 6
    // is a shading pattern that reaches shading 7 and, through it, function 8.
    fixture_
        .Stream(4, "/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 "
                   "/YStep 10 /Matrix [2 0 0 2 10 0]",
                "0 0 5 5 re f")
        .Stream(5, "/PatternType 1 /PaintType 2 /TilingType 1 /BBox [0 0 10 10] /XStep 10 "
                   "/YStep 10",
                "0 0 5 5 re f")
        .Object(6, "<< /PatternType 2 /Shading 7 0 R /Matrix [1 0 0 1 0 50] >>")
        .Object(7, "<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 1 0] /Function 8 0 R >>")
        .Object(8, "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >>");
    doc_ = fixture_.Open();
    ASSERT_NE(doc_, nullptr);
    spaces_ = std::make_unique<CPDF_ColorSpaceCache>(doc_);
    patterns_ = std::make_unique<CPDF_PatternCache>(doc_, spaces_.get());
  }

  // Order matters: members are destroyed from the last up, so the pattern cache goes before the
  // colour space cache it points to, and both go before the fixture that supplied the document.
  FixtureDoc fixture_;
  CPDF_Doc* doc_ = nullptr;
  std::unique_ptr<CPDF_ColorSpaceCache> spaces_;
  std::unique_ptr<CPDF_PatternCache> patterns_;
};

TEST_F(PatternTest, TilingPaintTypeAndMatrix) {
  // For object 4 the shift becomes 10 + 5 = 15 and 0 + 5 = 5. The opposite order would scale the
  // base shift and give 2 * 5 + 10 = 20.
  const CQZ_Affine base(1, 0, 0, 1, 5, 5);
  CQZ_RetainPtr<CPDF_Pattern> colored = patterns_->GetPattern(fixture_.Obj(4), false, base);
  CQZ_RetainPtr<CPDF_Pattern> uncolored = patterns_->GetPattern(fixture_.Obj(5), false, base);
  ASSERT_TRUE(colored && uncolored);
  ASSERT_EQ(colored->Kind(), PatternKind::kTiling);
  EXPECT_TRUE(static_cast<CPDF_TilingPattern*>(colored.Get())->IsColored());
  EXPECT_FALSE(static_cast<CPDF_TilingPattern*>(uncolored.Get())->IsColored());
  EXPECT_EQ(colored->Source(), fixture_.Obj(4));
  // The pattern's own matrix first, then the one it was loaded with.
  EXPECT_EQ(colored->PatternMatrix(), CQZ_Affine(2, 0, 0, 2, 15, 5));
  // Without a `Matrix` entry the base matrix stands alone.
  EXPECT_EQ(uncolored->PatternMatrix(), base);
}

TEST_F(PatternTest, ShadingPatternAndShadingOfSh) {
  const CQZ_Affine base(2, 0, 0, 2, 0, 0);
  CQZ_RetainPtr<CPDF_Pattern> pattern = patterns_->GetPattern(fixture_.Obj(6), false, base);
  ASSERT_NE(pattern, nullptr);
  ASSERT_EQ(pattern->Kind(), PatternKind::kShading);
  const auto* shading = static_cast<CPDF_ShadingPattern*>(pattern.Get());
  EXPECT_TRUE(shading->IsLoaded());
  EXPECT_EQ(shading->ShadingType(), 2);
  // Compares pointers: a device space named in the shading resolves to the shared stock object.
  EXPECT_EQ(shading->ColorSpace(), spaces_->GetStock(ColorFamily::kDeviceGray).Get());
  EXPECT_EQ(pattern->Source(), fixture_.Obj(6));
  // The base scales the pattern's own shift: 50 * 2 = 100.
  EXPECT_EQ(pattern->PatternMatrix(), CQZ_Affine(2, 0, 0, 2, 0, 100));

  // `sh` hands over the shading itself; no pattern matrix of its own applies.
  CQZ_RetainPtr<CPDF_Pattern> sh = patterns_->GetPattern(fixture_.Obj(7), true, base);
  ASSERT_NE(sh, nullptr);
  EXPECT_EQ(sh->Kind(), PatternKind::kShading);
  EXPECT_TRUE(static_cast<CPDF_ShadingPattern*>(sh.Get())->IsLoaded());
  EXPECT_EQ(sh->Source(), fixture_.Obj(7));
  EXPECT_EQ(sh->PatternMatrix(), base);
}

TEST_F(PatternTest, PatternWithoutShadingDoesNotLoad) {
  CPDF_Owned<CPDF_DictObj> dict = CPDF_DictObj::New();
  dict->PutInt("PatternType", 2);
  CQZ_RetainPtr<CPDF_Pattern> pattern = patterns_->GetPattern(dict.get(), false, CQZ_Affine());
  // A failed load still yields a pattern object, so callers must ask `IsLoaded`; a null check is
  // not enough.
  ASSERT_NE(pattern, nullptr);
  EXPECT_FALSE(static_cast<CPDF_ShadingPattern*>(pattern.Get())->IsLoaded());
  EXPECT_EQ(static_cast<CPDF_ShadingPattern*>(pattern.Get())->ShadingType(), 0);
}

TEST_F(PatternTest, NeitherDictionaryNorStreamGivesNone) {
  CPDF_Owned<CPDF_NumberObj> number = CPDF_NumberObj::NewInt(3);
  EXPECT_EQ(patterns_->GetPattern(number.get(), false, CQZ_Affine()), nullptr);
  EXPECT_EQ(patterns_->GetPattern(nullptr, true, CQZ_Affine()), nullptr);
}

TEST_F(PatternTest, CacheKeyIsObjectShadingFlagAndMatrix) {
  const CQZ_Affine base;
  CQZ_RetainPtr<CPDF_Pattern> first = patterns_->GetPattern(fixture_.Obj(6), false, base);
  EXPECT_EQ(patterns_->GetPattern(fixture_.Obj(6), false, base), first);
  // A matrix that differs only by a shift of 1 makes a separate entry.
  EXPECT_NE(patterns_->GetPattern(fixture_.Obj(6), false, CQZ_Affine(1, 0, 0, 1, 1, 0)), first);
  CQZ_RetainPtr<CPDF_Pattern> asShading = patterns_->GetPattern(fixture_.Obj(7), true, base);
  EXPECT_NE(asShading, first);
  EXPECT_EQ(patterns_->GetPattern(fixture_.Obj(7), true, base), asShading);

  // Released only once the caller's hold is gone.
  patterns_->ReleasePattern(first.Get());
  EXPECT_EQ(patterns_->GetPattern(fixture_.Obj(6), false, base), first);
  // One reference is the cache's, the other is `first`; the temporary of the line above is already
  // gone.
  EXPECT_EQ(first->RefCount(), 2);
  const CPDF_Pattern* raw = first.Get();
  first.Reset();
  EXPECT_EQ(raw->RefCount(), 1);
  // The watch must be in place before the release, since `raw` may not be read once the pattern is
  // freed.
  FreeWatch watch(raw);
  patterns_->ReleasePattern(raw);
  EXPECT_EQ(watch.freed, 1);
}

}  // namespace
