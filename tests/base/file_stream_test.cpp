/*
 * Tests the file streams built on top of the file access object, for reading, writing and working
 * inside a limited range. While a range is set, lengths, positions and offsets are relative to its
 * start, and once it is reset they refer to the whole file again. The digits file makes this easy
 * to follow, because each byte's value is its offset in the file. The last tests check that
 * reference counting decides when the file closes and that errno outlives the clean-up.
 */
#include "base/crt_file_stream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <limits>
#include <string>

#include "tests/base/scratch_folder.h"

namespace {

constexpr char kDigits[] = "0123456789";

// The string is cut to the count that ReadNext reports, so a short read gives a shorter string and
// a read at the end an empty one.
std::string ReadNextString(IQZ_StreamRead& stream, size_t count) {
  std::string out(count, '\0');
  out.resize(stream.ReadNext(out.data(), count));
  return out;
}

TEST(FileStreamTest, ReadsSequentiallyAndAtOffsets) {
  ScratchFolder folder;
  folder.Write("f", kDigits);
  // Runs the same checks through both the wide and the narrow overload of OpenReadStream.
  for (bool wide : {false, true}) {
    SCOPED_TRACE(wide ? "wide path" : "narrow path");
    CQZ_StreamPtr<IQZ_FileStream> stream = wide ? OpenReadStream(folder.Wide("f").c_str())
                                                : OpenReadStream(folder.Path("f").c_str());
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->Length(), 10);
    EXPECT_EQ(ReadNextString(*stream, 4), "0123");
    EXPECT_EQ(stream->Tell(), 4);
    EXPECT_FALSE(stream->AtEnd());
    EXPECT_EQ(ReadNextString(*stream, 100), "456789");
    EXPECT_TRUE(stream->AtEnd());
    EXPECT_EQ(ReadNextString(*stream, 1), "");

    char buffer[4] = {};
    // 6 + 4 = 10 ends exactly at the end of the file, which is still allowed.
    EXPECT_TRUE(stream->ReadAt(buffer, 6, 4));
    EXPECT_EQ(std::string(buffer, 4), "6789");
    EXPECT_EQ(stream->Tell(), 10);
    // Read-only: writes fail.
    EXPECT_FALSE(stream->WriteAt("x", 0, 1));
  }
}

// A read succeeds in full or fails: 3 bytes at offset 8 would reach 11 in a file of 10, so the
// call is refused although 2 bytes exist.
TEST(FileStreamTest, ReadAtRefusesWhatLiesPastTheEnd) {
  ScratchFolder folder;
  folder.Write("f", kDigits);
  CQZ_StreamPtr<IQZ_FileStream> stream = OpenReadStream(folder.Path("f").c_str());
  ASSERT_TRUE(stream);
  struct Case {
    int64_t offset;
    size_t count;
  };
  // At the end, past it, reaching past it, before the start.
  for (const Case& c : {Case{10, 1}, Case{11, 1}, Case{8, 3}, Case{-1, 1}}) {
    SCOPED_TRACE(testing::Message() << c.offset << "+" << c.count);
    char buffer[4] = {};
    EXPECT_FALSE(stream->ReadAt(buffer, c.offset, c.count));
  }
}

TEST(FileStreamTest, RangeMakesPositionsRelative) {
  ScratchFolder folder;
  folder.Write("f", kDigits);
  CQZ_StreamPtr<IQZ_FileStream> stream = OpenReadStream(folder.Path("f").c_str());
  ASSERT_TRUE(stream);
  ASSERT_TRUE(stream->LimitRange(3, 5));  // "34567"
  EXPECT_EQ(stream->Length(), 5);
  // Setting a range also moves the position to its start, file offset 3.
  EXPECT_EQ(stream->Tell(), 0);
  EXPECT_EQ(ReadNextString(*stream, 3), "345");
  EXPECT_EQ(stream->Tell(), 3);
  // The read stops at the end of the range, file offset 3 + 5 = 8, although the file goes on to
  // 10.
  EXPECT_EQ(ReadNextString(*stream, 100), "67");
  EXPECT_TRUE(stream->AtEnd());

  char buffer[5] = {};
  // Relative offset 1 is file offset 4, and 1 + 4 = 5 just fits the range.
  EXPECT_TRUE(stream->ReadAt(buffer, 1, 4));
  EXPECT_EQ(std::string(buffer, 4), "4567");
  // 2 + 4 = 6 exceeds the range length 5, though the file itself has those bytes. Likewise -1
  // would be file offset 2, which exists but lies before the range.
  EXPECT_FALSE(stream->ReadAt(buffer, 2, 4));
  EXPECT_FALSE(stream->ReadAt(buffer, -1, 1));

  stream->ResetRange();
  EXPECT_EQ(stream->Length(), 10);
  // The last successful ReadAt ended at file offset 3 + 1 + 4 = 8. The refused reads did not move
  // the position, and without the range it counts from the start of the file.
  EXPECT_EQ(stream->Tell(), 8);
}

