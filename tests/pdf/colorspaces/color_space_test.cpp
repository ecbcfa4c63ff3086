/*
 * Loads colour spaces from PDF object texts through CPDF_ColorSpaceCache and checks what they
 * become. A table-driven test opens one document per row and follows it from loading through
 * family, component count and default values to the RGB result. A second fixture keeps one
 * document with a ColorSpace resource dictionary and covers lookup by name, names that lead back
 * to themselves, and how the cache shares and frees spaces. The spaces come from indirect objects
 * in most tests; a direct array is used to show that such objects are not shared.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "pdf/colorspaces/color_space.h"
#include "pdf/colorspaces/color_space_cache.h"
#include "pdf/objects/scalar_objects.h"
#include "tests/pdf/colorspaces/fixture_doc.h"
#include "tests/pdf/colorspaces/free_watch.h"

namespace {

// One row of the table. When `loads` is false only the failed load is checked, so family and the
// vectors are then mere fillers. Otherwise `defaults` also states the expected component count,
// and `values` must have the same length.
struct SpaceCase {
  // Also becomes the suffix of the gtest name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  // Object 4 is the space (a stream when `data4` is set, with `body4` as its entries);
  // object 5 serves it when set.
  std::string body4;
  std::string data4;
  // Depending on the space in object 4 this is a tint function, the entries of a profile stream,
  // or empty when nothing is needed there.
  std::string body5;
  std::string data5;
  // Loading and converting are separate outcomes. A Separation with an unusable tint function
  // still loads and merely refuses to convert, while an Indexed space with a negative hival does
  // not load at all.
  bool loads;
  ColorFamily family;
  // Initial colour, zero unless the family or its range says otherwise. DeviceCMYK starts at 0 0 0
  // 1 and Separation at full tint 1. For Lab with /Range [10 60 -80 -20], a and b cannot be 0, so
  // they move to the nearest bounds, 10 and -20.
  std::vector<float> defaults;
  // Components to convert, given in the space's own units: L up to 100 for Lab, a table index for
  // Indexed. An index of 0.4 picks entry 0, and 300 is past the table's end.
  std::vector<float> values;
  // Expected RGB; empty when the space must not convert.
  std::vector<float> rgb;
};

// The row's name, not the bytes of the case, when gtest lists or reports a parameter.
void PrintTo(const SpaceCase& c, std::ostream* os) { *os << c.name; }

class ColorSpaceTest : public testing::TestWithParam<SpaceCase> {};

// Runs one row from object text to RGB. Checks that later lines rely on are ASSERTs: the component
// count sizes the buffers handed to the space, and a non-empty `rgb` is what allows indexing it.
TEST_P(ColorSpaceTest, FamilyCountDefaultsAndRGB) {
  const SpaceCase& c = GetParam();
  FixtureDoc fixture;
  // Empty texts lay down nothing, so a row that leaves both object 5 fields empty has no object 5.
  fixture.ObjectOrStream(4, c.body4, c.data4).ObjectOrStream(5, c.body5, c.data5);
  CPDF_Doc* doc = fixture.Open();
  ASSERT_NE(doc, nullptr);
  CPDF_ColorSpaceCache cache(doc);
  CQZ_RetainPtr<CPDF_ColorSpace> space = cache.GetColorSpace(fixture.Obj(4), nullptr);
  if (!c.loads) {
    EXPECT_EQ(space, nullptr);
    return;
  }
  ASSERT_NE(space, nullptr);
  EXPECT_EQ(space->Family(), c.family);
  ASSERT_EQ(space->ComponentCount(), c.defaults.size());
  // The buffer starts at -7, which no row expects, so a component that DefaultValues failed to
  // write shows up in the comparison.
  std::vector<float> defaults(c.defaults.size(), -7);
  space->DefaultValues(defaults.data());
  EXPECT_EQ(defaults, c.defaults);
  ASSERT_EQ(c.values.size(), c.defaults.size());
  float r = -1, g = -1, b = -1;
  const bool converts = space->ToRGB(c.values.data(), r, g, b);
  // An empty `rgb` means ToRGB must return false. Asserting here keeps the lines below from
  // reading elements that do not exist.
  ASSERT_EQ(converts, !c.rgb.empty());
  if (!converts) return;
  // The tolerance absorbs the rounding of table bytes and of the Lab conversion, whose expected
  // values are given to three digits.
  EXPECT_NEAR(r, c.rgb[0], 0.01);
  EXPECT_NEAR(g, c.rgb[1], 0.01);
  EXPECT_NEAR(b, c.rgb[2], 0.01);
}

// Interpolates linearly between no ink and full magenta: tint 0.5 gives CMYK 0 0.5 0 0, hence RGB
// 1 0.5 1. Its four outputs suit DeviceCMYK only, which is why the row pairing it with DeviceRGB
// loads but does not convert.
const std::string kSpotToMagenta =
    "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0 1 0 0] /N 1 >>";

// Some results need working out. Indexed over Lab spreads each byte across the base's range, so
// FF8080 gives L 100 and, with a and b from -100 to 100, 128 * 200 / 255 - 100, about 0.4, which
// is white within tolerance. The DeviceN program { 0 } leaves both inputs on the stack and adds a
// 0, so 0.25 0.5 becomes RGB 0.25 0.5 0. SeparationAll runs from 1 down to 0, so tint 0.25 gives
// grey 0.75.
INSTANTIATE_TEST_SUITE_P(
    Families, ColorSpaceTest,
    testing::Values(
        SpaceCase{"DeviceGrayName", "/DeviceGray", "", "", "", true, ColorFamily::kDeviceGray,
                  {0}, {0.5f}, {0.5f, 0.5f, 0.5f}},
        SpaceCase{"RGBAbbreviation", "/RGB", "", "", "", true, ColorFamily::kDeviceRGB,
                  {0, 0, 0}, {1, 0.5f, 0}, {1, 0.5f, 0}},
        SpaceCase{"DeviceCMYKStartsBlack", "/DeviceCMYK", "", "", "", true,
                  ColorFamily::kDeviceCMYK, {0, 0, 0, 1}, {0, 1, 1, 0}, {1, 0, 0}},
        SpaceCase{"DeviceRGBInArray", "[/DeviceRGB]", "", "", "", true, ColorFamily::kDeviceRGB,
                  {0, 0, 0}, {0, 0, 1}, {0, 0, 1}},
        SpaceCase{"CalGray", "[/CalGray << /WhitePoint [0.9505 1 1.089] >>]", "", "", "", true,
                  ColorFamily::kCalGray, {0}, {0.25f}, {0.25f, 0.25f, 0.25f}},
        SpaceCase{"CalRGB", "[/CalRGB << /WhitePoint [0.9505 1 1.089] >>]", "", "", "", true,
                  ColorFamily::kCalRGB, {0, 0, 0}, {0, 1, 0}, {0, 1, 0}},
        SpaceCase{"LabWhite", "[/Lab << /WhitePoint [0.9505 1 1.089] >>]", "", "", "", true,
                  ColorFamily::kLab, {0, 0, 0}, {100, 0, 0}, {1, 1, 1}},
        SpaceCase{"LabDefaultClampedToRange",
                  "[/Lab << /WhitePoint [0.9505 1 1.089] /Range [10 60 -80 -20] >>]", "", "", "",
                  true, ColorFamily::kLab, {0, 10, -20}, {50, 0, -20}, {0.466f, 0.45f, 0.599f}},
        SpaceCase{"ICCBasedByN", "[/ICCBased 5 0 R]", "", "/N 3", "profile", true,
                  ColorFamily::kICCBased, {0, 0, 0}, {0.2f, 0.4f, 0.6f}, {0.2f, 0.4f, 0.6f}},
        SpaceCase{"ICCBasedCMYKByN", "[/ICCBased 5 0 R]", "", "/N 4", "profile", true,
                  ColorFamily::kICCBased, {0, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 0}},
        SpaceCase{"ICCBasedAlternate", "[/ICCBased 5 0 R]", "", "/N 1 /Alternate /DeviceGray",
                  "profile", true, ColorFamily::kICCBased, {0}, {1}, {1, 1, 1}},
        // An alternate of the wrong size gives way to the device space of N components.
        SpaceCase{"ICCBasedAlternateMismatch", "[/ICCBased 5 0 R]", "",
                  "/N 1 /Alternate /DeviceRGB", "profile", true, ColorFamily::kICCBased, {0},
                  {0.5f}, {0.5f, 0.5f, 0.5f}},
        SpaceCase{"ICCBasedRangeDefault", "[/ICCBased 5 0 R]", "",
                  "/N 1 /Range [0.25 1]", "profile", true, ColorFamily::kICCBased, {0.25f},
                  {1}, {1, 1, 1}},
        SpaceCase{"ICCBasedUnknownN", "[/ICCBased 5 0 R]", "", "/N 5", "profile", false,
                  ColorFamily::kICCBased, {}, {}, {}},
        SpaceCase{"ICCBasedWithoutStream", "[/ICCBased 5 0 R]", "", "<< /N 3 >>", "", false,
                  ColorFamily::kICCBased, {}, {}, {}},
        SpaceCase{"IndexedLookupString", "[/Indexed /DeviceRGB 1 <FF000000FF00>]", "", "", "",
                  true, ColorFamily::kIndexed, {0}, {1}, {0, 1, 0}},
        SpaceCase{"IndexedIndexRounded", "[/Indexed /DeviceRGB 1 <FF000000FF00>]", "", "", "",
                  true, ColorFamily::kIndexed, {0}, {0.4f}, {1, 0, 0}},
        SpaceCase{"IndexedLookupStream", "[/Indexed /DeviceGray 2 5 0 R]", "", "",
                  std::string("\x00\x80\xFF", 3), true, ColorFamily::kIndexed, {0}, {2}, {1, 1, 1}},
        SpaceCase{"IndexedBaseRangeLab",
                  "[/Indexed [/Lab << /WhitePoint [0.9505 1 1.089] >>] 0 <FF8080>]", "", "", "",
                  true, ColorFamily::kIndexed, {0}, {0}, {1, 1, 1}},
        // hival beyond 255 is cut; the missing table bytes read as 0.
        SpaceCase{"IndexedHugeHivalShortLookup", "[/Indexed /DeviceRGB 100000000 <FFFFFF>]", "",
                  "", "", true, ColorFamily::kIndexed, {0}, {300}, {0, 0, 0}},
        SpaceCase{"IndexedNegativeHival", "[/Indexed /DeviceRGB -1 <FFFFFF>]", "", "", "", false,
                  ColorFamily::kIndexed, {}, {}, {}},
        SpaceCase{"IndexedOfIndexed", "[/Indexed [/Indexed /DeviceRGB 0 <FFFFFF>] 0 <00>]", "",
                  "", "", false, ColorFamily::kIndexed, {}, {}, {}},
        SpaceCase{"IndexedContainsItself", "[/Indexed 4 0 R 0 <00>]", "", "", "", false,
                  ColorFamily::kIndexed, {}, {}, {}},
        SpaceCase{"SeparationType2", "[/Separation /Spot /DeviceCMYK 5 0 R]", "", kSpotToMagenta,
                  "", true, ColorFamily::kSeparation, {1}, {1}, {1, 0, 1}},
        SpaceCase{"SeparationHalfTint", "[/Separation /Spot /DeviceCMYK 5 0 R]", "",
                  kSpotToMagenta, "", true, ColorFamily::kSeparation, {1}, {0.5f}, {1, 0.5f, 1}},
        SpaceCase{"SeparationAll", "[/Separation /All /DeviceGray 5 0 R]", "",
                  "<< /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] /N 1 >>", "", true,
                  ColorFamily::kSeparation, {1}, {0.25f}, {0.75f, 0.75f, 0.75f}},
        SpaceCase{"SeparationNone", "[/Separation /None /DeviceGray 5 0 R]", "",
                  "<< /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] /N 1 >>", "", true,
                  ColorFamily::kSeparation, {1}, {1}, {}},
        SpaceCase{"SeparationBadFunction", "[/Separation /Spot /DeviceCMYK 5 0 R]", "",
                  "<< /FunctionType 9 >>", "", true, ColorFamily::kSeparation, {1}, {1}, {}},
        SpaceCase{"SeparationFunctionWrongSize", "[/Separation /Spot /DeviceRGB 5 0 R]", "",
                  kSpotToMagenta, "", true, ColorFamily::kSeparation, {1}, {1}, {}},
        SpaceCase{"SeparationPatternAlternate", "[/Separation /Spot /Pattern 5 0 R]", "",
                  kSpotToMagenta, "", true, ColorFamily::kSeparation, {1}, {1}, {}},
        SpaceCase{"DeviceNCalculator", "[/DeviceN [/A /B] /DeviceRGB 5 0 R]", "",
                  "/FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1]", "{ 0 }", true,
                  ColorFamily::kDeviceN, {1, 1}, {0.25f, 0.5f}, {0.25f, 0.5f, 0}},
        SpaceCase{"DeviceNWithoutNames", "[/DeviceN [] /DeviceRGB 5 0 R]", "", kSpotToMagenta,
                  "", false, ColorFamily::kDeviceN, {}, {}, {}},
        SpaceCase{"PatternWithBase", "[/Pattern /DeviceRGB]", "", "", "", true,
                  ColorFamily::kPattern, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}},
        SpaceCase{"PatternWithoutBase", "/Pattern", "", "", "", true, ColorFamily::kPattern,
                  {0}, {0}, {}},
        SpaceCase{"PatternOfPattern", "[/Pattern /Pattern]", "", "", "", false,
                  ColorFamily::kPattern, {}, {}, {}},
        SpaceCase{"UnknownFamily", "[/Spectral 3]", "", "", "", false, ColorFamily::kPattern, {},
                  {}, {}},
        SpaceCase{"NotASpace", "42", "", "", "", false, ColorFamily::kPattern, {}, {}, {}}),
    [](const testing::TestParamInfo<SpaceCase>& info) { return std::string(info.param.name); });

class NamedSpaceTest : public testing::Test {
 protected:
  // Object 6 holds the names under test. CS0 refers to object 4, Via reaches it through the name
  // CS0, Loop names itself, and Self is a Separation whose alternate is again Self.
  void SetUp() override {
    fixture_.Object(4, "[/Indexed /DeviceRGB 0 <00FF00>]")
        .Object(5, "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >>")
        .Object(6, "<< /ColorSpace << /CS0 4 0 R /Gray /DeviceGray /Self [/Separation /X /Self "
                   "5 0 R] /Loop /Loop /Via /CS0 >> >>");
    doc_ = fixture_.Open();
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use doc_ without
    // checking it.
    ASSERT_NE(doc_, nullptr);
  }
  // Looks the name up as page content would, with object 6 as the resources. The name object lives
  // only for this call.
  CQZ_RetainPtr<CPDF_ColorSpace> Named(CPDF_ColorSpaceCache& cache, const char* name) {
    CPDF_Owned<CPDF_NameObj> obj = CPDF_NameObj::New(name);
    return cache.GetColorSpace(obj.get(), fixture_.Dict(6));
  }

  FixtureDoc fixture_;
  // Obtained from the parser inside fixture_, so it is usable only as long as the fixture is.
  CPDF_Doc* doc_ = nullptr;
};

// Device names and their abbreviations need no entry in the resources; other names go through
// them, if need be in several steps, as Via does. A missing name and one that only leads to itself
// both give null.
TEST_F(NamedSpaceTest, NamesResolveToStockOrResources) {
  CPDF_ColorSpaceCache cache(doc_);
  struct {
    const char* name;
    bool loads;
    ColorFamily family;
  } cases[] = {
      {"G", true, ColorFamily::kDeviceGray},   {"DeviceRGB", true, ColorFamily::kDeviceRGB},
      {"CMYK", true, ColorFamily::kDeviceCMYK}, {"Pattern", true, ColorFamily::kPattern},
      {"CS0", true, ColorFamily::kIndexed},    {"Gray", true, ColorFamily::kDeviceGray},
      {"Via", true, ColorFamily::kIndexed},    {"Missing", false, ColorFamily::kDeviceGray},
      {"Loop", false, ColorFamily::kDeviceGray},
  };
  for (const auto& c : cases) {
    CQZ_RetainPtr<CPDF_ColorSpace> space = Named(cache, c.name);
    ASSERT_EQ(space != nullptr, c.loads) << c.name;
    if (space) {
      EXPECT_EQ(space->Family(), c.family) << c.name;
    }
  }
  // The stock spaces have no source and are the ones GetStock gives.
  EXPECT_EQ(Named(cache, "G"), cache.GetStock(ColorFamily::kDeviceGray));
  EXPECT_EQ(cache.GetStock(ColorFamily::kDeviceGray)->Source(), nullptr);
  // The stock Pattern space is the plain one, with no underlying space for uncoloured patterns.
  EXPECT_EQ(cache.GetStock(ColorFamily::kPattern)->BaseSpace(), nullptr);
  // Lab needs a white point from its dictionary, so there can be no parameterless stock version.
  EXPECT_EQ(cache.GetStock(ColorFamily::kLab), nullptr);
  // A name resolves to the very space its object gives.
  EXPECT_EQ(Named(cache, "CS0"), cache.GetColorSpace(fixture_.Obj(4), nullptr));
  // The source is the array in object 4 itself, not the name or the reference that led there.
  EXPECT_EQ(Named(cache, "CS0")->Source(), fixture_.Obj(4));
}

// Loading the alternate leads back to the array being loaded. That must end the recursion without
// failing the outer space, which loads but cannot convert. An Indexed space that is its own base,
// by contrast, fails to load.
TEST_F(NamedSpaceTest, AlternateNamingItselfLoadsWithoutConversion) {
  CPDF_ColorSpaceCache cache(doc_);
  CQZ_RetainPtr<CPDF_ColorSpace> space = Named(cache, "Self");
  ASSERT_NE(space, nullptr);
  EXPECT_EQ(space->Family(), ColorFamily::kSeparation);
  // r, g and b stay unset because only the return value is examined.
  float tint = 1, r, g, b;
  EXPECT_FALSE(space->ToRGB(&tint, r, g, b));
}

TEST_F(NamedSpaceTest, CacheSharesAndReleasesOnlyTheLastHold) {
  CPDF_ColorSpaceCache cache(doc_);
  CQZ_RetainPtr<CPDF_ColorSpace> first = cache.GetColorSpace(fixture_.Obj(4), nullptr);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(cache.GetColorSpace(fixture_.Obj(4), nullptr), first);
  // One hold is `first`, the other belongs to the cache; the pointers returned for the comparison
  // above are already gone.
  EXPECT_EQ(first->RefCount(), 2);
  // Still held by the caller: the cache keeps it.
  cache.ReleaseColorSpace(first.Get());
  EXPECT_EQ(first->RefCount(), 2);
  EXPECT_EQ(cache.GetColorSpace(fixture_.Obj(4), nullptr), first);

  // A plain pointer adds no hold, so after the reset the cache has the last one and the address is
  // still valid for the release call.
  const CPDF_ColorSpace* raw = first.Get();
  first.Reset();
  // Set up before the release so that it sees the free. It compares addresses only and does not
  // touch the block.
  FreeWatch watch(raw);
  cache.ReleaseColorSpace(raw);
  EXPECT_EQ(watch.freed, 1);
}

// An array built in memory has no object number, and the cache must not keep the space made from
// it. The count of 1 shows that the caller is the only holder.
TEST_F(NamedSpaceTest, DirectObjectsAreNotShared) {
  CPDF_ColorSpaceCache cache(doc_);
  CPDF_Owned<CPDF_ArrayObj> array = CPDF_ArrayObj::New();
  array->PushName("Indexed");
  array->PushName("DeviceRGB");
  array->Push(CPDF_NumberObj::NewInt(0));
  // One entry of three components needs exactly these three bytes.
  array->Push(CPDF_StringObj::New("abc"));
  CQZ_RetainPtr<CPDF_ColorSpace> space = cache.GetColorSpace(array.get(), nullptr);
  ASSERT_NE(space, nullptr);
  EXPECT_EQ(space->RefCount(), 1);
  // `space` is still held here, so the second load cannot reuse its address and the inequality
  // really means a separate object.
  EXPECT_NE(cache.GetColorSpace(array.get(), nullptr), space);
}

}  // namespace
