// Hard limits of the content parser and its operators. Content is as hostile as any other part
// of a file: every buffer, stack and chain the content controls stops at one of these.
#pragma once

#include <cstdint>

#include "base/memory_limits.h"
#include "pdf/modules/codec_limits.h"

// Decoded content is read and tokenized in blocks of this many bytes; a shorter read ends the
// stream.
inline constexpr uint32_t kContentChunkBytes = 20480;

// Bytes kept of a number or name token, of a keyword, and of a pending dictionary key; the
// rest of an overlong token is dropped.
inline constexpr int kMaxTokenBytes = 256;
inline constexpr int kMaxKeywordBytes = 255;
inline constexpr int kMaxDictKeyBytes = 255;
// Names (and dictionary keys) count decoded bytes against these bounds ("#xy" is one), so that
// a name keeps the same bytes whether written as it is or escaped; as written, it may take up
// to three bytes for each.
inline constexpr int kMaxNameTokenBytes = 3 * kMaxTokenBytes;

// The operand ring: a seventeenth operand pushes out the oldest. Names this short are kept in
// place in their slot instead of as objects.
inline constexpr int kOperandSlots = 16;
inline constexpr int kInPlaceNameBytes = 32;

// Arrays and dictionaries open at once; a further `[` or `<<` is ignored.
inline constexpr int kMaxOpenContainers = 512;

// Forms drawn inside forms: an interpreter above this level ignores its input.
inline constexpr int32_t kMaxContentLevel = 40;

// Forms parsed for one page in all, across every nesting level. The level alone bounds the
// depth, not the breadth: a form drawing another twice, forty deep, would otherwise cost 2^40
// parses.
inline constexpr int32_t kMaxFormParsesPerPage = 4096;

// One page's parse, forms drawn on it included, makes at most this many page objects, holds at
// most this many path points and shown text items in them, and tokenizes at most this many
// decoded content bytes (every parse of a form counts again). Past any of them the parse stops
// and reports the limit. Real pages stay far below: the busiest maps hold some hundred thousand
// objects.
inline constexpr uint64_t kMaxPageObjects = 1000000;
inline constexpr uint64_t kMaxPageObjectParts = 16000000;
inline constexpr uint64_t kMaxPageContentBytes = uint64_t{256} << 20;
// What a page object costs at most besides its parts (the object, its list node, its shared
// records and the heap blocks of its arrays), and what one part costs.
inline constexpr uint64_t kPageObjectBytes = 320;
inline constexpr uint64_t kPageObjectPartBytes = 16;
// A page's objects leave room under the cap for the decoded data read while they are made.
static_assert(kMaxPageObjects * kPageObjectBytes + kMaxPageObjectParts * kPageObjectPartBytes +
                      2 * uint64_t{kCodecMaxDecodedSize} <=
                  kConversionMemoryCap,
              "page parse limits exceed the conversion memory cap");

// Saved graphics states (`q`) and open marked-content sequences kept at once. Every saved
// state and every mark level costs memory, and a mark stack is copied for each object made
// inside it, so an unbounded depth costs quadratic memory. Deeper `q`/`BMC` are only counted,
// so that their `Q`/`EMC` still pair up.
inline constexpr int32_t kMaxSavedStates = 4096;
inline constexpr int32_t kMaxMarkDepth = 256;

// Clip paths held at once. Every object shares the clip in force, and a clip that changes
// while shared is copied, so clip paths piling up without `Q` would cost quadratic memory.
// Further clip paths are ignored (the clip is then wider than the content asked for).
inline constexpr int32_t kMaxClipPaths = 1024;

// Text-clip entries (clipping text objects and their group separators) kept in one clip.
inline constexpr int32_t kMaxTextClipEntries = 1025;

// An inline Flate image whose data so far reach this share of the expected unfiltered length
// ends at the first "EI" between white space without a decode check.
inline constexpr float kInlineFlateCheckRatio = 0.1f;
// Decode checks made for one inline Flate image: the next "EI" between white space ends it
// without one. Each check decodes all the data so far, so unbounded checks cost quadratic time.
inline constexpr int32_t kMaxInlineFlateChecks = 8;

