// Hard limits of the lexer. Every bound that file bytes can push against while they become
// words and objects lives here.
#pragma once

#include <cstdint>

// The lexer reads the file through a window of this many bytes.
inline constexpr int64_t kSyntaxWindowSize = 512;

// Longest word kept; longer tokens are consumed but truncated.
inline constexpr int kMaxWordLength = 256;
// A name word is bounded by its decoded bytes ("#xy" is one) instead, so that a name comes out
// the same whether written as it is or escaped: as many bytes after the "/" as other words
// keep, each up to three bytes as written.
inline constexpr int kMaxNameLength = kMaxWordLength - 1;
inline constexpr int kMaxNameWordLength = 1 + 3 * kMaxNameLength;

// Objects nested deeper than this are not read.
inline constexpr int kMaxObjectNesting = 64;

// The first keys of a dictionary (up to this count, exclusive) replace an earlier entry with the
// same key; later keys are added without looking, so a flood of repeated keys costs no search.
inline constexpr int kDictReplacingKeyCount = 32;

// Streams longer than this stay in the file and are read on demand.
inline constexpr int64_t kStreamInMemoryLimit = 104857600;

// Stream data one lexer copies into memory, as a multiple of the bytes it reads from (but at
// least the in-memory limit). Streams whose data overlap (a wrong length repaired up to a
// distant "endstream", or lengths that reach over other objects) could otherwise make a file
// of n bytes load O(n^2) bytes; past the budget, streams stay in the file instead.
inline constexpr int64_t kStreamMemoryBudgetFactor = 8;

// Indirect-object reads that re-enter the parser (a `Length` that refers to another stream, an
// object stream read while reading an object): deeper reads answer none.
inline constexpr int kMaxParseNesting = 32;
