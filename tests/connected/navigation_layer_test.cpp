#include "connected/navigation_layer.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/document.h"
#include "pdf/objects/scalar_objects.h"
#include "pdf/objects/stream_object.h"
#include "pdf/page/parsed_page.h"
#include "tests/pdf/parser/parser_test_pdf.h"

namespace {

// Shared objects: 1 catalog (with `catalogExtra`), 2 page tree, 3 the navigation group (of
// `groupName`), 4 another group, 5 a membership dictionary listing 3, 6 a navigation link,
// 7 a link whose inline group has the navigation name in lower case, 8 a link of group 4,
// 9 a note (not a link) of the navigation group, 10 the form XObject, 11 a navigation link
// for a later page. Page i is object
// 20 + 2i, its content 21 + 2i.
struct PageSpec {
  std::string properties;
  std::string annots;
  std::string content;
  // Another page whose content stream this page shares; -1 for a stream of its own.
  int contentOf = -1;
};

constexpr int kGroup = 3;
constexpr int kNavLink = 6;
constexpr int kOtherCaseLink = 7;
constexpr int kOtherLink = 8;
constexpr int kNote = 9;
constexpr int kLaterLink = 11;

const std::string kListed = "/OCProperties << /OCGs [4 0 R 3 0 R] /D << /ON [3 0 R] >> >>";
// The keys are the names that `/OC /nav BDC` and `/OC /other BDC` in the page contents refer to.
const std::string kShowsGroup = "<< /nav 3 0 R /other 4 0 R >>";
const std::string kAllAnnots = "[6 0 R 7 0 R 8 0 R 9 0 R]";
// The form is drawn inside the marked content and the rectangle after it, so the page still has
// something to draw once the form is gone.
const std::string kLayerForm = "q 1 0 0 1 5 5 cm /OC /nav BDC /Fm0 Do EMC Q 0 0 10 10 re f";

std::string Document(const std::vector<PageSpec>& pages, const std::string& catalogExtra = kListed,
                     const std::string& groupName = "Tarvo_Orbilnk_Navigation") {
  TestPdf pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R " + catalogExtra + " >>");
  std::string kids;
  for (size_t i = 0; i < pages.size(); ++i) kids += std::to_string(20 + 2 * i) + " 0 R ";
  pdf.Object(2,
             "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>");
  pdf.Object(3, "<< /Type /OCG /Name (" + groupName + ") >>");
  pdf.Object(4, "<< /Type /OCG /Name (Other) >>");
  pdf.Object(5, "<< /Type /OCMD /OCGs [3 0 R] >>");
  pdf.Object(6, "<< /Type /Annot /Subtype /Link /Rect [0 0 9 9] /OC 3 0 R >>");
  pdf.Object(7,
             "<< /Type /Annot /Subtype /LINK /Rect [0 0 9 9] "
             "/OC << /Type /OCG /Name (tarvo_orbilnk_navigation) >> >>");
  pdf.Object(8, "<< /Type /Annot /Subtype /Link /Rect [0 0 9 9] /OC 4 0 R >>");
  pdf.Object(9, "<< /Type /Annot /Subtype /Text /Rect [0 0 9 9] /OC 3 0 R >>");
  pdf.Stream(10, "/Type /XObject /Subtype /Form /BBox [0 0 20 20]", "0 0 20 20 re f");
  pdf.Object(11, "<< /Type /Annot /Subtype /Link /Rect [0 0 9 9] /OC 3 0 R >>");
  for (size_t i = 0; i < pages.size(); ++i) {
    const PageSpec& page = pages[i];
    const int number = static_cast<int>(20 + 2 * i);
    std::string resources = "/XObject << /Fm0 10 0 R >>";
    if (!page.properties.empty()) resources += " /Properties " + page.properties;
    const int content = page.contentOf < 0 ? number + 1 : 21 + 2 * page.contentOf;
    pdf.Object(number, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << " +
                           resources + " >> /Contents " + std::to_string(content) + " 0 R" +
                           (page.annots.empty() ? "" : " /Annots " + page.annots) + " >>");
    pdf.Stream(number + 1, "", page.content);
  }
  pdf.Finish();
  return pdf.Bytes();
}

// Parses the page afresh from the document's current state, so content rewritten by the removal is
// what gets counted. Each drawing of a form counts: two `/Fm0 Do` are two objects although both
// name object 10, which is why "one form at most" expects 1 to be left.
int FormsOnPage(CPDF_Doc& doc, int index) {
  CPDF_ParsedPage parsed;
  parsed.BindPage(&doc, doc.PageAt(index));
  parsed.ParseAll(nullptr, false);
  int forms = 0;
  for (CPDF_ObjectPos pos = parsed.FirstPosition(); pos; pos = parsed.NextPosition(pos)) {
    if (parsed.ObjectAt(pos)->Kind() == PageObjectKind::kForm) ++forms;
  }
  return forms;
}

struct Case {
  const char* name;
  std::string bytes;
  std::set<int> deleted;
  // Form objects left on each page.
  std::vector<int> forms;
};

void Check(const Case& c) {
  SCOPED_TRACE(c.name);
  CPDF_Parser parser;
  ASSERT_EQ(OpenBytes(parser, c.bytes), CPDF_Parser::kSuccess);
  CPDF_Doc& doc = *parser.Document();
  RemoveNavigationLayer(doc);
  std::set<int> deleted;
  for (const int number :
       {kGroup, 4, 5, kNavLink, kOtherCaseLink, kOtherLink, kNote, 10, kLaterLink}) {
    if (!doc.Table().ObjectAt(number)) deleted.insert(number);
  }
  EXPECT_EQ(deleted, c.deleted);
  std::vector<int> forms;
  for (int i = 0; i < doc.PageCount(); ++i) forms.push_back(FormsOnPage(doc, i));
  EXPECT_EQ(forms, c.forms);
  parser.Close(false);
}

TEST(NavigationLayer, RemovesTheLinksFormAndGroupOfTheFirstPageShowingIt) {
  const PageSpec layer{kShowsGroup, kAllAnnots, kLayerForm};
  const std::set<int> removed = {kGroup, kNavLink, kOtherCaseLink};
  // A later page that still shows its layer keeps the group its content refers to.
  const std::set<int> linksOnly = {kNavLink, kOtherCaseLink};
  const Case cases[] = {
      {"layer on the only page", Document({layer}), removed, {0}},
      {"page names the group only through a membership dictionary",
       Document({{"<< /m 5 0 R >>", kAllAnnots, "/OC /m BDC /Fm0 Do EMC"}}),
       {kNavLink, kOtherCaseLink},
       {1}},
      {"layer on pages 2 and 3: only page 2 changes",
       Document({{"", "", "/Fm0 Do"}, layer, {kShowsGroup, "[11 0 R]", kLayerForm}}),
       linksOnly,
       {1, 0, 1}},
      {"content shared with a later page that keeps it",
       Document({layer, {kShowsGroup, "", "", 0}}),
       linksOnly,
       {0, 1}},
      {"a later page without the group's properties",
       Document({layer, {"", "[11 0 R]", "/Fm0 Do"}}),
       removed,
       {0, 1}},
      {"no Annots: only the content", Document({{kShowsGroup, "", kLayerForm}}), {kGroup}, {0}},
      {"one form at most",
       Document({{kShowsGroup, "", "/OC /nav BDC /Fm0 Do /Fm0 Do EMC"}}),
       {kGroup},
       {1}},
      {"outermost OC decides",
       Document({{kShowsGroup, "[6 0 R]", "/OC /other BDC /OC /nav BDC /Fm0 Do EMC EMC"}}),
       {kNavLink},
       {1}},
      {"form outside the marked content, path inside",
       Document({{kShowsGroup, "[6 0 R]", "/OC /nav BDC 0 0 5 5 re f EMC /Fm0 Do"}}),
       {kNavLink},
       {1}},
      {"inline property list of the navigation name",
       Document({{kShowsGroup, "[6 0 R]",
                  "/OC << /Type /OCG /Name (Tarvo_Orbilnk_Navigation) >> BDC /Fm0 Do EMC"}}),
       {kNavLink},
       {1}},
      {"link stored directly in Annots stays",
       Document({{kShowsGroup, "[<< /Subtype /Link /OC 3 0 R >> 8 0 R]", kLayerForm}}),
       {kGroup},
       {0}},
      {"group name in another letter case",
       Document({layer}, kListed, "tarvo_orbilnk_navigation"),
       {},
       {1}},
      {"no OCProperties", Document({layer}, ""), {}, {1}},
  };
  for (const Case& c : cases) Check(c);
}

// An array as the numbers its references name, its nested arrays and its strings.
std::string Listed(const CPDF_ArrayObj* array) {
  if (!array) return "none";
  std::string text = "[";
  for (int i = 0; i < Count(array); ++i) {
    if (i > 0) text += " ";
    const CPDF_Obj* element = At(array, i);
    if (const CPDF_RefObj* ref = AsRef(element)) {
      text += std::to_string(ref->RefNum());
    } else if (const CPDF_ArrayObj* nested = AsArray(element)) {
      text += Listed(nested);
    } else {
      const CQZ_ByteView bytes = TextView(element);
      text += '(';
      text.append(bytes.Data(), static_cast<size_t>(bytes.GetLength()));
      text += ')';
    }
  }
  return text + "]";
}

TEST(NavigationLayer, WhatIsDeletedLeavesThePlacesTheRemovalEdits) {
  const std::string config =
      "/ON [3 0 R 4 0 R] /OFF [3 0 R] /Locked [3 0 R] "
      "/Order [4 0 R [(label) 3 0 R 4 0 R] 3 0 R] /RBGroups [[3 0 R 4 0 R]] "
      "/AS [<< /Event /View /OCGs [3 0 R 4 0 R] >>]";
  const std::string bytes = Document(
      {{kShowsGroup, kAllAnnots, kLayerForm}},
      "/OCProperties << /OCGs [4 0 R 3 0 R] /D << " + config + " >> /Configs [<< " + config +
          " >>] >>");
  CPDF_Parser parser;
  ASSERT_EQ(OpenBytes(parser, bytes), CPDF_Parser::kSuccess);
  CPDF_Doc& doc = *parser.Document();
  RemoveNavigationLayer(doc);
  const CPDF_DictObj* page = doc.PageAt(0);
  EXPECT_EQ(Listed(ArrayAt(page, "Annots")), "[8 9]");
  const CPDF_DictObj* properties = DictAt(DictAt(page, "Resources"), "Properties");
  EXPECT_EQ(Find(properties, "nav"), nullptr);
  EXPECT_NE(Find(properties, "other"), nullptr);
  const CPDF_DictObj* ocProperties = DictAt(doc.Catalog(), "OCProperties");
  EXPECT_EQ(Listed(ArrayAt(ocProperties, "OCGs")), "[4]");
  for (const CPDF_DictObj* configuration :
       {DictAt(ocProperties, "D"), DictAt(ArrayAt(ocProperties, "Configs"), 0)}) {
    EXPECT_EQ(Listed(ArrayAt(configuration, "ON")), "[4]");
    EXPECT_EQ(Listed(ArrayAt(configuration, "OFF")), "[]");
    EXPECT_EQ(Listed(ArrayAt(configuration, "Locked")), "[]");
    EXPECT_EQ(Listed(ArrayAt(configuration, "Order")), "[4 [(label) 4]]");
    EXPECT_EQ(Listed(ArrayAt(configuration, "RBGroups")), "[[4]]");
    EXPECT_EQ(Listed(ArrayAt(DictAt(ArrayAt(configuration, "AS"), 0), "OCGs")), "[4]");
  }
  parser.Close(false);
}

TEST(NavigationLayer, MarkedContentWithoutObjectsStaysWithThePage) {
  // The structure tree refers to the page's empty sequences and points by their MCIDs: only
  // the layer's own sequence goes with its form.
  const std::string bytes = Document({{kShowsGroup, "",
                                       "/Artifact BMC 0 0 5 5 re W n EMC /Span <</MCID 0>> BDC "
                                       "EMC " + kLayerForm + " /X <</MCID 1>> DP"}});
  CPDF_Parser parser;
  ASSERT_EQ(OpenBytes(parser, bytes), CPDF_Parser::kSuccess);
  CPDF_Doc& doc = *parser.Document();
  RemoveNavigationLayer(doc);
  const CPDF_StreamObj* content = AsStream(FindTarget(doc.PageAt(0), "Contents"));
  ASSERT_TRUE(content && content->MemoryData());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(content->MemoryData()), content->RawSize()),
            "/Artifact BMC EMC /Span <</MCID 0>> BDC EMC q 0 0 5 5 re\nW n\n/DeviceGray cs 0 "
            "scn /DeviceGray CS 0 SCN 0 0 10 10 re\nf\n/X <</MCID 1>> DP Q ");
  parser.Close(false);
}

