// A page parse on hostile content: forms drawing themselves, long paths, many objects,
// decompression bombs. Each stops at a named limit, says that it did, and spends no more than
// the limit allows.
#include <gtest/gtest.h>

#include <string>

#include "pdf/modules/codec_limits.h"
#include "pdf/page/content_limits.h"
#include "pdf/page/form_content.h"
#include "pdf/page/form_object.h"
#include "pdf/page/path_object.h"
#include "tests/pdf/modules/deflate_test_data.h"
#include "tests/pdf/page/content_test_page.h"

namespace {

// Builds small pages whose content would cost far more to parse than its size suggests, then
// checks both what was made and what the parse reports having spent. StreamBody and Repeat produce
// the text of objects and content, and ContentPage turns that text into a page. A test parses the
// page and reads HitLimit and ParseSpent from the result. CountAll walks the finished objects,
// giving a count to hold against the spent one. Limits other than the initial ones have to be set
// on the page before Parse.
std::string StreamBody(const std::string& entries, const std::string& data) {
  return "<< " + entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
         "\nendstream";
}

std::string Repeat(const std::string& piece, size_t count) {
  std::string out;
  out.reserve(piece.size() * count);
  for (size_t i = 0; i < count; ++i) out += piece;
  return out;
}

// Fm is object 20, so a test that draws it must add an object of that number. The forms here have
// no resources of their own, and the test of a form drawing itself relies on Fm being found from
// inside the form too.
const char kFormResources[] = "<< /XObject << /Fm 20 0 R >> >>";

// Every object of the host, those inside form objects included.
uint64_t CountAll(const CPDF_ObjectHost& host) {
  uint64_t count = 0;
  for (const CPDF_PageObject* obj : Objects(host)) {
    ++count;
    if (obj->Kind() != PageObjectKind::kForm) continue;
    // A form object may have no content; it still counts as one object itself.
    if (const CPDF_FormContent* content = static_cast<const CPDF_FormObject*>(obj)->Content())
      count += CountAll(*content);
  }
  // A page with one path and one form that holds one path gives 1 + 1 + 1 = 3.
  return count;
}

TEST(ParseLimits, OrdinaryContentHitsNoLimit) {
  ContentPage page({"0 0 m 1 1 l S /Fm Do"}, kFormResources,
                   {{20, StreamBody("/Subtype /Form /BBox [0 0 10 10]", "0 0 m 2 2 l S")}});
  const CPDF_ParsedPage& parsed = page.Parse();
  EXPECT_FALSE(parsed.HitLimit());
  const CPDF_ParseLimits spent = parsed.ParseSpent();
  EXPECT_EQ(spent.formParses, 1u);
  // The page's path, the form object and the path inside it.
  EXPECT_EQ(spent.objects, 3u);
  // Two points for each of the two paths; drawing the form adds none.
  EXPECT_EQ(spent.parts, 4u);
  EXPECT_EQ(spent.contentBytes, 20u + 13u);
}

TEST(ParseLimits, FormDrawingItselfTwiceStopsAndSaysSo) {
  // Unbounded, each pass doubles: 2^40 parses of the form, each making objects.
  const std::string form = Repeat("0 0 m 1 1 l S ", 20) + "/Fm Do /Fm Do";
  for (int asObjects = 1; asObjects >= 0; --asObjects) {
    SCOPED_TRACE(asObjects ? "forms as objects" : "forms drawn inline");
    ContentPage page({"/Fm Do"}, kFormResources,
                     {{20, StreamBody("/Subtype /Form /BBox [0 0 10 10]", form)}});
    ParseOptions options;
    // As objects, the paths stay nested in form objects; inline, they land in the page's own list.
    // The bounds below must hold for both.
    options.formsAsObjects = asObjects;
    const CPDF_ParsedPage& parsed = page.Parse(&options);
    EXPECT_TRUE(parsed.HitLimit());
    const CPDF_ParseLimits spent = parsed.ParseSpent();
    EXPECT_LE(spent.formParses, uint64_t{kMaxFormParsesPerPage});
    // One parse of the form makes at most 20 paths and 2 form objects, which is 22; the 1 is the
    // form object the page itself draws.
    EXPECT_LE(spent.objects, uint64_t{22} * kMaxFormParsesPerPage + 1);
    // The 6 is the length of the page's own "/Fm Do"; each parse of the form is allowed one byte
    // beyond its text.
    EXPECT_LE(spent.contentBytes, (form.size() + 1) * kMaxFormParsesPerPage + 6);
    // Exact even after a stop: an object that was charged is in the page, and one that was refused
    // is not charged.
    EXPECT_EQ(CountAll(parsed), spent.objects);
  }
}

TEST(ParseLimits, EachLimitStopsTheParse) {
  struct Case {
    const char* name;
    std::vector<std::string> contents;
    CPDF_ParseLimits limits;
    uint64_t objects;  // made in all
  };
  // Each piece is 14 bytes with its newline and makes one object of two points, so one stream is
  // 14000 bytes, 1000 objects and 2000 points.
  const std::string paths = Repeat("0 0 m 1 1 l S\n", 1000);
  CPDF_ParseLimits fewObjects;
  // Reached halfway through the third stream: 1000 + 1000 + 500.
  fewObjects.objects = 2500;
  CPDF_ParseLimits fewPoints;
  // Odd on purpose of the arithmetic: 499 paths use 998 points, and the 500th needs two where one
  // is left.
  fewPoints.parts = 999;
  CPDF_ParseLimits fewBytes;
  fewBytes.contentBytes = 14 * 10;
  CPDF_ParseLimits fewForms;
  // Three draws are parsed, the fourth leaves its form object but stops the parse, and the fifth
  // is not reached: 4 objects.
  fewForms.formParses = 3;
  const Case cases[] = {
      {"objects: four streams of 1000 paths", {paths, paths, paths, paths}, fewObjects, 2500},
      {"path points: the path that passes them is not made", {paths}, fewPoints, 499},
      {"content bytes: what fits is parsed", {paths, paths}, fewBytes, 10},
      {"forms", {"/Fm Do /Fm Do /Fm Do /Fm Do /Fm Do"}, fewForms, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ContentPage page(c.contents, kFormResources,
                     {{20, StreamBody("/Subtype /Form /BBox [0 0 10 10]", "")}});
    // Has to come before Parse, which works under the limits the page holds.
    page.page.SetParseLimits(c.limits);
    const CPDF_ParsedPage& parsed = page.Parse();
    EXPECT_TRUE(parsed.HitLimit());
    EXPECT_EQ(CountAll(parsed), c.objects);
    const CPDF_ParseLimits spent = parsed.ParseSpent();
    // All four amounts are checked in each case, so stopping at one limit cannot hide going past
    // another.
    EXPECT_LE(spent.objects, c.limits.objects);
    EXPECT_LE(spent.parts, c.limits.parts);
    EXPECT_LE(spent.contentBytes, c.limits.contentBytes);
    EXPECT_LE(spent.formParses, c.limits.formParses);
  }
}

TEST(ParseLimits, LongPathIsOneObject) {
  const size_t segments = 200000;
  ContentPage page({"0 0 m " + Repeat("1 1 l ", segments) + "S"}, "");
  const CPDF_ParsedPage& parsed = page.Parse();
  EXPECT_FALSE(parsed.HitLimit());
  const std::vector<CPDF_PageObject*> objects = Objects(parsed);
  ASSERT_EQ(objects.size(), 1u);
  // The opening move counts as a point beside the 200000 lines.
  EXPECT_EQ(static_cast<const CPDF_PathObject*>(objects[0])->Path().Count(),
            static_cast<int>(segments + 1));
  EXPECT_EQ(parsed.ParseSpent().parts, segments + 1);
}

TEST(ParseLimits, DecompressionBombInAFormStopsAtTheDecodedCap) {
  // The cap is widened before the addition, so the sum cannot wrap in a narrower type. The data
  // decodes to 1 MiB more than the cap.
  const Bytes bomb = DeflatedZeros(uint64_t{kCodecMaxDecodedSize} + (1 << 20));
  const std::string data(bomb.begin(), bomb.end());
  for (int asObjects = 1; asObjects >= 0; --asObjects) {
    SCOPED_TRACE(asObjects ? "forms as objects" : "forms drawn inline");
    ContentPage page(
        {"0 0 m 1 1 l S /Fm Do 0 0 m 1 1 l S"}, kFormResources,
        {{20, StreamBody("/Subtype /Form /BBox [0 0 10 10] /Filter /FlateDecode", data)}});
    ParseOptions options;
    options.formsAsObjects = asObjects;
    const CPDF_ParsedPage& parsed = page.Parse(&options);
    EXPECT_TRUE(parsed.HitLimit());
    // The 64 leaves room for the page's own content, which is 34 bytes.
    EXPECT_LE(parsed.ParseSpent().contentBytes, uint64_t{kCodecMaxDecodedSize} + 64);
    // The path after the form is not made: the parse ended inside the form.
    EXPECT_EQ(Kinds(parsed), asObjects ? "P F[]" : "P");
  }
}

}  // namespace
