// Hard limits and fixed sizes of the PDF writer.
#pragma once

#include <cstddef>
#include <cstdint>

// The output archive's buffer: every byte of a save goes through it. With eight times fewer write calls than at 32 KB, a large save takes about a tenth
// less time.
inline constexpr size_t kCreatorArchiveBuffer = 262144;

// Stream data copied or encoded piece by piece, so a large stream is never held whole.
inline constexpr uint32_t kStreamCopyBlock = 65536;

// Pieces in which an incremental save copies the source file first.
inline constexpr size_t kSourceCopyPiece = 4096;

// The read-ahead block through which a full save copies source objects as stored.
inline constexpr int64_t kSourceReadBlock = 65536;
// Object streams written with WRITE_XREF_STREAM: a stream is written out once it holds this
// many members or this much member data, so its memory stays bounded.
inline constexpr uint32_t kMaxObjectStreamMembers = 200;
// Records of a save's places beyond its objects and object streams (the encryption
// dictionary, the cross-reference stream), kept room for at once.
inline constexpr size_t kWrittenRecordsBeyondObjects = 16;
inline constexpr size_t kMaxObjectStreamData = 0x40000;

// A classic table cannot hold a larger offset in its ten digits; a source that has one is
// written with a cross-reference stream.
inline constexpr int64_t kMaxClassicOffset = 9999999999;

// Fresh identifier bytes.
inline constexpr int kFileIdBytes = 16;

// Decoded object streams that the walk for reachable objects keeps for the writing that
// follows, so that they are not decoded twice; past this the oldest are released.
inline constexpr uint64_t kMaxKeptObjectStreamBytes = 16 << 20;

// References of object-stream members that the walk stores, in numbers (4 bytes each, with one
// more per member), when it reads a member's stream before it reaches the member; past this it
// decodes such a stream again instead.
inline constexpr size_t kMaxStoredReferences = size_t{4} << 20;
// Those references are found through an index by number (4 bytes a number), kept only where
// the numbers are at most this many times the objects the file lists.
inline constexpr size_t kMaxStoredIndexSpread = 4;

// A full save lists a gap of at most this many unused numbers as free entries inside one
// subsection; a longer gap starts a new subsection, so the section grows with the objects
// written rather than with the largest object number.
inline constexpr uint32_t kMaxListedFreeGap = 64;

// Named temporary files that termination signals remove: at most this many at once, each path
// of at most this many bytes (a longer one is left to the save's own removal).
inline constexpr int kMaxCleanedTempFiles = 16;
inline constexpr size_t kMaxCleanedTempPath = 4096;

// Names tried for linking an unnamed new file into its folder before the save gives up.
inline constexpr int kTempNameAttempts = 16;
