/*
 * Builds small documents in memory whose object 4 is a shading, fetches it through a pattern
 * cache, and checks whether it loads and which box its mesh vertices span. The table-driven half
 * runs one row per shading dictionary or stream and expects a pattern object even when loading
 * fails. The bounds half encodes vertices byte by byte, or bit by bit, and compares MeshBounds
 * with boxes worked out from the same numbers. In both halves the order is fixed: add objects to
 * the fixture, open the document, build the color space cache, then the pattern cache that takes a
 * pointer to it.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "pdf/colorspaces/color_space_cache.h"
#include "pdf/patterns/pattern_cache.h"
#include "pdf/patterns/pattern_limits.h"
#include "pdf/patterns/shading_pattern.h"
#include "tests/pdf/colorspaces/fixture_doc.h"

namespace {

// One vertex of a type 4 mesh with 8-bit flag, coordinates and gray value.
std::string Vertex(int x, int y) {
  // Built from a braced list of chars, not a literal, so the zero flag byte is kept as data. Flag
  // 0 starts a new triangle, and each vertex takes exactly 4 bytes. A coordinate must lie in 0 to
  // 255 to fit its byte.
  return std::string{'\0', static_cast<char>(x), static_cast<char>(y), '\x80'};
}

// With 8-bit coordinates and a Decode of 0 to 255, a raw byte decodes to its own value: byte 110
// is coordinate 110. Expected boxes can therefore be read straight from the Vertex arguments. The
// entries carry no << >>, since they are used as a stream's entries; the one row that wants a
// plain dictionary adds them.
const std::string kMesh4 =
    "/ShadingType 4 /ColorSpace /DeviceGray /BitsPerCoordinate 8 /BitsPerComponent 8 "
    "/BitsPerFlag 8 /Decode [0 255 0 255 0 1]";
// Spans x 10 to 110 and y 20 to 120, the box the bounds tests expect.
const std::string kTriangle = Vertex(10, 20) + Vertex(110, 20) + Vertex(60, 120);

struct ShadingCase {
  const char* name;
  // Object 4 is the shading (a stream when `data` is set, with `body` as its entries);
  // object 5 serves as function.
  std::string body;
  // Emptiness selects the object's form, so a row that wants a stream with no usable vertex must
  // still hold something: "FreeFormEmptyData" uses a single newline, which is less than one 4-byte
  // vertex.
  std::string data;
  // Follows the same rule as object 4: with data5 empty this is a complete object with its own <<
  // >>, otherwise only the stream's entries. Rows without a function leave both empty.
  std::string body5;
  std::string data5;
  // The type reported even when loading fails. It is 0 when ShadingType is missing or, like 8, not
  // a known type.
  int32_t type;
  bool loads;
};

// The row's name, not the bytes of the case, when gtest lists or reports a parameter.
void PrintTo(const ShadingCase& c, std::ostream* os) { *os << c.name; }

class ShadingLoadTest : public testing::TestWithParam<ShadingCase> {};

// Locals are destroyed in reverse order, so the pattern goes before the caches, and the caches
// before the fixture that opened the document. Keep the declarations in this order.
TEST_P(ShadingLoadTest, LoadsOrNot) {
  const ShadingCase& c = GetParam();
  FixtureDoc fixture;
  fixture.ObjectOrStream(4, c.body, c.data).ObjectOrStream(5, c.body5, c.data5);
  CPDF_Doc* doc = fixture.Open();
  ASSERT_NE(doc, nullptr);
  CPDF_ColorSpaceCache spaces(doc);
  CPDF_PatternCache patterns(doc, &spaces);
  // Object 4 is a bare shading with no pattern dictionary around it; passing true here must still
  // yield a pattern of kind kShading.
  CQZ_RetainPtr<CPDF_Pattern> pattern = patterns.GetPattern(fixture.Obj(4), true, CQZ_Affine());
  // A malformed shading is reported by IsLoaded, not by a null pattern, so this holds for the
  // failing rows too.
  ASSERT_NE(pattern, nullptr);
  // Guards the static_cast below, which does no check of its own.
  ASSERT_EQ(pattern->Kind(), PatternKind::kShading);
  const auto* shading = static_cast<const CPDF_ShadingPattern*>(pattern.Get());
  EXPECT_EQ(shading->ShadingType(), c.type);
  EXPECT_EQ(shading->IsLoaded(), c.loads);
  // A failed load must leave no color space behind, even where the ColorSpace entry itself is
  // valid, as in "AxialShortCoords".
  EXPECT_EQ(shading->ColorSpace() != nullptr, c.loads);
}

// Exponent 1 makes the ramp linear: input 0.25 gives 0.25 in each of the three outputs, as many as
// DeviceRGB has components.
const std::string kRGBRamp = "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0] /C1 [1 1 1] /N 1 >>";
// One output only: enough alone for DeviceGray, while DeviceRGB needs an array of three such
// functions. The rows with two of them, or with one alone, must fail.
const std::string kGrayRamp = "<< /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >>";
// Two inputs, as a type 1 shading needs. With the program "{ add 2 div dup dup }", inputs 0.2 and
// 0.6 give 0.4 three times. A type 4 function is a stream, hence no << >> here.
const std::string kTwoInRGB = "/FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1]";

// Most failing rows spoil one thing in a shading that would otherwise load. Mesh data is sized by
// hand: a lattice vertex has no flag, so 3 bytes each and 12 for two rows of two. A Coons patch is
// 1 flag byte, 12 points of 2 bytes and 4 gray corners, 29 bytes; a tensor patch has 16 points, so
// 37. The replace call sets the first byte, the flag, to 0. Row names become test names, so they
// must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Types, ShadingLoadTest,
    testing::Values(
        ShadingCase{"FunctionBased", "<< /ShadingType 1 /ColorSpace /DeviceRGB /Function 5 0 R "
                                     "/Domain [0 1 0 1] /Matrix [1 0 0 1 0 0] >>",
                    "", kTwoInRGB, "{ add 2 div dup dup }", 1, true},
        ShadingCase{"FunctionBasedOneInput",
                    "<< /ShadingType 1 /ColorSpace /DeviceRGB /Function 5 0 R >>", "", kRGBRamp,
                    "", 1, false},
        ShadingCase{"FunctionBasedBadDomain",
                    "<< /ShadingType 1 /ColorSpace /DeviceRGB /Function 5 0 R /Domain [1 0 0 1] >>",
                    "", kTwoInRGB, "{ add 2 div dup dup }", 1, false},
        ShadingCase{"FunctionBasedShortMatrix",
                    "<< /ShadingType 1 /ColorSpace /DeviceRGB /Function 5 0 R /Matrix [1 0 0] >>",
                    "", kTwoInRGB, "{ add 2 div dup dup }", 1, false},
        ShadingCase{"Axial", "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] "
                             "/Function 5 0 R /Extend [true true] >>",
                    "", kRGBRamp, "", 2, true},
        ShadingCase{"AxialFunctionArray",
                    "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] "
                    "/Function [5 0 R 5 0 R 5 0 R] >>",
                    "", kGrayRamp, "", 2, true},
        ShadingCase{"AxialFunctionArrayTooShort",
                    "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] "
                    "/Function [5 0 R 5 0 R] >>",
                    "", kGrayRamp, "", 2, false},
        ShadingCase{"AxialFunctionTooFewOutputs",
                    "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] /Function 5 0 R >>",
                    "", kGrayRamp, "", 2, false},
        ShadingCase{"AxialWithoutFunction",
                    "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] >>", "", "", "",
                    2, false},
        ShadingCase{"AxialShortCoords",
                    "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100] /Function 5 0 R >>",
                    "", kRGBRamp, "", 2, false},
        ShadingCase{"AxialBadDomain",
                    "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1 0] /Domain [1 0] "
                    "/Function 5 0 R >>",
                    "", kRGBRamp, "", 2, false},
        ShadingCase{"AxialWithoutColorSpace",
                    "<< /ShadingType 2 /Coords [0 0 100 0] /Function 5 0 R >>", "", kRGBRamp, "",
                    2, false},
        ShadingCase{"AxialPatternSpace",
                    "<< /ShadingType 2 /ColorSpace /Pattern /Coords [0 0 100 0] /Function 5 0 R >>",
                    "", kRGBRamp, "", 2, false},
        ShadingCase{"Radial", "<< /ShadingType 3 /ColorSpace /DeviceGray /Coords [0 0 0 0 0 50] "
                              "/Function 5 0 R >>",
                    "", kGrayRamp, "", 3, true},
        ShadingCase{"RadialNegativeRadius",
                    "<< /ShadingType 3 /ColorSpace /DeviceGray /Coords [0 0 -1 0 0 50] "
                    "/Function 5 0 R >>",
                    "", kGrayRamp, "", 3, false},
        ShadingCase{"UnknownType", "<< /ShadingType 8 /ColorSpace /DeviceGray >>", "", "", "", 0,
                    false},
        ShadingCase{"WithoutType", "<< /ColorSpace /DeviceGray >>", "", "", "", 0, false},
        ShadingCase{"FreeForm", kMesh4, kTriangle, "", "", 4, true},
        ShadingCase{"FreeFormEmptyData", kMesh4, "\n", "", "", 4, true},
        ShadingCase{"FreeFormAsDictionary", "<< " + kMesh4 + " >>", "", "", "", 4, false},
        ShadingCase{"FreeFormOddBitsPerCoordinate",
                    "/ShadingType 4 /ColorSpace /DeviceGray /BitsPerCoordinate 7 "
                    "/BitsPerComponent 8 /BitsPerFlag 8 /Decode [0 255 0 255 0 1]",
                    kTriangle, "", "", 4, false},
        ShadingCase{"FreeFormBadBitsPerFlag",
                    "/ShadingType 4 /ColorSpace /DeviceGray /BitsPerCoordinate 8 "
                    "/BitsPerComponent 8 /BitsPerFlag 3 /Decode [0 255 0 255 0 1]",
                    kTriangle, "", "", 4, false},
        ShadingCase{"FreeFormShortDecode",
                    "/ShadingType 4 /ColorSpace /DeviceGray /BitsPerCoordinate 8 "
                    "/BitsPerComponent 8 /BitsPerFlag 8 /Decode [0 255 0 255]",
                    kTriangle, "", "", 4, false},
        ShadingCase{"FreeFormParametric",
                    "/ShadingType 4 /ColorSpace /DeviceRGB /BitsPerCoordinate 8 "
                    "/BitsPerComponent 8 /BitsPerFlag 8 /Decode [0 255 0 255 0 1] "
                    "/Function 5 0 R",
                    kTriangle, kRGBRamp, "", 4, true},
        ShadingCase{"FreeFormParametricIndexed",
                    "/ShadingType 4 /ColorSpace [/Indexed /DeviceRGB 0 <000000>] "
                    "/BitsPerCoordinate 8 /BitsPerComponent 8 /BitsPerFlag 8 "
                    "/Decode [0 255 0 255 0 1] /Function 5 0 R",
                    kTriangle, kRGBRamp, "", 4, false},
        ShadingCase{"Lattice",
                    "/ShadingType 5 /ColorSpace /DeviceGray /BitsPerCoordinate 8 "
                    "/BitsPerComponent 8 /VerticesPerRow 2 /Decode [0 255 0 255 0 1]",
                    std::string("\x00\x00\x80\x0A\x00\x80\x00\x0A\x80\x0A\x0A\x80", 12), "", "",
                    5, true},
        ShadingCase{"LatticeOneVertexPerRow",
                    "/ShadingType 5 /ColorSpace /DeviceGray /BitsPerCoordinate 8 "
                    "/BitsPerComponent 8 /VerticesPerRow 1 /Decode [0 255 0 255 0 1]",
                    std::string("\x00\x00\x80", 3), "", "", 5, false},
        ShadingCase{"CoonsPatch",
                    "/ShadingType 6 /ColorSpace /DeviceGray /BitsPerCoordinate 8 "
                    "/BitsPerComponent 8 /BitsPerFlag 8 /Decode [0 255 0 255 0 1]",
                    std::string(1 + 24 + 4, '\x01').replace(0, 1, 1, '\0'), "", "", 6, true},
        ShadingCase{"TensorPatch",
                    "/ShadingType 7 /ColorSpace /DeviceGray /BitsPerCoordinate 8 "
                    "/BitsPerComponent 8 /BitsPerFlag 8 /Decode [0 255 0 255 0 1]",
                    std::string(1 + 32 + 4, '\x01').replace(0, 1, 1, '\0'), "", "", 7, true}),
    [](const testing::TestParamInfo<ShadingCase>& info) { return std::string(info.param.name); });

// Keeps the document, caches and pattern as members so that the raw pointer returned by Load stays
// valid until the test ends. gtest makes a new instance for each test, so nothing carries over.
class MeshBoundsTest : public testing::Test {
 protected:
  // Opens the document, so any other object the shading refers to must be added to fixture_
  // beforehand. Call it once per test: a second call would replace spaces_ while the old
  // patterns_, built with a pointer to it, still exists. The cast is unchecked, so the entries
  // must describe a shading.
  const CPDF_ShadingPattern* Load(const std::string& entries, const std::string& data) {
    fixture_.Stream(4, entries, data);
    CPDF_Doc* doc = fixture_.Open();
    spaces_ = std::make_unique<CPDF_ColorSpaceCache>(doc);
    patterns_ = std::make_unique<CPDF_PatternCache>(doc, spaces_.get());
    pattern_ = patterns_->GetPattern(fixture_.Obj(4), true, CQZ_Affine());
    return static_cast<const CPDF_ShadingPattern*>(pattern_.Get());
  }

  // Declaration order matters: members are destroyed from the last to the first, so the pattern is
  // released before the caches and the fixture goes last.
  FixtureDoc fixture_;
  std::unique_ptr<CPDF_ColorSpaceCache> spaces_;
  std::unique_ptr<CPDF_PatternCache> patterns_;
  CQZ_RetainPtr<CPDF_Pattern> pattern_;
};

TEST_F(MeshBoundsTest, SmallFreeFormMeshUnderMatrices) {
  // A trailing partial vertex is not a point.
  const CPDF_ShadingPattern* shading = Load(kMesh4, kTriangle + "\x00\x05");
  ASSERT_TRUE(shading && shading->IsLoaded());
  CQZ_BoxF box;
  ASSERT_TRUE(shading->MeshBounds(CQZ_Affine(), &box));
  // The box takes left, right, bottom, top, not two corner points.
  EXPECT_EQ(box, CQZ_BoxF(10, 110, 20, 120));
  ASSERT_TRUE(shading->MeshBounds(CQZ_Affine(2, 0, 0, 2, 5, -5), &box));
  // Scale by 2, then shift by (5, -5): x 10 and 110 become 25 and 225, y 20 and 120 become 35 and
  // 235. These small whole numbers are exact in float, so plain equality works.
  EXPECT_EQ(box, CQZ_BoxF(25, 225, 35, 235));
  // Turned by 45 degrees the bounds are those of the three corners, tighter than the turned
  // box of the untransformed bounds.
  const float c = 0.70710678f;
  // With the matrix entries in PDF order, x' = c(x - y) and y' = c(x + y). The corners then span
  // about -42.4 to 63.6 and 21.2 to 127.3, whereas turning the box 10..110 by 20..120 would reach
  // -77.8 on the left and 162.6 at the top.
  const CQZ_Affine turn(c, c, -c, c, 0, 0);
  ASSERT_TRUE(shading->MeshBounds(turn, &box));
  CQZ_BoxF expected;
  bool first = true;
  for (auto [x, y] : {std::pair{10.0f, 20.0f}, {110.0f, 20.0f}, {60.0f, 120.0f}}) {
    // Changes x and y in place; they are copies of the listed pair.
    turn.TransformPoint(x, y);
    // The first corner seeds the box, so whatever a default box holds cannot widen the result.
    if (first) expected = CQZ_BoxF(x, x, y, y);
    expected.ExtendTo(x, y);
    first = false;
  }
  // The rotation rounds in float, so the sides are compared with a tolerance.
  EXPECT_NEAR(box.left, expected.left, 1e-3);
  EXPECT_NEAR(box.right, expected.right, 1e-3);
  EXPECT_NEAR(box.bottom, expected.bottom, 1e-3);
  EXPECT_NEAR(box.top, expected.top, 1e-3);
}

TEST_F(MeshBoundsTest, DecodeMapsSixteenBitCoordinates) {
  const std::string entries =
      "/ShadingType 4 /ColorSpace /DeviceGray /BitsPerCoordinate 16 /BitsPerComponent 8 "
      "/BitsPerFlag 8 /Decode [-100 100 0 10 0 1]";
  // Explicit lengths keep the zero bytes inside the literals. The first vertex is flag 0, x
  // 0x0000, y 0xFFFF, gray 0x80, which decodes to (-100, 10); the second is (100, 0). Two vertices
  // make no full triangle, yet both count towards the bounds.
  const std::string data = std::string("\x00\x00\x00\xFF\xFF\x80", 6) +
                           std::string("\x00\xFF\xFF\x00\x00\x80", 6);
  const CPDF_ShadingPattern* shading = Load(entries, data);
  ASSERT_TRUE(shading && shading->IsLoaded());
  CQZ_BoxF box;
  ASSERT_TRUE(shading->MeshBounds(CQZ_Affine(), &box));
  EXPECT_EQ(box, CQZ_BoxF(-100, 100, 0, 10));
}

// Vertices of 26 bits (2-bit flag, two 8-bit coordinates, an 8-bit gray) packed one after the
// other, or each padded to 4 bytes: either way the bounds hold the whole triangle.
TEST(MeshRecordsTest, PackedAndPaddedVerticesBothBoundTheTriangle) {
  const int corners[3][2] = {{10, 20}, {110, 20}, {60, 120}};
  std::string padded;
  std::string packed;
  uint64_t bits = 0;
  int used = 0;
  // Appends the low `count` bits of `value`, highest first, and emits a byte whenever eight have
  // gathered. `used` counts the bits still waiting; older bits left in `bits` are masked off on
  // output.
  const auto put = [&](uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) {
      bits = (bits << 1) | ((value >> i) & 1);
      if (++used == 8) {
        packed += static_cast<char>(bits & 0xFF);
        used = 0;
      }
    }
  };
  for (const auto& corner : corners) {
    // From the top: flag in bits 25 and 24, x in 23 to 16, y in 15 to 8, gray in 7 to 0.
    const uint32_t vertex = (uint32_t{0} << 24) | (uint32_t(corner[0]) << 16) |
                            (uint32_t(corner[1]) << 8) | 0x80;
    // Moves the 26 bits to the top of 4 bytes, leaving six zero bits at the end. For (10, 20) the
    // vertex 0x0A1480 becomes the bytes 02 85 20 00.
    padded += std::string{static_cast<char>(vertex >> 18), static_cast<char>(vertex >> 10),
                          static_cast<char>(vertex >> 2), static_cast<char>(vertex << 6)};
    put(vertex, 26);
  }
  // Three vertices are 78 bits, nine bytes and 6 bits over, so two zero bits complete the tenth
  // byte; without them the end of the last gray value would be lost. The padded form takes 12
  // bytes.
  if (used) put(0, 8 - used);
  const std::string entries =
      "/ShadingType 4 /ColorSpace /DeviceGray /BitsPerCoordinate 8 /BitsPerComponent 8 "
      "/BitsPerFlag 2 /Decode [0 255 0 255 0 1]";
  for (const std::string& data : {padded, packed}) {
    FixtureDoc fixture;
    fixture.Stream(4, entries, data);
    CPDF_Doc* doc = fixture.Open();
    ASSERT_NE(doc, nullptr);
    CPDF_ColorSpaceCache spaces(doc);
    CPDF_PatternCache patterns(doc, &spaces);
    CQZ_RetainPtr<CPDF_Pattern> pattern = patterns.GetPattern(fixture.Obj(4), true, CQZ_Affine());
    const auto* shading = static_cast<const CPDF_ShadingPattern*>(pattern.Get());
    ASSERT_TRUE(shading && shading->IsLoaded());
    CQZ_BoxF box;
    ASSERT_TRUE(shading->MeshBounds(CQZ_Affine(), &box));
    // Asks only that no corner is cut off; a larger box passes as well.
    EXPECT_TRUE(box.Contains(CQZ_BoxF(10, 110, 20, 120)))
        << (&data == &padded ? "padded " : "packed ") << box.left << " " << box.right << " "
        << box.bottom << " " << box.top;
  }
}

TEST_F(MeshBoundsTest, NoPointsNoBounds) {
  const CPDF_ShadingPattern* shading = Load(kMesh4, "\x00\x01");
  ASSERT_TRUE(shading && shading->IsLoaded());
  CQZ_BoxF box;
  // Loading and having bounds are separate: a mesh without points loads, but MeshBounds returns
  // false, so its result must be checked before the box is used.
  EXPECT_FALSE(shading->MeshBounds(CQZ_Affine(), &box));
}

// More points than are kept: the bounds grow to the decode rectangle rather than shrink to
// the points read so far.
TEST_F(MeshBoundsTest, HugeMeshFallsBackToDecodeRectangle) {
  std::string data;
  data.reserve((kMaxMeshPoints + 1) * 4);
  // Writes kMaxMeshPoints + 1 vertices, and only the last, one past the limit, lies at x 200. A
  // reader that just stopped at the limit would report x 50 to 50 and miss it.
  for (uint32_t i = 0; i <= kMaxMeshPoints; ++i) data += Vertex(i == kMaxMeshPoints ? 200 : 50, 60);
  const CPDF_ShadingPattern* shading = Load(kMesh4, data);
  ASSERT_TRUE(shading && shading->IsLoaded());
  CQZ_BoxF box;
  ASSERT_TRUE(shading->MeshBounds(CQZ_Affine(), &box));
  // The Decode ranges of kMesh4, not the 50 to 200 by 60 to 60 that the vertices really span.
  EXPECT_EQ(box, CQZ_BoxF(0, 255, 0, 255));
}

TEST_F(MeshBoundsTest, AxialShadingHasNoMeshBounds) {
  // Must come before Load, which opens the document.
  fixture_.Object(5, kGrayRamp);
  // Load can only make a stream, so the axial shading gets one byte of filler data; its entries
  // are read from the stream's dictionary.
  const CPDF_ShadingPattern* shading = Load(
      "/ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 1 0] /Function 5 0 R", "x");
  ASSERT_TRUE(shading && shading->IsLoaded());
  CQZ_BoxF box;
  EXPECT_FALSE(shading->MeshBounds(CQZ_Affine(), &box));
}

}  // namespace
