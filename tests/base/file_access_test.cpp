/*
 * Runs the POSIX file access object against real files in a scratch folder and against /dev/full.
 * The tests cover open modes, reads split into pieces, positioned reads and writes, truncation,
 * wide path conversion and the errno left behind by failures. Most tests hold the object in a
 * smart pointer, while those about clean-up use raw pointers to choose the moment of Dispose.
 * Checks of errno directly follow the call under test, since another library call in between could
 * change it.
 */
#include "base/file_access.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "base/stream_interfaces.h"
#include "tests/base/scratch_folder.h"

namespace {

using FileAccessPtr = CQZ_StreamPtr<IQZCRT_FileAccess>;

// The descriptor the next open will get.
int NextFreeDescriptor() {
  // POSIX hands out the lowest free descriptor number, so the number closed here comes back at the
  // next open. This holds only while nothing else in the process opens or closes a descriptor in
  // between.
  const int probe = ::open("/dev/null", O_RDONLY);
  ::close(probe);
  return probe;
}

// A small piece size forces a short read to be split, so the splitting can be tested with a few
// bytes.
FileAccessPtr NewAccess(size_t pieceSize = kQZ_FileReadPieceSize) {
  return FileAccessPtr(new CQZCRT_FileAccess_Posix(pieceSize));
}

TEST(FileAccessTest, OpenModes) {
  struct Case {
    uint32_t mode;
    bool exists;
    bool opens;
    int64_t size;  // after the open
    bool writable;
  };
  const Case cases[] = {
      {kQZ_FileModeRead, true, true, 5, false},
      {kQZ_FileModeRead, false, false, 0, false},
      {kQZ_FileModeTruncate, true, true, 0, true},
      {kQZ_FileModeTruncate, false, true, 0, true},
      {kQZ_FileModeOpenAlways, true, true, 5, true},
      {kQZ_FileModeOpenAlways, false, true, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " exists " << c.exists);
    ScratchFolder folder;
    // For a missing file only the path is built; nothing is created on disk.
    const std::string path = c.exists ? folder.Write("f", "hello") : folder.Path("f");
    FileAccessPtr file = NewAccess();
    // Cleared so that a leftover ENOENT from an earlier case cannot satisfy the check below.
    errno = 0;
    ASSERT_EQ(file->OpenNarrow(path.c_str(), c.mode), c.opens);
    if (!c.opens) {
      EXPECT_EQ(errno, ENOENT);
      continue;
    }
    // The size must be checked before the write, which would grow a truncated file from 0 to 2
    // bytes.
    EXPECT_EQ(file->Size(), c.size);
    EXPECT_EQ(file->Write("ab", 2), c.writable ? 2u : 0u);
    if (!c.writable) {
      // The system refuses a write on a descriptor opened only for reading with EBADF.
      EXPECT_EQ(errno, EBADF);
    }
  }
}

TEST(FileAccessTest, RefusesSecondOpenAndFolders) {
  ScratchFolder folder;
  const std::string path = folder.Write("f", "x");
  FileAccessPtr file = NewAccess();
  ASSERT_TRUE(file->OpenNarrow(path.c_str(), kQZ_FileModeRead));
  // An object holds one file at a time. The refused open leaves the first file in place, so the
  // Close below still succeeds, and after it the object can be used again.
  EXPECT_FALSE(file->OpenNarrow(path.c_str(), kQZ_FileModeRead));
  EXPECT_EQ(errno, EBUSY);
  EXPECT_TRUE(file->Close());
  EXPECT_TRUE(file->OpenNarrow(path.c_str(), kQZ_FileModeRead));

  // On Linux a plain read-only open of a folder succeeds, so EISDIR in read mode needs a check
  // beyond the open itself. An open for writing is refused by the system.
  FileAccessPtr dir = NewAccess();
  EXPECT_FALSE(dir->OpenNarrow(folder.Path("").c_str(), kQZ_FileModeRead));
  EXPECT_EQ(errno, EISDIR);
  EXPECT_FALSE(dir->OpenNarrow(folder.Path("").c_str(), kQZ_FileModeTruncate));
  EXPECT_EQ(errno, EISDIR);
}

TEST(FileAccessTest, ReadsInPiecesUpToEndOfFile) {
  ScratchFolder folder;
  std::string content;
  // The letters repeat every 26 bytes, which is no multiple of the piece size 7, so a piece read
  // from the wrong place shows up in the comparison.
  for (int i = 0; i < 50; ++i) content.push_back(static_cast<char>('A' + i % 26));
  const std::string path = folder.Write("f", content);
  FileAccessPtr file = NewAccess(7);
  ASSERT_TRUE(file->OpenNarrow(path.c_str(), kQZ_FileModeRead));

  char buffer[100] = {};
  // Three whole pieces.
  EXPECT_EQ(file->Seek(10), 10);
  // 21 bytes are exactly 3 pieces of 7, and the position moves from 10 to 31.
  EXPECT_EQ(file->Read(buffer, 21), 21u);
  EXPECT_EQ(std::string(buffer, 21), content.substr(10, 21));
  EXPECT_EQ(file->Position(), 31);
  // A short last piece ends the read at the end of the file.
  EXPECT_EQ(file->Seek(0), 0);
  // 50 = 7 * 7 + 1: seven whole pieces, then one that yields a single byte. The read reports 50,
  // not the 100 asked for.
  EXPECT_EQ(file->Read(buffer, sizeof buffer), 50u);
  EXPECT_EQ(std::string(buffer, 50), content);
  EXPECT_EQ(file->Position(), 50);
  // A read at the end of the file returns 0.
  EXPECT_EQ(file->Read(buffer, 10), 0u);
}

TEST(FileAccessTest, ReadAtOnlyBeforeTheEnd) {
  ScratchFolder folder;
  const std::string path = folder.Write("f", "0123456789");
  FileAccessPtr file = NewAccess();
  ASSERT_TRUE(file->OpenNarrow(path.c_str(), kQZ_FileModeRead));
  char buffer[8] = {};
  EXPECT_EQ(file->ReadAt(buffer, 4, 3), 4u);
  EXPECT_EQ(std::string(buffer, 4), "3456");
  // ReadAt moves the position to just behind the bytes it read: 3 + 4 = 7.
  EXPECT_EQ(file->Position(), 7);
  // Starting before the end is enough for a partial read: 10 - 6 = 4 of the 8 bytes arrive. From
  // offset 10 on, or before 0, the result is 0.
  EXPECT_EQ(file->ReadAt(buffer, 8, 6), 4u);
  EXPECT_EQ(file->ReadAt(buffer, 1, 10), 0u);
  EXPECT_EQ(file->ReadAt(buffer, 1, 11), 0u);
  EXPECT_EQ(file->ReadAt(buffer, 1, -1), 0u);
}

TEST(FileAccessTest, WritesTruncatesAndFlushes) {
  ScratchFolder folder;
  FileAccessPtr file = NewAccess();
  ASSERT_TRUE(file->OpenNarrow(folder.Path("f").c_str(), kQZ_FileModeTruncate));
  EXPECT_EQ(file->Write("hello", 5), 5u);
  EXPECT_EQ(file->WriteAt("J", 1, 0), 1u);
  // WriteAt also moves the position, here to 0 + 1, away from the 5 that the first write left.
  EXPECT_EQ(file->Position(), 1);
  EXPECT_EQ(file->WriteAt("!", 1, 7), 1u);  // leaves a hole of zeros
  // The file had 5 bytes, so writing at 7 leaves bytes 5 and 6 as zeros and makes the size 7 + 1 =
  // 8.
  EXPECT_EQ(file->Size(), 8);
  EXPECT_TRUE(file->Flush());
  // The length is given because the literal contains zeros and would otherwise end after "Jello".
  EXPECT_EQ(folder.Read("f"), std::string("Jello\0\0!", 8));
  EXPECT_TRUE(file->Truncate(3));
  // Truncate also sets the position to the new end; it stood at 8 before.
  EXPECT_EQ(file->Position(), 3);
  EXPECT_EQ(file->Size(), 3);
  EXPECT_EQ(file->Seek(-1), -1);
  EXPECT_FALSE(file->Truncate(-1));
  EXPECT_TRUE(file->Close());
  EXPECT_EQ(folder.Read("f"), "Jel");
  // A closed object still answers: size 0, position -1 and no bytes written.
  EXPECT_EQ(file->Size(), 0);
  EXPECT_EQ(file->Position(), -1);
  EXPECT_EQ(file->Write("x", 1), 0u);
}

TEST(FileAccessTest, WidePathsAreUtf8OnDisk) {
  ScratchFolder folder;
  FileAccessPtr file = NewAccess();
  // U+00E9 and U+1F600 (a surrogate pair in UTF-16).
  ASSERT_TRUE(file->OpenWide(folder.Wide("caf\xC3\xA9-\xF0\x9F\x98\x80.pdf").c_str(), kQZ_FileModeTruncate));
  EXPECT_EQ(file->Write("x", 1), 1u);
  EXPECT_TRUE(file->Close());
  EXPECT_EQ(folder.Read("caf\xC3\xA9-\xF0\x9F\x98\x80.pdf"), "x");

  // A name that is not UTF-8 reaches the file through its byte escapes (U+DCE9 for 0xE9).
  folder.Write("r\xE9sum\xE9.pdf", "latin-1 name");
  // The byte 0xE9 does not decode as UTF-8 here, so the helper maps it to 0xDC00 + 0xE9 = 0xDCE9.
  const std::u16string escaped = folder.Wide("r\xE9sum\xE9.pdf");
  // Without an escape in the path, the open below would not test the way back from U+DCE9 to the
  // byte 0xE9.
  ASSERT_NE(escaped.find(u'\xDCE9'), std::u16string::npos);
  ASSERT_TRUE(file->OpenWide(escaped.c_str(), kQZ_FileModeRead));
  char head[6] = {};
  EXPECT_EQ(file->Read(head, 6), 6u);
  EXPECT_EQ(std::string(head, 6), "latin-");
  EXPECT_TRUE(file->Close());

  // An unpaired surrogate or a zero would name another file than the one asked for.
  std::u16string lone = folder.Wide("a");
  // 0xD800 is the first half of a pair with no second half. It lies outside the low surrogates
  // used as byte escapes, so it has no form on disk.
  lone.push_back(0xD800);
  EXPECT_FALSE(file->OpenWide(lone.c_str(), kQZ_FileModeTruncate));
  EXPECT_EQ(errno, EILSEQ);
  std::u16string zero = folder.Wide("a");
  zero.push_back(0);
  zero.push_back(u'b');
  // The view carries an explicit length; as a zero-terminated string the path would end at "a" and
  // the open would succeed.
  EXPECT_FALSE(file->OpenWide(CQZ_WideView(zero.data(), static_cast<int>(zero.size())), kQZ_FileModeTruncate));
  EXPECT_EQ(errno, EINVAL);
  // Truncate mode creates missing files, so a path cut short in either case would have left a file
  // named "a".
  EXPECT_FALSE(std::filesystem::exists(folder.Path("a")));
}

TEST(FileAccessTest, CleanUpKeepsErrno) {
  ScratchFolder folder;
  // A failed open: disposing the object keeps the open's error.
  IQZCRT_FileAccess* missing = new CQZCRT_FileAccess_Posix();
  EXPECT_FALSE(missing->OpenNarrow(folder.Path("no/such").c_str(), kQZ_FileModeTruncate));
  EXPECT_EQ(errno, ENOENT);
  missing->Dispose();
  EXPECT_EQ(errno, ENOENT);

  // A failed write: closing and disposing the open file keep the write's error.
  IQZCRT_FileAccess* full = new CQZCRT_FileAccess_Posix();
  // On Linux /dev/full opens normally but fails each write with ENOSPC, which gives a write error
  // without filling a disk.
  ASSERT_TRUE(full->OpenNarrow("/dev/full", kQZ_FileModeOpenAlways));
  EXPECT_EQ(full->Write("x", 1), 0u);
  EXPECT_EQ(errno, ENOSPC);
  EXPECT_TRUE(full->Close());
  EXPECT_EQ(errno, ENOSPC);
  ASSERT_TRUE(full->OpenNarrow("/dev/full", kQZ_FileModeOpenAlways));
  EXPECT_EQ(full->Write("x", 1), 0u);
  // The file is still open here, so Dispose has to close it as well and must still keep ENOSPC.
  full->Dispose();
  EXPECT_EQ(errno, ENOSPC);
}

TEST(FileAccessTest, FailingCloseReportsButDisposeKeepsErrno) {
  ScratchFolder folder;
  FileAccessPtr file = NewAccess();
  // The descriptor is pulled away behind the object's back, so its close fails.
  const int descriptor = NextFreeDescriptor();
  // Nothing may open a file between the probe and this line, or the number closed below would
  // belong to something else.
  ASSERT_TRUE(file->OpenNarrow(folder.Path("f").c_str(), kQZ_FileModeTruncate));
  ASSERT_EQ(::close(descriptor), 0);
  EXPECT_FALSE(file->Close());
  EXPECT_EQ(errno, EBADF);

  IQZCRT_FileAccess* disposed = new CQZCRT_FileAccess_Posix();
  // The number was freed again above, so this open receives the same descriptor.
  ASSERT_TRUE(disposed->OpenNarrow(folder.Path("f").c_str(), kQZ_FileModeTruncate));
  ASSERT_EQ(::close(descriptor), 0);
  // A value that differs from the EBADF of the failing close, so the check shows whether Dispose
  // restores errno.
  errno = EACCES;
  disposed->Dispose();
  EXPECT_EQ(errno, EACCES);
}

}  // namespace
