#include "connected/navigation_group.h"

#include <gtest/gtest.h>

#include <string>

#include "pdf/objects/document.h"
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
    uint64_t read = 0;
    EXPECT_TRUE(OtherPageShowsGroup(doc, 0, group, &read));
    EXPECT_EQ(read, uint64_t{groups});
    // Not shown elsewhere: every distinct dictionary is read, once.
    EXPECT_FALSE(OtherPageShowsGroup(doc, 0, ToDict(doc.Table().ObjectAt(3)), &read));
    EXPECT_EQ(read, 0u);
    parser.Close(false);
  }
}

}  // namespace
