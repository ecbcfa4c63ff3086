#include "connected/layer_cut.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "connected/layer_content_scan.h"
#include "pdf/objects/document.h"
#include "pdf/parser/parser.h"
#include "tests/connected/layer_test_doc.h"

namespace {

std::vector<std::vector<uint8_t>> Bytes(const std::vector<std::string>& streams) {
  std::vector<std::vector<uint8_t>> bytes;
  for (const std::string& s : streams) bytes.emplace_back(s.begin(), s.end());
  return bytes;
}

std::vector<std::string> Texts(const std::vector<std::vector<uint8_t>>& streams) {
  std::vector<std::string> texts;
  for (const std::vector<uint8_t>& s : streams) texts.emplace_back(s.begin(), s.end());
  return texts;
}

TEST(LayerCut, CutsBetweenTwoPlaces) {
  struct Case {
    const char* name;
    std::vector<std::string> streams;
    CPDF_ContentPlace begin, end;
    std::vector<std::string> after;
    std::vector<bool> changed;
  };
  const Case cases[] = {
      {"inside one stream", {"abcdef"}, {0, 1}, {0, 4}, {"a\nef"}, {true}},
      {"the tail of one, the head of the next", {"abc", "def"}, {0, 2}, {1, 1}, {"ab\n", "\nef"},
       {true, true}},
      {"a stream between is emptied", {"ab", "cd", "ef"}, {0, 1}, {2, 1}, {"a\n", "\n", "\nf"},
       {true, true, true}},
      {"streams outside stay", {"ab", "cd", "ef"}, {1, 0}, {1, 2}, {"ab", "\n", "ef"},
       {false, true, false}},
      {"from the very end of a stream", {"ab", "cd"}, {0, 2}, {1, 1}, {"ab", "\nd"},
       {false, true}},
      {"an end before the beginning cuts nothing", {"abcd"}, {0, 3}, {0, 1}, {"abcd"}, {false}},
      {"a place past the streams cuts nothing", {"ab"}, {0, 1}, {1, 0}, {"ab"}, {false}},
  };
  for (const Case& c : cases) {
    std::vector<std::vector<uint8_t>> streams = Bytes(c.streams);
    EXPECT_EQ(CutContent(streams, c.begin, c.end), c.changed) << c.name;
    EXPECT_EQ(Texts(streams), c.after) << c.name;
  }
}

// Where the scan puts the layer's sequence, cut out of its streams.
TEST(LayerCut, ScanFindsTheLayersSequence) {
  struct Case {
    const char* name;
    std::vector<std::string> streams;
    bool found;
    std::vector<std::string> after;
  };
  const Case cases[] = {
      {"from the first operand to the EMC", {"q /OC /nav BDC /Fm0 Do EMC Q"}, true, {"q \n Q"}},
      {"nested sequences count", {"/OC /nav BDC /A BMC EMC /B <<>> BDC EMC EMC /C BMC EMC"}, true,
       {"\n /C BMC EMC"}},
      {"the first sequence of the group only",
       {"/OC /nav BDC EMC /OC /nav BDC /Fm0 Do EMC"}, true, {"\n /OC /nav BDC /Fm0 Do EMC"}},
      {"a string that reads EMC", {"/OC /nav BDC (EMC) Tj EMC x"}, true, {"\n x"}},
      {"a comment between", {"q %c\n/OC /nav BDC %EMC\nEMC Q"}, true, {"q \n Q"}},
      {"another tag with the group's properties", {"/Span /nav BDC EMC"}, false, {}},
      {"an unknown property name", {"/OC /other BDC EMC"}, false, {}},
      {"an inline property list", {"/OC <</Type /OCG>> BDC EMC"}, false, {}},
  };
  const std::string bytes = LayerDocument({{""}});
  CPDF_Parser parser;
  ASSERT_EQ(OpenBytes(parser, bytes), CPDF_Parser::kSuccess);
  CPDF_Doc& doc = *parser.Document();
  CPDF_DictObj* resources = DictAt(doc.PageAt(0), "Resources");
  for (const Case& c : cases) {
    std::vector<std::vector<uint8_t>> streams = Bytes(c.streams);
    const CPDF_LayerContentScan scan = ScanLayerContent(streams, &doc, resources, 3);
    EXPECT_EQ(scan.groupFound, c.found) << c.name;
    if (!c.found || !scan.groupFound) continue;
    CutContent(streams, scan.groupBegin, scan.groupEnd);
    EXPECT_EQ(Texts(streams), c.after) << c.name;
  }
  parser.Close(false);
}

TEST(LayerCut, ScanCountsWhatPaintsAndShows) {
  struct Case {
    const char* name;
    std::string content;
    int64_t painting, text;
  };
  const Case cases[] = {
      {"paths painted", "0 0 m 1 1 l S 0 0 5 5 re f 0 0 m B* 0 0 m n f", 3, 0},
      {"a path without a start paints nothing", "1 1 l S", 0, 0},
      {"XObjects that resolve", "/Fm0 Do /Im0 Do /Nope Do", 2, 0},
      {"an inline image", "BI /W 1 /H 1 /BPC 8 /CS /G ID x EI", 1, 0},
      {"text once a font is set", "BT (A) Tj /F1 9 Tf (B) Tj [(C) 5] TJ (D) ' 1 2 (E) \" ET", 0,
       4},
      {"empty text shows nothing", "BT /F1 9 Tf () Tj [5] TJ [()] TJ ET", 0, 0},
      {"a font selected by an ExtGState", "BT /GS0 gs (A) Tj /GS1 gs (B) Tj ET", 0, 1},
  };
  const std::string bytes = LayerDocument({{""}});
  CPDF_Parser parser;
  ASSERT_EQ(OpenBytes(parser, bytes), CPDF_Parser::kSuccess);
  CPDF_Doc& doc = *parser.Document();
  CPDF_DictObj* resources = DictAt(doc.PageAt(0), "Resources");
  for (const Case& c : cases) {
    const CPDF_LayerContentScan scan = ScanLayerContent(Bytes({c.content}), &doc, resources, 3);
    EXPECT_EQ(scan.painting, c.painting) << c.name;
    EXPECT_EQ(scan.textShowing, c.text) << c.name;
  }
  parser.Close(false);
}

}  // namespace
