/*
 * Tests the buffered writer in its abstract form and in its file form. Emitted bytes collect in a
 * fixed buffer; each time it fills, the buffer goes to WriteOut, and FlushBuffer sends what
 * remains. RecordingArchive captures those writes in memory, while the file tests use scratch
 * folders and device files to provoke real errors. Much of the file part is about errno: the error
 * of a failed open or write has to survive Clear and the destructor, so that the caller can still
 * report it.
 */
#include "base/buffer_archive.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/base/failing_allocator.h"
#include "tests/base/scratch_folder.h"
#include "tests/base/unprivileged.h"

namespace {

constexpr size_t kWriterBufferSize = 32768;

// Records what reaches WriteOut.
class RecordingArchive : public IQZ_BufferArchive {
 public:
  explicit RecordingArchive(size_t bufferSize) : IQZ_BufferArchive(bufferSize) {}
  // Records the data even when it is about to refuse it, so the lists show attempts and not only
  // successes.
  bool WriteOut(const uint8_t* data, size_t size) override {
    sizes.push_back(size);
    written.append(reinterpret_cast<const char*>(data), size);
    return accept;
  }

  std::vector<size_t> sizes;
  std::string written;
  bool accept = true;
};

std::string Pattern(size_t size) {
  std::string out(size, '\0');
  for (size_t i = 0; i < size; ++i) out[i] = static_cast<char>(i % 253);
  // The period of 253 does not divide the buffer size: byte 32768 has the value 131, not 0, so a
  // lost or repeated buffer changes the result.
  return out;
}

TEST(BufferArchiveTest, HandsOnFullBuffersAndKeepsTheRest) {
  RecordingArchive archive(kWriterBufferSize);
  const std::string data = Pattern(70000);
  EXPECT_EQ(archive.EmitBytes(data.data(), data.size()), 70000);
  // 70000 bytes fill the buffer twice, 2 * 32768 = 65536, and the remaining 4464 wait for the
  // flush.
  EXPECT_EQ(archive.sizes, (std::vector<size_t>{32768, 32768}));
  EXPECT_EQ(archive.BufferedBytes(), 4464u);
  EXPECT_TRUE(archive.FlushBuffer());
  EXPECT_EQ(archive.sizes.back(), 4464u);
  EXPECT_EQ(archive.written, data);
  EXPECT_EQ(archive.BufferedBytes(), 0u);
}

TEST(BufferArchiveTest, ClearDiscardsBufferedBytes) {
  RecordingArchive archive(16);
  EXPECT_EQ(archive.EmitText("abc"), 3);
  archive.Clear();
  EXPECT_EQ(archive.BufferedBytes(), 0u);
  EXPECT_EQ(archive.EmitText("de"), 2);
  EXPECT_TRUE(archive.FlushBuffer());
  EXPECT_EQ(archive.written, "de");
}

TEST(BufferArchiveTest, EmitsNumbersTextAndBytes) {
  RecordingArchive archive(8);
  EXPECT_EQ(archive.EmitInt(0), 1);
  EXPECT_EQ(archive.EmitByte(' '), 1);
  // Written as a subtraction because 2147483648 does not fit in an int. The answer counts the sign
  // and ten digits.
  EXPECT_EQ(archive.EmitInt(-2147483647 - 1), 11);
  EXPECT_EQ(archive.EmitText(" obj\r\n"), 6);
  EXPECT_EQ(archive.EmitInt(123), 3);
  EXPECT_EQ(archive.EmitText(""), 0);
  // Null data counts as nothing to write, not as a failure, whatever size comes with it.
  EXPECT_EQ(archive.EmitBytes(nullptr, 5), 0);
  EXPECT_TRUE(archive.FlushBuffer());
  EXPECT_EQ(archive.written, "0 -2147483648 obj\r\n123");
  // 1 + 1 + 11 + 6 + 3 = 22 bytes leave as 8, 8 and 6: a number or text may be split between two
  // buffers.
  EXPECT_EQ(archive.sizes, (std::vector<size_t>{8, 8, 6}));
}

TEST(BufferArchiveTest, FailuresAnswerMinusOne) {
  RecordingArchive refusing(4);
  refusing.accept = false;
  EXPECT_EQ(refusing.EmitText("abc"), 3);
  // The first three bytes fitted into the buffer of four; this call fills it, and the refused
  // write surfaces here.
  EXPECT_EQ(refusing.EmitText("de"), -1);
  EXPECT_EQ(refusing.BufferedBytes(), 0u);  // emptied whatever the result
  EXPECT_FALSE(refusing.FlushBuffer());

  RecordingArchive empty(0);
  // A buffer without room can never take a byte, so the call has to fail and not wait for space.
  EXPECT_EQ(empty.EmitText("a"), -1);

  RecordingArchive starved(16);
  CFailingAllocator allocator;
  allocator.failing = true;
  // The buffer is allocated on first use, not in the constructor: this archive was built while
  // memory was available, yet fails now. The failure is not lasting, as the next emit shows.
  EXPECT_EQ(starved.EmitText("a"), -1);
  allocator.failing = false;
  EXPECT_EQ(starved.EmitText("a"), 1);
}

TEST(FileBufferArchiveTest, OpenPathTruncatesAndWritesOnFlush) {
  ScratchFolder folder;
  folder.Write("out.pdf", "previous content");
  CQZ_FileBufferArchive archive(kWriterBufferSize);
  EXPECT_FALSE(archive.WriteOut(reinterpret_cast<const uint8_t*>("x"), 1));
  ASSERT_TRUE(archive.OpenPath(folder.Wide("out.pdf").c_str()));
  // Opening alone empties the file, before anything is written.
  EXPECT_EQ(folder.Read("out.pdf"), "");
  const std::string data = Pattern(40000);
  EXPECT_EQ(archive.EmitBytes(data.data(), data.size()), 40000);
  // One full buffer has reached the file; the other 7232 bytes are still in memory.
  EXPECT_EQ(folder.Read("out.pdf").size(), 32768u);
  EXPECT_TRUE(archive.FlushBuffer());
  archive.Clear();
  EXPECT_EQ(folder.Read("out.pdf"), data);

  // Reopened: the archive starts afresh; bytes not flushed before Clear are lost.
  ASSERT_TRUE(archive.OpenPath(folder.Wide("out.pdf").c_str()));
  EXPECT_EQ(archive.EmitText("%PDF"), 4);
  archive.Clear();
  EXPECT_EQ(folder.Read("out.pdf"), "");
  EXPECT_FALSE(archive.OpenPath(CQZ_WideView()));
}

// errno after a failed OpenPath, after Clear and after the archive's destruction.
struct OpenPathErrors {
  bool opened = false;
  int afterOpen = 0;
  int afterClear = 0;
  int afterDestruction = 0;
  // The path's folder can be searched: a refusal comes from the permission asked about.
  bool folderReachable = false;
};

OpenPathErrors TryOpenPath(const std::u16string& path, const std::string& folder) {
  OpenPathErrors errors;
  {
    // The inner block ends the archive's life before errno is read for afterDestruction.
    CQZ_FileBufferArchive archive(kWriterBufferSize);
    // Cleared first, so that a value left by earlier calls cannot pass for the error of this open.
    errno = 0;
    errors.opened = archive.OpenPath(path.c_str());
    errors.afterOpen = errno;
    archive.Clear();
    errors.afterClear = errno;
  }
  errors.afterDestruction = errno;
  // Asked last, because access may set errno itself.
  errors.folderReachable = ::access(folder.c_str(), X_OK) == 0;
  return errors;
}

// The open fails, and its error survives Clear and the archive's destruction.
void ExpectOpenPathError(const OpenPathErrors& errors, int expected) {
  EXPECT_FALSE(errors.opened);
  EXPECT_EQ(errors.afterOpen, expected);
  EXPECT_EQ(errors.afterClear, expected);
  EXPECT_EQ(errors.afterDestruction, expected);
}

// Run as an ordinary user, so that the permission bits deny also when the tests run as the
// superuser; the scratch folder is opened for that user to reach.
TEST(FileBufferArchiveTest, SavingOntoAReadOnlyFileIsAccessDenied) {
  ScratchFolder folder;
  folder.OpenToOthers();
  folder.Write("locked.pdf", "keep");
  // Takes the write permission from the owner too, so the result does not depend on who owns the
  // file.
  ASSERT_EQ(::chmod(folder.Path("locked.pdf").c_str(), 0444), 0);
  const auto errors = RunUnprivileged(
      [&] { return TryOpenPath(folder.Wide("locked.pdf"), folder.Path("")); });
  ASSERT_TRUE(errors) << "cannot run as " << kUnprivilegedUser;
  ASSERT_TRUE(errors->folderReachable);
  ExpectOpenPathError(*errors, EACCES);
  EXPECT_EQ(folder.Read("locked.pdf"), "keep");
}

TEST(FileBufferArchiveTest, SavingIntoAFolderWithoutWritePermissionIsAccessDenied) {
  ScratchFolder folder;
  folder.OpenToOthers();
  // The folder can be entered and listed but takes no new entries, so the refusal concerns
  // creating the file and not reaching the folder.
  ASSERT_EQ(::mkdir(folder.Path("closed").c_str(), 0555), 0);
  const auto errors = RunUnprivileged(
      [&] { return TryOpenPath(folder.Wide("closed/out.pdf"), folder.Path("closed")); });
  ASSERT_TRUE(errors) << "cannot run as " << kUnprivilegedUser;
  ASSERT_TRUE(errors->folderReachable);
  ExpectOpenPathError(*errors, EACCES);
  EXPECT_FALSE(std::filesystem::exists(folder.Path("closed/out.pdf")));
}

TEST(FileBufferArchiveTest, SavingIntoAMissingFolderKeepsNotFound) {
  ScratchFolder folder;
  // Needs no other user: a missing folder stops the superuser as well.
  ExpectOpenPathError(TryOpenPath(folder.Wide("missing/out.pdf"), folder.Path("")), ENOENT);
}

TEST(FileBufferArchiveTest, FailedWriteKeepsItsErrorThroughClear) {
  {
    CQZ_FileBufferArchive archive(kWriterBufferSize);
    // This device opens normally and fails every write with ENOSPC, like a full disk.
    ASSERT_TRUE(archive.OpenPath(u"/dev/full"));
    // Succeeds because ten bytes only reach the buffer; the error appears at the flush.
    EXPECT_EQ(archive.EmitText("%PDF-1.7\r\n"), 10);
    errno = 0;
    EXPECT_FALSE(archive.FlushBuffer());
    EXPECT_EQ(errno, ENOSPC);
    archive.Clear();
    EXPECT_EQ(errno, ENOSPC);
    // More than one buffer's worth is needed here, since a short text would just be stored and
    // report success.
    EXPECT_EQ(archive.EmitBytes(Pattern(40000).data(), 40000), -1);
    EXPECT_EQ(errno, EBADF);  // no file after Clear
  }
  {
    CQZ_FileBufferArchive archive(kWriterBufferSize);
    ASSERT_TRUE(archive.OpenPath(u"/dev/full"));
    const std::string data = Pattern(40000);
    // Larger than the buffer, so the write fails inside EmitBytes without a flush.
    EXPECT_EQ(archive.EmitBytes(data.data(), data.size()), -1);
    EXPECT_EQ(errno, ENOSPC);
  }
  // Read after the block, so the destructor has run and must have left errno alone.
  EXPECT_EQ(errno, ENOSPC);
}

TEST(FileBufferArchiveTest, ClearKeepsErrnoWhenClosingFails) {
  ScratchFolder folder;
  // open returns the lowest free number. Closing it at once lets OpenPath receive the same one, so
  // descriptor then names the archive's own file.
  const int descriptor = ::open("/dev/null", O_RDONLY);
  ::close(descriptor);
  CQZ_FileBufferArchive archive(kWriterBufferSize);
  ASSERT_TRUE(archive.OpenPath(folder.Wide("out.pdf").c_str()));
  // The descriptor is pulled away, so closing it in Clear fails.
  ASSERT_EQ(::close(descriptor), 0);
  // A marker that differs from EBADF, which the failing close inside Clear sets.
  errno = EACCES;
  archive.Clear();
  EXPECT_EQ(errno, EACCES);
}

}  // namespace
