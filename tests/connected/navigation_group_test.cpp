#include "connected/navigation_group.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdf/objects/document.h"
#include "pdf/objects/shared_content_search.h"
#include "tests/pdf/parser/parser_test_pdf.h"

namespace {

// 1 catalog (with `catalogExtra`), 2 pages, 3 and 4 pages whose own resources hold
// `properties3` and `properties4` as `Properties`, 5 the navigation group, 6 a group of
// another name, 7 a membership dictionary listing 5.
std::string Document(const std::string& catalogExtra, const std::string& properties3,
                     const std::string& properties4 = "",
                     const std::string& navigationName = "Tarvo_Orbilnk_Navigation") {
  TestPdf pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R " + catalogExtra + " >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>");
  // An empty argument leaves out Resources altogether instead of writing an empty Properties, so
  // with the default `properties4` the second page names no group at all.
  const auto page = [](const std::string& properties) {
    const std::string resources =
        properties.empty() ? "" : "/Resources << /Properties " + properties + " >>";
    return "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] " + resources + " >>";
  };
  pdf.Object(3, page(properties3));
  pdf.Object(4, page(properties4));
  pdf.Object(5, "<< /Type /OCG /Name (" + navigationName + ") >>");
  pdf.Object(6, "<< /Type /OCG /Name (Other) >>");
  pdf.Object(7, "<< /Type /OCMD /OCGs [5 0 R] >>");
  pdf.Finish();
  return pdf.Bytes();
}

TEST(NavigationGroup, FirstPageThatNamesTheDocumentsGroup) {
  const std::string listed = "/OCProperties << /OCGs [6 0 R 5 0 R] >>";
  struct Case {
    const char* name;
    std::string bytes;
    // -1: none.
    int page;
  };
  const Case cases[] = {
      {"named by the first page", Document(listed, "<< /OCnav 5 0 R >>"), 0},
      {"named by the second page only", Document(listed, "<< /X 6 0 R >>", "<< /OCnav 5 0 R >>"),
       1},
      {"through a membership dictionary", Document(listed, "<< /M 7 0 R >>"), 0},
      {"through a membership dictionary listing it alone",
       Document(listed, "<< /M << /Type /OCMD /OCGs 5 0 R >> >>"), 0},
      {"OCGs a single dictionary", Document("/OCProperties << /OCGs 5 0 R >>", "<< /N 5 0 R >>"),
       0},
      {"name in another letter case",
       Document(listed, "<< /OCnav 5 0 R >>", "", "tarvo_orbilnk_navigation"), -1},
      {"group not listed in OCProperties",
       Document("/OCProperties << /OCGs [6 0 R] >>", "<< /OCnav 5 0 R >>"), -1},
      {"no OCProperties", Document("", "<< /OCnav 5 0 R >>"), -1},
      {"pages name only other groups", Document(listed, "<< /X 6 0 R >>", "<< /Y 6 0 R >>"), -1},
      {"an equal group that is not the listed object",
       Document(listed, "<< /OCnav << /Type /OCG /Name (Tarvo_Orbilnk_Navigation) >> >>"), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPDF_Parser parser;
    ASSERT_EQ(OpenBytes(parser, c.bytes), CPDF_Parser::kSuccess);
    const CPDF_NavigationGroup found = FindNavigationGroup(*parser.Document());
    EXPECT_EQ(found.pageIndex, c.page);
    EXPECT_EQ(found.group, c.page < 0 ? nullptr : ToDict(parser.Document()->Table().ObjectAt(5)));
    parser.Close(false);
  }
}

// `pages` pages sharing one `Properties` of `groups` groups, all listed in the catalog; the
// last is the navigation group when `navigation`. Pages are 10.., groups 10000.., 3 the
// shared properties.
std::string WideSharedProperties(int pages, int groups, bool navigation) {
  TestPdf pdf;
  std::string list, properties, kids;
  for (int g = 0; g < groups; ++g) {
    const int num = 10000 + g;
    const bool isNavigation = navigation && g == groups - 1;
    std::string name = "G";
    name += std::to_string(g);
    if (isNavigation) name = kNavigationGroupName;
    pdf.Object(num, "<< /Type /OCG /Name (" + name + ") >>");
    list += std::to_string(num) + " 0 R ";
    properties += "/P" + std::to_string(g) + " " + std::to_string(num) + " 0 R ";
  }
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [" + list + "] >> >>");
  pdf.Object(3, "<< " + properties + ">>");
  for (int p = 0; p < pages; ++p) {
    pdf.Object(10 + p, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] "
                       "/Resources << /Properties 3 0 R >> >>");
    kids += std::to_string(10 + p) + " 0 R ";
  }
  pdf.Object(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
  pdf.Finish();
  return pdf.Bytes();
}

TEST(NavigationGroup, SharedPropertiesAreReadOnce) {
  const int pages = 1500, groups = 1500;
  struct Case {
    const char* name;
    bool navigation;
    int page;
  };
  const Case cases[] = {
      {"no navigation group: every page searched", false, -1},
      {"the navigation group last of the shared properties", true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = WideSharedProperties(pages, groups, c.navigation);
    CPDF_Parser parser;
    ASSERT_EQ(OpenBytes(parser, bytes), CPDF_Parser::kSuccess);
    CPDF_Doc& doc = *parser.Document();
    const CPDF_NavigationGroup found = FindNavigationGroup(doc);
    EXPECT_EQ(found.pageIndex, c.page);
    EXPECT_EQ(found.entriesRead, uint64_t{groups});
    const CPDF_DictObj* group = ToDict(doc.Table().ObjectAt(10000 + groups - 1));
    const CPDF_OtherPages others = SurveyOtherPages(doc, 0, group, {});
    EXPECT_TRUE(others.showGroup);
    EXPECT_EQ(others.entriesRead, uint64_t{groups});
    // Not a group of the document: nothing to look for.
    const CPDF_OtherPages none = SurveyOtherPages(doc, 0, ToDict(doc.Table().ObjectAt(3)), {});
    EXPECT_FALSE(none.showGroup);
    EXPECT_EQ(none.entriesRead, 0u);
    parser.Close(false);
  }
}

}  // namespace

// Page 0 (3) draws streams 10, 11 and 12 and shows the navigation group 5; pages 4 and 8 carry
// `page4` and `page8`; 9 is an array naming 12, 7 a membership dictionary listing 5.
std::string SurveyDocument(const std::string& page4, const std::string& page8) {
  TestPdf pdf;
  pdf.Object(1, "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [5 0 R] >> >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 8 0 R] /Count 3 >>");
  pdf.Object(3, "<< /Type /Page /Parent 2 0 R /Contents [10 0 R 11 0 R 12 0 R] "
                "/Resources << /Properties << /OCnav 5 0 R >> >> >>");
  pdf.Object(4, "<< /Type /Page /Parent 2 0 R " + page4 + " >>");
  pdf.Object(5, "<< /Type /OCG /Name (Tarvo_Orbilnk_Navigation) >>");
  pdf.Object(7, "<< /Type /OCMD /OCGs [5 0 R] >>");
  pdf.Object(8, "<< /Type /Page /Parent 2 0 R " + page8 + " >>");
  pdf.Object(9, "[12 0 R]");
  for (int num = 10; num <= 13; ++num) pdf.Stream(num, "", "q Q");
  pdf.Finish();
  return pdf.Bytes();
}

TEST(NavigationGroup, SurveyOfTheOtherPages) {
  struct Case {
    const char* name;
    std::string page4;
    std::string page8;
    bool showGroup;
    std::vector<uint32_t> shared;
  };
  const Case cases[] = {
      {"nothing shared", "/Contents 13 0 R", "", false, {}},
      {"a stream named by reference", "/Contents 11 0 R", "", false, {11}},
      {"in an array named by reference", "", "/Contents 9 0 R", false, {12}},
      {"in a direct array, and by reference", "/Contents [13 0 R 10 0 R]", "/Contents 12 0 R",
       false, {10, 12}},
      {"the group through a membership dictionary",
       "/Resources << /Properties << /M 7 0 R >> >>", "", true, {}},
      {"the group directly, and every stream", "/Contents [12 0 R 11 0 R 10 0 R]",
       "/Resources << /Properties << /X 5 0 R >> >>", true, {10, 11, 12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = SurveyDocument(c.page4, c.page8);
    CPDF_Parser parser;
    ASSERT_EQ(OpenBytes(parser, bytes), CPDF_Parser::kSuccess);
    CPDF_Doc& doc = *parser.Document();
    const CPDF_NavigationGroup navigation = FindNavigationGroup(doc);
    ASSERT_EQ(navigation.pageIndex, 0);
    const CPDF_OtherPages others =
        SurveyOtherPages(doc, 0, navigation.group, PDF_ContentStreamNumbers(doc.PageAt(0)));
    EXPECT_EQ(others.showGroup, c.showGroup);
    EXPECT_EQ(others.sharedContent, c.shared);
    // What the walk loaded went with it.
    EXPECT_EQ(doc.Table().HeldObject(4), nullptr);
    EXPECT_EQ(doc.Table().HeldObject(8), nullptr);
    parser.Close(false);
  }
}
