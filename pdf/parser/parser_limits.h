#ifndef PDF_PARSER_PARSER_LIMITS_H_
#define PDF_PARSER_PARSER_LIMITS_H_

#include <cstddef>
#include <cstdint>

// Hard limits of the parser proper: opening, cross-reference loading, object streams and the
// rebuild. The lexer, the filters and the security handlers keep theirs beside them.

// --- Opening a file, cross-reference loading ---

// The "%PDF" header is looked for at file offsets 0 .. this value.
inline constexpr int64_t kHeaderSearchLimit = 1024;

// Bytes searched backwards from the end of the file for "%%EOF" and for "startxref".
inline constexpr int64_t kEofSearchLimit = 1024;
inline constexpr int64_t kStartXRefSearchLimit = 4096;

// A file shorter than header offset + this many bytes cannot hold a header and a version.
inline constexpr int64_t kMinFileLengthAfterHeader = 9;

// Classic tables: `Size` must lie in 1..kMaxClassicXRefSize, a subsection may not start above
// kMaxClassicSubsectionStart.
inline constexpr uint32_t kMaxClassicXRefSize = 0x100000;
inline constexpr uint32_t kMaxClassicSubsectionStart = 0xFFFFF;

// A classic entry is exactly 20 bytes; entries are read in blocks of this many.
inline constexpr size_t kClassicXRefEntrySize = 20;
inline constexpr size_t kClassicXRefBlockEntries = 1024;

// Upper bound of the object-number space of the cross-reference arrays, whatever a stream's
// `Size` claims. Matches the largest number the rebuild scan accepts (plus object 0).
inline constexpr uint32_t kMaxXRefObjectCount = 0x1000001;

// Cross-reference entries are stored in pages of this many, allocated when first written, so
// that a huge `Size` costs nothing until the file really lists that many objects.
inline constexpr uint32_t kXRefEntryPageSize = 256;
// The ascending runs of known positions (one or a few per cross-reference section) that are
// merged at the end of loading; a list broken into more is sorted whole.
inline constexpr size_t kMaxMergedPositionRuns = 64;

// --- Object streams ---

// Buckets of the object-stream cache maps.
inline constexpr uint32_t kObjectStreamCacheBuckets = 101;

// Decoded object streams kept at once: beyond this total the least recently used are dropped
// (and decoded again when needed), so a file of many large object streams cannot exhaust memory.
// A walk over every page of a file whose pages lie in object streams passes them all once; at
// this size it keeps hundreds of the usual ones, and its memory does not grow with the file.
inline constexpr uint64_t kObjectStreamCacheLimit = 16ull * 1024 * 1024;

// Object streams stored inside object streams: how many may be opened inside one another
// before the innermost read gives up (also stops streams that contain each other).
inline constexpr int kMaxObjectStreamNesting = 8;

// --- Cross-reference rebuild ---

// The whole-file scan reads blocks of this size.
inline constexpr size_t kRebuildBlockSize = 4096;

// Object headers with a number above this are ignored by the scan.
inline constexpr uint32_t kMaxRebuildObjectNumber = 0x1000000;

#endif  // PDF_PARSER_PARSER_LIMITS_H_