TEST(NavigationLayer, CollectPageGroupsAppendsWithoutClearing) {
  const std::string bytes =
      Document({{"<< /a 3 0 R /b 4 0 R /c 3 0 R >>", "", ""},
                {"<< /m << /Type /OCMD /OCGs [(skipped) 4 0 R 3 0 R] >> /x 7 0 R >>", "", ""},
                {"", "", ""}});
  CPDF_Parser parser;
  ASSERT_EQ(OpenBytes(parser, bytes), CPDF_Parser::kSuccess);
  CPDF_Doc& doc = *parser.Document();
  std::vector<CPDF_DictObj*> groups;
  // The result is the size of the vector so far, not the number found on this page: 3 after the
  // first page, 5 after the second. A page without Properties and an index past the last page both
  // leave it at 5.
  EXPECT_EQ(CollectPageGroups(doc, 0, groups), 3);
  EXPECT_EQ(CollectPageGroups(doc, 1, groups), 5);
  EXPECT_EQ(CollectPageGroups(doc, 2, groups), 5);
  EXPECT_EQ(CollectPageGroups(doc, 7, groups), 5);
  const auto object = [&doc](uint32_t n) { return ToDict(doc.Table().ObjectAt(n)); };
  // Duplicates are kept: a, b and c give 3, 4, 3, and the membership dictionary adds 4, 3 in its
  // own order. The string inside OCGs is passed over, and x adds nothing because object 7 is an
  // annotation, not a group.
  const std::vector<CPDF_DictObj*> expected = {object(3), object(4), object(3), object(4),
                                               object(3)};
  EXPECT_EQ(groups, expected);
  parser.Close(false);
}

}  // namespace
