// Hard limits and buffer sizes of the codec modules. Every bound that stream data can push
// against lives here.
#pragma once

#include <cstdint>

// Whole-buffer decoders stop producing output at this many bytes, so that a small stream that
// inflates enormously (a decompression bomb) cannot exhaust memory. Matches the size above
// which the reader keeps streams in the file.
inline constexpr uint32_t kCodecMaxDecodedSize = 104857600;

// The answer of a whole-buffer decoder whose output would pass kCodecMaxDecodedSize. Data cut
// there are not the stream's data, so the cut is a failure of its own: unlike undecodable
// data, it must not be taken for the whole.
inline constexpr int64_t kCodecOutputTooLarge = -2;

// Whole-buffer inflate: the first buffer and the growth step are clamped to this size.
inline constexpr uint32_t kFlateMaxBufferStep = 10000000;

// Whole-buffer inflate: the default growth step; inputs of at least this size collect pieces
// instead of growing one buffer.
inline constexpr uint32_t kFlateGrowStep = 10240;

// Whole-buffer inflate without an estimate: a growing buffer is sized from the compression ratio
// seen so far, but never above this multiple of the input size.
inline constexpr uint32_t kFlateMaxRatioEstimate = 32;

// LZW: codes are 9 to 12 bits wide; 256 clears the table, 257 ends the data, and the table holds
// codes below kLzwTableSize.
inline constexpr uint32_t kLzwClearCode = 256;
inline constexpr uint32_t kLzwEndCode = 257;
inline constexpr uint32_t kLzwFirstFreeCode = 258;
inline constexpr uint32_t kLzwTableSize = 4096;
inline constexpr uint32_t kLzwMinCodeWidth = 9;
inline constexpr uint32_t kLzwMaxCodeWidth = 12;

// Predictors: Colors x BitsPerComponent x Columns must stay below this many bits per row.
inline constexpr int64_t kPredictorMaxRowBits = 0x7FFFFFF9;

// PNG predictor values: 10 and above select PNG rows with a tag byte; 10 + tag for 0..4.
inline constexpr int kPngPredictorBase = 10;
inline constexpr int kTiffPredictor = 2;

// Run-length output: the whole-buffer decoder refuses a total above kRunLengthMaxOutput - 1;
// the streaming filter raises its error once one run of it has produced kRunLengthMaxOutput.
inline constexpr uint32_t kRunLengthMaxOutput = 20971520;

// ASCII85: this many "z" bytes or more cannot be sized.
inline constexpr uint32_t kAscii85MaxZeroGroups = 0x40000000;
