#ifndef PDF_PARSER_PARSER_LIMITS_H_
#define PDF_PARSER_PARSER_LIMITS_H_

#include <cstddef>
#include <cstdint>

// Hard limits of the PDF reader. Every bound that file data can push against lives here.

// --- Opening a file, cross-reference loading ---

// The "%PDF" header is looked for at file offsets 0 .. this value.
inline constexpr int64_t kHeaderSearchLimit = 1024;

// Bytes searched backwards from the end of the file for "%%EOF" and for "startxref".
inline constexpr int64_t kEofSearchLimit = 1024;
inline constexpr int64_t kStartXRefSearchLimit = 4096;

// A file shorter than header offset + this many bytes cannot hold a header and a version.
inline constexpr int64_t kMinFileLengthAfterHeader = 9;

// Streams longer than this stay in the file and are read on demand.
inline constexpr int64_t kStreamInMemoryLimit = 104857600;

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

// --- Object streams ---

// Buckets of the object-stream cache maps.
inline constexpr uint32_t kObjectStreamCacheBuckets = 101;

// Decoded object streams kept at once: beyond this total the least recently used are dropped
// (and decoded again when needed), so a file of many large object streams cannot exhaust memory.
inline constexpr uint64_t kObjectStreamCacheLimit = 128ull * 1024 * 1024;

// Object streams stored inside object streams: how many may be opened inside one another
// before the innermost read gives up (also stops streams that contain each other).
inline constexpr int kMaxObjectStreamNesting = 8;

// Indirect-object reads that re-enter the parser (a `Length` that refers to another stream, an
// object stream read while reading an object): deeper reads answer none.
inline constexpr int kMaxParseNesting = 32;

// --- Cross-reference rebuild ---

// The whole-file scan reads blocks of this size.
inline constexpr size_t kRebuildBlockSize = 4096;

// Object headers with a number above this are ignored by the scan.
inline constexpr uint32_t kMaxRebuildObjectNumber = 0x1000000;

// --- Lexer ---

// The lexer reads the file through a window of this many bytes.
inline constexpr int64_t kSyntaxWindowSize = 512;

// Longest word kept; longer tokens are consumed but truncated.
inline constexpr int kMaxWordLength = 256;

// Objects nested deeper than this are not read.
inline constexpr int kMaxObjectNesting = 64;

// The first keys of a dictionary (up to this count, exclusive) replace an earlier entry with the
// same key; later keys are added without looking, so a flood of repeated keys costs no search.
inline constexpr int kDictReplacingKeyCount = 32;

// Stream data one lexer copies into memory, as a multiple of the bytes it reads from (but at
// least the in-memory limit). Streams whose data overlap (a wrong length repaired up to a
// distant "endstream", or lengths that reach over other objects) could otherwise make a file
// of n bytes load O(n^2) bytes; past the budget, streams stay in the file instead.
inline constexpr int64_t kStreamMemoryBudgetFactor = 8;

// --- Stream filters ---
// Flate and LZW output is capped at kCodecMaxDecodedSize (pdf/modules/codec_limits.h).

// Streaming filters take raw data in pieces of this size, grow their output buffers by it, and
// pause once a call has produced this much, so that no stream is held whole.
inline constexpr uint32_t kFilterPieceSize = 20480;

// Run-length output: the whole-buffer decoder refuses a total above kRunLengthMaxOutput - 1;
// the streaming filter raises its error once one run of it has produced kRunLengthMaxOutput.
inline constexpr uint32_t kRunLengthMaxOutput = 20971520;

// ASCII85: this many "z" bytes or more cannot be sized.
inline constexpr uint32_t kAscii85MaxZeroGroups = 0x40000000;

// A `Filter` array longer than this is not decoded (the data stay as stored): every streaming
// filter holds buffers of its own, so a flood of names must not become a flood of filters.
inline constexpr int kMaxFilterChainLength = 64;

// --- Security handlers ---

// Files of the public-key folder: at most this many are looked at, each at most this large.
inline constexpr size_t kMaxKeyFolderFiles = 256;
inline constexpr size_t kMaxKeyFileBytes = 1 << 20;

// Decrypted envelope contents above this size are not a seed and are refused.
inline constexpr size_t kMaxEnvelopeContentBytes = 1 << 16;

// Recipient strings offered to envelope decryption; a file listing more still hashes all of
// them into the file key.
inline constexpr size_t kMaxRecipientsTried = 256;

#endif  // PDF_PARSER_PARSER_LIMITS_H_
