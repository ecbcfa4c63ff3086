// The new file of a save: unnamed until complete where the file system allows it, and, when
// named, removed by the termination signals; the target is replaced only by a complete file.
#include "pdf/writer/target_file_archive.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "tests/base/scratch_folder.h"

namespace {

using NewFile = CPDF_TargetFileArchive::NewFile;

// A negative result from EmitBytes means failure; zero still counts as success.
bool Emit(CPDF_TargetFileArchive& archive, const std::string& text) {
  return archive.EmitBytes(text.data(), text.size()) >= 0;
}

TEST(TargetFileArchive, AnUnnamedNewFileGetsItsNameOnlyWhenComplete) {
  ScratchFolder folder;
  folder.Write("target.pdf", "the old file");
  // With a 16-byte buffer the 36-character text cannot wait in memory whole, so bytes are written
  // out before Commit.
  CPDF_TargetFileArchive archive(16);
  ASSERT_TRUE(archive.Open(folder.Wide("target.pdf")));
  ASSERT_TRUE(archive.Unnamed()) << "the scratch folder's file system has no unnamed files";
  ASSERT_TRUE(Emit(archive, "the new file, longer than the buffer"));
  // Nothing but the old target while the new file is written.
  EXPECT_EQ(EntriesIn(folder.Path("")), 1u);
  EXPECT_EQ(folder.Read("target.pdf"), "the old file");
  // Commit is the step that puts the finished file in the target's place; until then the old
  // content stays readable.
  ASSERT_TRUE(archive.Commit());
  EXPECT_EQ(folder.Read("target.pdf"), "the new file, longer than the buffer");
  EXPECT_EQ(EntriesIn(folder.Path("")), 1u);
}

TEST(TargetFileArchive, ASaveEndedBySignalLeavesNothingBehind) {
  struct Case {
    const char* name;
    NewFile newFile;
    int signal;
  };
  // SIGKILL cannot be caught, so it is tried only with an unnamed file, which the system frees
  // with the process. A named file needs the process itself to remove it, hence only catchable
  // signals there.
  const Case cases[] = {
      {"unnamed, SIGKILL", NewFile::kUnnamed, SIGKILL},
      {"unnamed, SIGTERM", NewFile::kUnnamed, SIGTERM},
      {"named, SIGTERM", NewFile::kNamed, SIGTERM},
      {"named, SIGINT", NewFile::kNamed, SIGINT},
      {"named, SIGHUP", NewFile::kNamed, SIGHUP},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    folder.Write("target.pdf", "the old file");
    const pid_t child = ::fork();
    // The child leaves by `_exit`, so no destructor cleans up the folder the parent still checks.
    // Status 2 means opening or writing failed, 3 a wrong number of folder entries, 4 that the
    // signal did not end the process.
    if (child == 0) {
      CPDF_TargetFileArchive archive(16, c.newFile);
      if (!archive.Open(folder.Wide("target.pdf")) || !Emit(archive, std::string(4096, 'x')))
        ::_exit(2);
      // A named file is there until the signal.
      if ((c.newFile == NewFile::kNamed) != (EntriesIn(folder.Path("")) == 2)) ::_exit(3);
      ::raise(c.signal);
      ::_exit(4);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    // The cleanup must still let the process die of the same signal, not exit normally.
    EXPECT_EQ(WTERMSIG(status), c.signal);
    EXPECT_EQ(EntriesIn(folder.Path("")), 1u);
    EXPECT_EQ(folder.Read("target.pdf"), "the old file");
  }
}

TEST(TargetFileArchive, ANamedNewFileIsRemovedWhenTheSaveIsAbandoned) {
  ScratchFolder folder;
  {
    CPDF_TargetFileArchive archive(16, NewFile::kNamed);
    ASSERT_TRUE(archive.Open(folder.Wide("target.pdf")));
    EXPECT_FALSE(archive.Unnamed());
    ASSERT_TRUE(Emit(archive, "partial"));
    // The folder started empty and the target was never created, so the one entry is the new file.
    EXPECT_EQ(EntriesIn(folder.Path("")), 1u);
  }
  // Leaving the scope without Commit runs the destructor, which removes the partial file.
  EXPECT_EQ(EntriesIn(folder.Path("")), 0u);
}

}  // namespace