TEST(FileStreamTest, RefusedRangeLeavesThePreviousState) {
  ScratchFolder folder;
  folder.Write("f", kDigits);
  CQZ_StreamPtr<IQZ_FileStream> stream = OpenReadStream(folder.Path("f").c_str());
  ASSERT_TRUE(stream);
  ASSERT_TRUE(stream->LimitRange(2, 6));
  EXPECT_EQ(ReadNextString(*stream, 1), "2");
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  struct Case {
    int64_t offset;
    int64_t size;
  };
  // In order: 4 + 7 runs past 10, 11 starts past the end even with size 0, a negative offset, a
  // negative size, and 1 + kMax, which does not fit in 64 bits.
  for (const Case& c : {Case{4, 7}, Case{11, 0}, Case{-1, 2}, Case{0, -1}, Case{1, kMax}}) {
    SCOPED_TRACE(testing::Message() << c.offset << "+" << c.size);
    EXPECT_FALSE(stream->LimitRange(c.offset, c.size));
    EXPECT_EQ(stream->Length(), 6);
    EXPECT_EQ(stream->Tell(), 1);
    // Reading "3" shows that both the old range and the old position survived: relative offset 1
    // is file offset 3.
    EXPECT_EQ(ReadNextString(*stream, 1), "3");
    char first = 0;
    ASSERT_TRUE(stream->ReadAt(&first, 0, 1));  // back to relative offset 1
    EXPECT_EQ(first, '2');
  }
  // The whole file is a valid range.
  EXPECT_TRUE(stream->LimitRange(0, 10));
  // An empty range exactly at the end of the file is valid and is at its end at once. Its offset
  // counts from the start of the file, not of the range set before.
  EXPECT_TRUE(stream->LimitRange(10, 0));
  EXPECT_TRUE(stream->AtEnd());
}

TEST(FileStreamTest, WriteStreamTruncatesAndAppends) {
  ScratchFolder folder;
  folder.Write("f", "old content that must go");
  CQZ_StreamPtr<IQZ_FileWrite> stream = OpenWriteStream(folder.Wide("f").c_str());
  ASSERT_TRUE(stream);
  // The old content is gone as soon as the stream opens, before the first write.
  EXPECT_EQ(folder.Read("f"), "");
  EXPECT_EQ(stream->Length(), 0);
  EXPECT_TRUE(stream->Append("abc", 3));
  EXPECT_TRUE(stream->Append("def", 3));
  // Offset 1 lies inside the bytes already written, so the "b" is replaced and the length stays 6.
  EXPECT_TRUE(stream->WriteAt("X", 1, 1));
  EXPECT_TRUE(stream->Commit());
  EXPECT_EQ(stream->Length(), 6);
  stream.reset();
  EXPECT_EQ(folder.Read("f"), "aXcdef");
}

TEST(FileStreamTest, WritesInsideARange) {
  ScratchFolder folder;
  folder.Write("f", kDigits);
  // Built by hand because the test needs a writable file that keeps its content, while
  // OpenReadStream cannot write and OpenWriteStream truncates.
  CQZ_StreamPtr<IQZCRT_FileAccess> file(new CQZCRT_FileAccess_Posix());
  ASSERT_TRUE(file->OpenNarrow(folder.Path("f").c_str(), kQZ_FileModeOpenAlways));
  // The stream takes over the access object; file must not be used after this.
  CQZ_StreamPtr<IQZ_FileStream> stream(new CQZ_CRTFileStream(std::move(file)));
  ASSERT_TRUE(stream->LimitRange(4, 3));
  // Relative offset 1 is file offset 5, so the digits 5 and 6 are replaced.
  EXPECT_TRUE(stream->WriteAt("ab", 1, 2));
  // This would be file offset 3, inside the file but before the range.
  EXPECT_FALSE(stream->WriteAt("a", -1, 1));
  stream.reset();
  EXPECT_EQ(folder.Read("f"), "01234ab789");
}

TEST(FileStreamTest, LastReferenceClosesTheFile) {
  ScratchFolder folder;
  folder.Write("f", kDigits);
  // Predicts the number the stream's open will get, so the test can ask the system later whether
  // that file is still open.
  const int descriptor = ::open("/dev/null", O_RDONLY);
  ::close(descriptor);
  // Releasing the smart pointer leaves the test with the one reference, to be balanced by hand
  // with AddRef and Dispose.
  IQZ_FileStream* stream = OpenReadStream(folder.Path("f").c_str()).release();
  ASSERT_NE(stream, nullptr);
  stream->AddRef();
  stream->Dispose();
  EXPECT_EQ(ReadNextString(*stream, 2), "01");
  // Still open after one of two references is gone. FD_CLOEXEC also shows that child programs
  // started with exec do not inherit the descriptor.
  EXPECT_EQ(::fcntl(descriptor, F_GETFD), FD_CLOEXEC);
  // The last reference goes here; stream must not be used afterwards.
  stream->Dispose();
  EXPECT_EQ(::fcntl(descriptor, F_GETFD), -1);
}

TEST(FileStreamTest, FailuresLeaveErrnoThroughCleanUp) {
  ScratchFolder folder;
  errno = 0;
  EXPECT_FALSE(OpenReadStream(folder.Path("missing").c_str()));
  EXPECT_EQ(errno, ENOENT);
  errno = 0;
  // Opening for writing creates a missing file but not its missing parent folders.
  EXPECT_FALSE(OpenWriteStream(folder.Wide("no/such/file").c_str()));
  EXPECT_EQ(errno, ENOENT);

  CQZ_StreamPtr<IQZ_FileWrite> full = OpenWriteStream("/dev/full");
  ASSERT_TRUE(full);
  // The error appears in Append itself, so the data goes to the device in that call and is not
  // held back until Commit.
  EXPECT_FALSE(full->Append("x", 1));
  EXPECT_EQ(errno, ENOSPC);
  full.reset();
  EXPECT_EQ(errno, ENOSPC);
}

}  // namespace
