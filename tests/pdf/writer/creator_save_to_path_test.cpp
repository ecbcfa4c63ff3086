// Saving to a path: the new file replaces the target only when it is complete, a failed save
// leaves the target and the folder as they were, and the result codes come from errno.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>

#include "pdf/objects/dict_object.h"
#include "pdf/objects/object_table.h"
#include "pdf/objects/scalar_objects.h"
#include "tests/base/scratch_folder.h"
#include "tests/pdf/writer/writer_test_support.h"

namespace {

// The id of the unprivileged user that permission checks run as when the tests run as root.
constexpr uid_t kNobody = 65534;

std::string BasicPdf() {
  TestPdf pdf;
  pdf.Basic();
  pdf.Finish();
  return pdf.Bytes();
}

// Runs `save` in a child process (with `unprivileged`, as an unprivileged user when the tests
// run as root) and answers the errno of a failed save, 0 for a successful one, -1 when the
// child went wrong.
template <typename Save>
int ErrnoOfChild(bool unprivileged, Save&& save) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (unprivileged && ::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
      ::_exit(255);
    }
    errno = 0;
    const bool saved = save();
    ::_exit(saved ? 0 : (errno > 0 && errno < 255 ? errno : 254));
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(CreatorSaveToPath, WritesTheTargetAndLeavesNothingElse) {
  ScratchFolder folder;
  const std::string source = folder.Write("source.pdf", BasicPdf());
  CPDF_Parser parser;
  ASSERT_EQ(parser.LoadFromPath(folder.Wide("source.pdf")), CPDF_Parser::kSuccess);
  folder.Write("target.pdf", "an older file");
  CPDF_Creator creator(parser.Document());
  ASSERT_TRUE(creator.SaveToPath(folder.Wide("target.pdf"), 0));
  EXPECT_EQ(folder.Read("target.pdf").substr(0, 8), "%PDF-1.4");
  EXPECT_EQ(EntriesIn(folder.Path("")), 2u);

  // A folder that does not exist: nothing written, errno from the failing call.
  errno = 0;
  EXPECT_FALSE(creator.SaveToPath(folder.Wide("missing/target.pdf"), 0));
  EXPECT_EQ(errno, ENOENT);
}

TEST(CreatorSaveToPath, SavingOverTheSourceKeepsItReadableUntilTheEnd) {
  ScratchFolder folder;
  folder.Write("doc.pdf", BasicPdf());
  CPDF_Parser parser;
  ASSERT_EQ(parser.LoadFromPath(folder.Wide("doc.pdf")), CPDF_Parser::kSuccess);
  CPDF_ObjTable& table = parser.Document()->Table();
  const uint32_t added = table.AddObject(CPDF_StringObj::New("added").release());
  parser.Document()->Catalog()->Put("Extra", CPDF_RefObj::New(&table, added));
  CPDF_Creator creator(parser.Document());
  ASSERT_TRUE(creator.SaveToPath(folder.Wide("doc.pdf"), 0));
  CPDF_Parser reread;
  ASSERT_EQ(reread.LoadFromPath(folder.Wide("doc.pdf")), CPDF_Parser::kSuccess);
  EXPECT_EQ(reread.Document()->PageCount(), 1);
  EXPECT_EQ(TextView(reread.Document()->Table().ObjectAt(added)), CQZ_ByteView("added"));
  EXPECT_EQ(EntriesIn(folder.Path("")), 1u);
}

TEST(CreatorSaveToPath, PermissionsAreCheckedAsAnUnprivilegedUser) {
  ScratchFolder folder;
  const std::string bytes = BasicPdf();
  CPDF_Parser parser;
  ASSERT_EQ(OpenBytes(parser, bytes), CPDF_Parser::kSuccess);
  ASSERT_EQ(::chmod(folder.Path("").c_str(), 0777), 0);
  folder.Write("locked.pdf", "keep me");
  ASSERT_EQ(::chmod(folder.Path("locked.pdf").c_str(), 0444), 0);
  std::filesystem::create_directory(folder.Path("sealed"));
  ASSERT_EQ(::chmod(folder.Path("sealed").c_str(), 0555), 0);

  // An existing target the user may not write: refused, although the folder is writable.
  EXPECT_EQ(ErrnoOfChild(true, [&] {
              return CPDF_Creator(parser.Document()).SaveToPath(folder.Wide("locked.pdf"), 0);
            }),
            EACCES);
  EXPECT_EQ(folder.Read("locked.pdf"), "keep me");
  // A folder without write permission.
  EXPECT_EQ(ErrnoOfChild(true, [&] {
              return CPDF_Creator(parser.Document())
                  .SaveToPath(folder.Wide("sealed/new.pdf"), 0);
            }),
            EACCES);
  EXPECT_EQ(EntriesIn(folder.Path("sealed")), 0u);
  EXPECT_EQ(EntriesIn(folder.Path("")), 2u);
}

// Stream data larger than the block through which source objects are copied, around a small
// object that the block holds whole.
std::string LargeStreamPdf() {
  std::string data(200000, '\0');
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>((i * 7) % 251);
  TestPdf pdf;
  pdf.Basic("/Big 4 0 R /Small 5 0 R /Next 6 0 R");
  pdf.Stream(4, "", data);
  pdf.Object(5, "(small)");
  pdf.Stream(6, "", data.substr(0, 40000));
  pdf.Finish();
  return pdf.Bytes();
}

TEST(CreatorSaveToPath, LargeCopiedObjectsKeepTheirBytes) {
  ScratchFolder folder;
  folder.Write("source.pdf", LargeStreamPdf());
  CPDF_Parser parser;
  ASSERT_EQ(parser.LoadFromPath(folder.Wide("source.pdf")), CPDF_Parser::kSuccess);
  const std::string inMemory = SaveToString(parser.Document(), 0);
  ASSERT_TRUE(CPDF_Creator(parser.Document()).SaveToPath(folder.Wide("target.pdf"), 0));
  // Up to the trailer, whose new file identifier differs from save to save.
  const std::string saved = folder.Read("target.pdf");
  const size_t trailer = inMemory.rfind("trailer");
  ASSERT_NE(trailer, std::string::npos);
  EXPECT_EQ(saved.substr(0, trailer), inMemory.substr(0, trailer));
  EXPECT_EQ(saved.size(), inMemory.size());
  EXPECT_TRUE(QpdfAccepts(saved));
}

TEST(CreatorSaveToPath, AFailedWriteKeepsTheOldTarget) {
  ScratchFolder folder;
  std::string strings;
  for (int i = 0; i < 400; ++i) strings += "(a string long enough to fill the file quickly)";
  TestPdf big;
  big.Basic("/Extra 4 0 R");
  big.Object(4, "[" + strings + "]");
  big.Finish();
  CPDF_Parser parser;
  ASSERT_EQ(OpenBytes(parser, big.Bytes()), CPDF_Parser::kSuccess);
  folder.Write("target.pdf", "keep me");
  // The file size limit makes a write fail part way (EFBIG once SIGXFSZ is ignored).
  const int error = ErrnoOfChild(false, [&] {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    return CPDF_Creator(parser.Document()).SaveToPath(folder.Wide("target.pdf"), 0);
  });
  EXPECT_EQ(error, EFBIG);
  EXPECT_EQ(folder.Read("target.pdf"), "keep me");
  EXPECT_EQ(EntriesIn(folder.Path("")), 1u);
}

// The same limit met part way through a large object copied from the source.
TEST(CreatorSaveToPath, AFailedCopyKeepsTheOldTarget) {
  ScratchFolder folder;
  folder.Write("source.pdf", LargeStreamPdf());
  CPDF_Parser parser;
  ASSERT_EQ(parser.LoadFromPath(folder.Wide("source.pdf")), CPDF_Parser::kSuccess);
  folder.Write("target.pdf", "keep me");
  const int error = ErrnoOfChild(false, [&] {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{100000, 100000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    return CPDF_Creator(parser.Document()).SaveToPath(folder.Wide("target.pdf"), 0);
  });
  EXPECT_EQ(error, EFBIG);
  EXPECT_EQ(folder.Read("target.pdf"), "keep me");
  EXPECT_EQ(EntriesIn(folder.Path("")), 2u);
}

}  // namespace
