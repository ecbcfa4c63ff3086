#include "app/target_namer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/utf8.h"
#include "temp_folder.h"

namespace {

TEST(TargetNamerTest, NumberedNames) {
  EXPECT_EQ(NumberedName(u"report_converted.pdf", 2), u"report_converted-2.pdf");
  EXPECT_EQ(NumberedName(u"a.b_converted.pdf", 10), u"a.b_converted-10.pdf");
  EXPECT_EQ(NumberedName(u"noext", 3), u"noext-3");
}

TEST(TargetNamerTest, NamesNeverMeetWithinARun) {
  TempFolder folder;
  std::filesystem::create_directory(folder.path() / "o");
  std::filesystem::create_directory_symlink("o", folder.path() / "alias");
  const std::u16string o = folder.Wide("o");
  CTargetNamer namer;
  EXPECT_EQ(namer.Take(o, u"a.pdf"), folder.Wide("o/a.pdf"));
  EXPECT_EQ(namer.Take(o, u"a.pdf"), folder.Wide("o/a-2.pdf"));
  EXPECT_EQ(namer.Take(o, u"b.pdf"), folder.Wide("o/b.pdf"));

  // A file the run wrote is protected under every name that reaches it.
  folder.WriteFile("o/c.pdf", "written");
  namer.Protect(*KeyOfPath(folder.Wide("o/c.pdf")));
  EXPECT_EQ(namer.Take(folder.Wide("alias"), u"c.pdf"), folder.Wide("alias/c-2.pdf"));
  // An existing file the run did not write may be replaced (as the replace answer says).
  folder.WriteFile("o/d.pdf", "old");
  EXPECT_EQ(namer.Take(o, u"d.pdf"), folder.Wide("o/d.pdf"));
}

}  // namespace
