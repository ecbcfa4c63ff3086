#include "connected/layer_guard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "connected/layer_content_scan.h"
#include "connected/navigation_layer.h"
#include "pdf/modules/codec_limits.h"
#include "pdf/objects/document.h"
#include "pdf/objects/scalar_objects.h"
#include "pdf/page/object_shape.h"
#include "pdf/page/parsed_page.h"
#include "tests/connected/layer_test_doc.h"
#include "tests/pdf/modules/deflate_test_data.h"

namespace {

constexpr uint32_t kGroup = 3;

std::string Repeated(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

struct RemovalCase {
  const char* name;
  std::vector<std::string> streams;
  CPDF_LayerGuardReason reason;
  // The page's streams afterwards when the cut was used; empty: the regenerated content.
  std::vector<std::string> cut;
};

TEST(LayerGuard, RegeneratedContentOrTheCut) {
  const std::string q4097 = Repeated("q ", 4097);
  const RemovalCase cases[] = {
      {"a regeneration that matches is kept",
       {"0 0 10 10 re f /OC /nav BDC /Fm0 Do EMC BT /F1 12 Tf (A) Tj ET"},
       CPDF_LayerGuardReason::kNone,
       {}},
      {"a regeneration that differs: the cut (a stray EMC is not written back)",
       {"EMC 0 0 10 10 re f /OC /nav BDC /Fm0 Do EMC 5 5 m 9 9 l S"},
       CPDF_LayerGuardReason::kMarksDiffer,
       {"EMC 0 0 10 10 re f \n 5 5 m 9 9 l S"}},
      {"the source's parse left content out at a limit: the cut",
       {q4097 + "/OC /nav BDC /Fm0 Do EMC 1 1 m 2 2 l S"},
       CPDF_LayerGuardReason::kSourceCut,
       {q4097 + "\n 1 1 m 2 2 l S"}},
      {"a sequence across two streams",
       {"EMC 0 0 10 10 re f /OC /nav BDC q", "/Fm0 Do Q EMC 1 1 m 2 2 l S"},
       CPDF_LayerGuardReason::kMarksDiffer,
       {"EMC 0 0 10 10 re f \n", "\n 1 1 m 2 2 l S"}},
      {"operands in the stream before their BDC",
       {"EMC /OC /nav", "BDC /Fm0 Do EMC 1 1 m 2 2 l S"},
       CPDF_LayerGuardReason::kMarksDiffer,
       {"EMC \n", "\n 1 1 m 2 2 l S"}},
      {"a stream wholly inside the sequence",
       {"EMC /OC /nav BDC", "/Fm0 Do", "EMC 1 1 m 2 2 l S", "3 3 m 4 4 l S"},
       CPDF_LayerGuardReason::kMarksDiffer,
       {"EMC \n", "\n", "\n 1 1 m 2 2 l S", "3 3 m 4 4 l S"}},
      {"sequences nested inside the layer's go with it",
       {"EMC /OC /nav BDC /Span <</MCID 2>> BDC /Fm0 Do EMC /P BMC 0 0 1 1 re f EMC EMC "
        "1 1 m 2 2 l S"},
       CPDF_LayerGuardReason::kMarksDiffer,
       {"EMC \n 1 1 m 2 2 l S"}},
      {"inline image data that reads EMC",
       {"EMC /OC /nav BDC /Fm0 Do BI /W 3 /H 1 /BPC 8 /CS /G ID EMC EI EMC 1 1 m 2 2 l S"},
       CPDF_LayerGuardReason::kMarksDiffer,
       {"EMC \n 1 1 m 2 2 l S"}},
      {"a sequence never closed reaches the end",
       {"EMC 1 1 m 2 2 l S /OC /nav BDC /Fm0 Do 0 0 5 5 re f"},
       CPDF_LayerGuardReason::kMarksDiffer,
       {"EMC 1 1 m 2 2 l S \n"}},
  };
  for (const RemovalCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = LayerDocument({c.streams});
    CPDF_Parser parser;
    ASSERT_EQ(OpenBytes(parser, bytes), CPDF_Parser::kSuccess);
    CPDF_Doc& doc = *parser.Document();
    const CPDF_NavigationLayerResult result = RemoveNavigationLayer(doc);
    EXPECT_EQ(result.pageIndex, 0);
    EXPECT_TRUE(result.formRemoved);
    EXPECT_EQ(result.guard.reason, c.reason) << result.guard.detail;
    EXPECT_EQ(result.cut, !c.cut.empty());
    const std::vector<std::string> stored = StoredContents(doc.PageAt(0));
    if (!c.cut.empty()) {
      EXPECT_EQ(stored, c.cut);
    } else {
      ASSERT_EQ(stored.size(), 1u);
      EXPECT_EQ(stored[0].find("Do"), std::string::npos) << stored[0];
      EXPECT_NE(stored[0].find("re"), std::string::npos) << stored[0];
    }
    EXPECT_EQ(doc.Table().ObjectAt(kGroup), nullptr);
    parser.Close(false);
  }
}

// A stream whose data end at the decoding cap is never stored back cut short: the layer is
// cut from a whole stream before it, and not at all after it, which the result says (the
// conversion then fails).
TEST(LayerGuard, StreamsReadOnlyInPartAreNotStoredBack) {
  const Bytes deflated = DeflatedZeros(uint64_t{kCodecMaxDecodedSize} + (1 << 20));
  const std::string bomb(deflated.begin(), deflated.end());
  const std::string layer = "/OC /nav BDC /Fm0 Do EMC 1 1 m 2 2 l S";
  const std::string kUnchanged = "(unchanged)";
  struct Case {
    const char* name;
    std::vector<std::string> streams;
    std::vector<std::string> entries;
    std::vector<std::string> stored;
  };
  const Case cases[] = {
      {"the layer before the stream read in part is cut",
       {layer, bomb},
       {"", "/Filter /FlateDecode"},
       {"\n 1 1 m 2 2 l S", kUnchanged}},
      {"the layer after it stays where it was",
       {bomb, layer},
       {"/Filter /FlateDecode", ""},
       {kUnchanged, kUnchanged}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Kept while the parser reads from it.
    const std::string bytes = LayerDocument({c.streams}, c.entries);
    CPDF_Parser parser;
    ASSERT_EQ(OpenBytes(parser, bytes), CPDF_Parser::kSuccess);
    CPDF_Doc& doc = *parser.Document();
    const CPDF_NavigationLayerResult result = RemoveNavigationLayer(doc);
    // The parse stops at the stream read in part: a layer after it is never found.
    EXPECT_EQ(result.formRemoved, c.stored[0] != kUnchanged);
    EXPECT_EQ(result.guard.reason, CPDF_LayerGuardReason::kSourceCut) << result.guard.detail;
    EXPECT_EQ(result.cut, c.stored[0] != kUnchanged);
    const std::vector<std::string> stored = StoredContents(doc.PageAt(0));
    ASSERT_EQ(stored.size(), c.stored.size());
    for (size_t i = 0; i < stored.size(); ++i) {
      const bool unchanged = stored[i] == "(file)" || stored[i] == c.streams[i];
      // Not printed: the stored data may be the whole deflated stream.
      EXPECT_TRUE(c.stored[i] == kUnchanged ? unchanged : stored[i] == c.stored[i]) << i;
    }
    parser.Close(false);
  }
}

// The decision on its own: the same objects on both sides, token scans made by hand.
TEST(LayerGuard, DecidesOnObjectsThenMarksThenCounts) {
  const std::string bytes =
      LayerDocument({{"0 0 10 10 re f /P <</MCID 0>> BDC 1 1 m 2 2 l S EMC"}, {"0 0 10 10 re f"}});
  CPDF_Parser parser;
  ASSERT_EQ(OpenBytes(parser, bytes), CPDF_Parser::kSuccess);
  CPDF_Doc& doc = *parser.Document();
  CPDF_ParsedPage page;
  page.BindPage(&doc, doc.PageAt(0));
  page.ParseAll(nullptr, false);
  CPDF_ParsedPage shorter;
  shorter.BindPage(&doc, doc.PageAt(1));
  shorter.ParseAll(nullptr, false);
  const CPDF_HostShape expected = ShapeOfHost(page);

  CPDF_LayerContentScan source;
  source.marks = {"BDC /OC @1", "BDC /P << MCID 0 >>", "EMC", "EMC"};
  source.groupFound = true;
  source.groupFirstMark = 0;
  source.groupLastMark = 3;
  source.painting = 3;
  source.textShowing = 1;
  const auto written = [&](std::vector<std::string> marks, int64_t painting, int64_t text) {
    CPDF_LayerContentScan scan;
    scan.marks = std::move(marks);
    scan.painting = painting;
    scan.textShowing = text;
    return scan;
  };
  struct Case {
    const char* name;
    const CPDF_ObjectHost* reparsed;
    CPDF_LayerContentScan regenerated;
    CPDF_LayerGuardReason reason;
  };
  const std::vector<std::string> withGroup = source.marks;
  const std::vector<std::string> withoutGroup = {"BDC /P << MCID 0 >>", "EMC"};
  const Case cases[] = {
      {"all agree, the layer's sequence kept", &page, written(withGroup, 2, 1),
       CPDF_LayerGuardReason::kNone},
      {"all agree, the layer's empty sequence left out", &page, written(withoutGroup, 2, 1),
       CPDF_LayerGuardReason::kNone},
      {"an object lost", &shorter, written(withGroup, 2, 1), CPDF_LayerGuardReason::kObjectsDiffer},
      {"an MCID lost", &page, written({"BDC /OC @1", "BDC /P", "EMC", "EMC"}, 2, 1),
       CPDF_LayerGuardReason::kMarksDiffer},
      {"the layer's sequence left out with what it held", &page, written({}, 2, 1),
       CPDF_LayerGuardReason::kNone},
      {"a sequence inside the layer's lost, the layer's kept", &page,
       written({"BDC /OC @1", "EMC"}, 2, 1),
       CPDF_LayerGuardReason::kMarksDiffer},
      {"the form's own Do still painted", &page, written(withGroup, 3, 1),
       CPDF_LayerGuardReason::kPaintingDiffers},
      {"a painting operator lost", &page, written(withGroup, 1, 1),
       CPDF_LayerGuardReason::kPaintingDiffers},
      {"a text-showing operator lost", &page, written(withGroup, 2, 0),
       CPDF_LayerGuardReason::kTextDiffers},
  };
  for (const Case& c : cases) {
    const CPDF_LayerGuardVerdict verdict =
        CheckRegeneratedContent(expected, *c.reparsed, "", source, c.regenerated);
    EXPECT_EQ(verdict.reason, c.reason) << c.name << ": " << verdict.detail;
    EXPECT_EQ(verdict.detail.empty(), c.reason == CPDF_LayerGuardReason::kNone) << c.name;
  }
  parser.Close(false);
}

}  // namespace

namespace {

// A stream another page also draws stays as it is for that page: the cut goes into a new stream
// in its place on the page that loses the layer.
TEST(LayerGuard, CutLeavesAStreamSharedWithAnotherPage) {
  const std::string bytes =
      LayerDocument({{"EMC /OC /nav BDC /Fm0 Do EMC 1 1 m 2 2 l S", "3 3 m 4 4 l S"}, {}});
  // Page 30 draws page 20's first stream; its dictionary keeps its length, and so the offsets.
  std::string shared = bytes;
  const std::string own =
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources 4 0 R /Contents [] >>";
  std::string drawsTheFirst =
      "<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]/Resources 4 0 R/Contents 21 0 R";
  ASSERT_LT(drawsTheFirst.size() + 2, own.size());
  drawsTheFirst += std::string(own.size() - drawsTheFirst.size() - 2, ' ') + ">>";
  const size_t at = shared.rfind(own);
  ASSERT_NE(at, std::string::npos);
  shared.replace(at, own.size(), drawsTheFirst);
  CPDF_Parser parser;
  ASSERT_EQ(OpenBytes(parser, shared), CPDF_Parser::kSuccess);
  CPDF_Doc& doc = *parser.Document();
  const CPDF_NavigationLayerResult result = RemoveNavigationLayer(doc);
  EXPECT_EQ(result.guard.reason, CPDF_LayerGuardReason::kMarksDiffer);
  EXPECT_TRUE(result.cut);
  EXPECT_EQ(StoredContents(doc.PageAt(0)),
            (std::vector<std::string>{"EMC \n 1 1 m 2 2 l S", "3 3 m 4 4 l S"}));
  EXPECT_NE(AsRef(At(ArrayAt(doc.PageAt(0), "Contents"), 0))->RefNum(), 21u);
  EXPECT_EQ(StoredContents(doc.PageAt(1)),
            (std::vector<std::string>{"EMC /OC /nav BDC /Fm0 Do EMC 1 1 m 2 2 l S"}));
  parser.Close(false);
}

}  // namespace
