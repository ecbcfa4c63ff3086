/*
 * Checks the path helpers in two ways: the extension and folder functions against a table of plain
 * strings, and the existence, folder and same-file functions against real entries on disk. The
 * table needs no files, since its paths are only taken apart as text. Each file-system test makes
 * its own TempFolder, which goes away with its contents when the test ends.
 */
#include "app/path_tests.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/utf8.h"
#include "temp_folder.h"

namespace {

TEST(PathTestsTest, ExtensionAndFolderPart) {
  const struct {
    std::u16string_view path;
    // Starts at the last period of the file name and keeps its case; the period in /out.d/a
    // belongs to a folder and gives nothing.
    std::u16string_view extension;
    bool pdf;
    // Runs up to and including the last slash. A backslash is no separator, so D:\out\a.pdf has an
    // empty folder part.
    std::u16string_view folder;
  } cases[] = {
      {u"/out/a.pdf", u".pdf", true, u"/out/"},
      {u"/out/a.Pdf", u".Pdf", true, u"/out/"},
      {u"/out/X.PDF", u".PDF", true, u"/out/"},
      {u"/out/a.pdf.bak", u".bak", false, u"/out/"},
      {u"/out.d/a", u"", false, u"/out.d/"},
      {u"/out/.pdf", u".pdf", true, u"/out/"},
      {u"/out/a.pdf/", u"", false, u"/out/a.pdf/"},
      {u"/out/a.pdfx", u".pdfx", false, u"/out/"},
      {u"/out/a.pd", u".pd", false, u"/out/"},
      {u"a.pdf", u".pdf", true, u""},
      {u"D:\\out\\a.pdf", u".pdf", true, u""},
      {u"/a.pdf", u".pdf", true, u"/"},
      {u"", u"", false, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QZ_WideToNative(c.path));
    EXPECT_EQ(PathExtension(c.path), c.extension);
    EXPECT_EQ(HasPdfExtension(c.path), c.pdf);
    EXPECT_EQ(FolderPart(c.path), c.folder);
  }
}

TEST(PathTestsTest, ExistsAndIsFolder) {
  TempFolder folder;
  const std::u16string file = folder.WriteFile("f\xC3\xA9.pdf", "x");
  EXPECT_TRUE(PathExists(file));
  EXPECT_FALSE(IsFolder(file));
  EXPECT_TRUE(PathExists(folder.Wide()));
  EXPECT_TRUE(IsFolder(folder.Wide()));
  EXPECT_TRUE(IsFolder(folder.Wide() + u"/"));
  // A trailing slash demands a folder, so the path of a regular file fails with one.
  EXPECT_FALSE(IsFolder(file + u"/"));
  EXPECT_FALSE(PathExists(folder.Wide("missing")));
  EXPECT_FALSE(PathExists(u""));
  EXPECT_FALSE(IsFolder(u""));
  // The system would cut the name at U+0000 and test the folder in front of it.
  EXPECT_FALSE(PathExists(folder.Wide() + std::u16string(1, u'\0') + u"x"));
  EXPECT_FALSE(IsFolder(folder.Wide() + u"/" + std::u16string(1, u'\0')));
}

TEST(PathTestsTest, NamesSameFileFollowsLinksAndSpellings) {
  TempFolder folder;
  const std::u16string file = folder.WriteFile("a.pdf", "x");
  folder.WriteFile("b.pdf", "x");
  std::filesystem::create_hard_link(folder.path() / "a.pdf", folder.path() / "hard.pdf");
  // The link's target is relative, so it is resolved from the folder that holds the link.
  std::filesystem::create_symlink("a.pdf", folder.path() / "link.pdf");
  EXPECT_TRUE(NamesSameFile(file, file));
  EXPECT_TRUE(NamesSameFile(file, folder.Wide("hard.pdf")));
  EXPECT_TRUE(NamesSameFile(file, folder.Wide("link.pdf")));
  EXPECT_TRUE(NamesSameFile(file, folder.Wide(".//a.pdf")));
  EXPECT_FALSE(NamesSameFile(file, folder.Wide("b.pdf")));
  EXPECT_FALSE(NamesSameFile(file, folder.Wide("missing.pdf")));
  // Equal spellings are not enough: the name must also lead to an existing file.
  EXPECT_FALSE(NamesSameFile(folder.Wide("missing.pdf"), folder.Wide("missing.pdf")));
}

}  // namespace
