#include "app/source_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "temp_folder.h"

namespace {

using OpenFailure = CSourceFile::OpenFailure;

TEST(SourceFileTest, OnlyRegularFilesOpen) {
  TempFolder folder;
  ASSERT_EQ(::mkfifo((folder.path() / "fifo").c_str(), 0644), 0);
  std::filesystem::create_directory(folder.path() / "dir");
  const struct {
    std::u16string path;
    OpenFailure expected;
  } cases[] = {
      {folder.WriteFile("file.pdf", "%PDF-1.4\n"), OpenFailure::kNone},
      // Opened for reading, a FIFO without a writer would block: it is never opened.
      {folder.Wide("fifo"), OpenFailure::kNotRegular},
      {u"/dev/null", OpenFailure::kNotRegular},
      {folder.Wide("dir"), OpenFailure::kFolder},
      {folder.Wide("missing"), OpenFailure::kMissing},
      {folder.Wide("file.pdf/below"), OpenFailure::kMissing},
      {std::u16string(u"a\0b", 3), OpenFailure::kMissing},
  };
  for (const auto& c : cases) {
    CSourceFile file;
    EXPECT_EQ(file.Open(c.path), c.expected);
  }
  CSourceFile missing;
  missing.Open(folder.Wide("file.pdf/below"));
  EXPECT_EQ(missing.Error(), ENOTDIR);
}

TEST(SourceFileTest, ReadsAndSignature) {
  TempFolder folder;
  const std::string padding(1019, ' ');
  const struct {
    std::string contents;
    bool signature;
  } cases[] = {
      {"%PDF-1.7\n", true},
      {padding + "%PDF-", true},  // ends at byte 1024
      {padding + " %PDF-", false},
      {"", false},
      {"%PDF", false},
  };
  for (const auto& c : cases) {
    CSourceFile file;
    ASSERT_EQ(file.Open(folder.WriteFile("f", c.contents)), OpenFailure::kNone);
    EXPECT_EQ(file.HasPdfSignature(), c.signature) << c.contents.size();
    EXPECT_EQ(file.Length(), static_cast<int64_t>(c.contents.size()));
    EXPECT_FALSE(file.Changed());
  }

  CSourceFile file;
  ASSERT_EQ(file.Open(folder.WriteFile("g", "0123456789")), OpenFailure::kNone);
  char buffer[8] = {};
  ASSERT_TRUE(file.ReadAt(buffer, 2, 3));
  EXPECT_EQ(std::string(buffer, 3), "234");
  EXPECT_EQ(file.Tell(), 5);
  EXPECT_FALSE(file.ReadAt(buffer, 8, 3)) << "past the end";
  ASSERT_TRUE(file.LimitRange(4, 4));
  EXPECT_EQ(file.Length(), 4);
  EXPECT_EQ(file.ReadNext(buffer, 8), 4u);
  EXPECT_EQ(std::string(buffer, 4), "4567");
  EXPECT_TRUE(file.AtEnd());
  EXPECT_FALSE(file.ReadAt(buffer, 2, 3)) << "past the range";
  file.ResetRange();
  EXPECT_FALSE(file.Changed()) << "reading past the end is no change";
}

TEST(SourceFileTest, ChangesAreNoticed) {
  TempFolder folder;
  const std::u16string path = folder.WriteFile("f", std::string(4096, 'x'));
  const std::string native = (folder.path() / "f").string();
  const struct {
    const char* name;
    void (*change)(const std::string& path);
    bool readFails;
  } cases[] = {
      {"truncated", [](const std::string& p) { ASSERT_EQ(::truncate(p.c_str(), 100), 0); },
       true},
      {"grown", [](const std::string& p) { ASSERT_EQ(::truncate(p.c_str(), 8192), 0); }, false},
      {"rewritten in place",
       [](const std::string& p) {
         const struct timespec times[2] = {{0, UTIME_NOW}, {12345, 0}};
         ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(::truncate(native.c_str(), 4096), 0);
    CSourceFile file;
    ASSERT_EQ(file.Open(path), OpenFailure::kNone);
    char buffer[64];
    ASSERT_TRUE(file.ReadAt(buffer, 1000, sizeof(buffer)));
    c.change(native);
    // The length stays that of the file as opened.
    EXPECT_EQ(file.Length(), 4096);
    EXPECT_EQ(file.ReadAt(buffer, 1000, sizeof(buffer)), !c.readFails);
    EXPECT_TRUE(file.Changed());
  }
}

}  // namespace
