// PNG and TIFF predictors: row by row (shared with the streaming predictor filter) and over
// whole buffers.
#pragma once

#include <cstdint>

#include "base/mem_mgr.h"

enum class CodecPredictorMode { kNone, kPng, kTiff };

// Predictor 10 and above selects PNG rows, 2 selects TIFF, anything else none.
CodecPredictorMode PredictorModeOf(int predictor);

// Geometry of one predictor row.
struct CCodec_RowLayout {
  int colors = 1;
  int bitsPerComponent = 8;
  int columns = 1;
  uint32_t rowSize = 0;        // ceil(colors x bits x columns / 8), without a PNG tag byte
  uint32_t bytesPerPixel = 0;  // ceil(colors x bits / 8)

  // False when a value is not positive or the row would be kPredictorMaxRowBits bits or more.
  static bool Make(int colors, int bitsPerComponent, int columns, CCodec_RowLayout* layout);
};

// Undoes the PNG filter `tag` on `row` (size bytes) against the previous decoded row (null for
// the first row, read as zeros). Tags above 4 leave the row unchanged.
void PngUnfilterRow(uint8_t tag, uint8_t* row, const uint8_t* prev, uint32_t size,
                    uint32_t bytesPerPixel);

// Writes `row` filtered with `tag` (0..4; anything else copies) into out.
void PngFilterRow(uint8_t tag, const uint8_t* row, const uint8_t* prev, uint32_t size,
                  uint32_t bytesPerPixel, uint8_t* out);

// TIFF horizontal differencing of one row (size may be short of a full row): 1, 2 and 4 bits per
// component are summed sample by sample, 16 bits as big-endian values, anything else byte by
// byte one pixel apart.
void TiffUndoRow(uint8_t* row, uint32_t size, const CCodec_RowLayout& layout);
void TiffApplyRow(uint8_t* row, uint32_t size, const CCodec_RowLayout& layout);

// Whole buffers. PNG rows carry a leading tag byte that the output drops; a short last row is
// decoded as far as it goes. The output carries one zero byte after its `*outSize` bytes.
// False only when the output cannot be allocated.
bool PngPredictorDecode(const uint8_t* src, uint32_t size, const CCodec_RowLayout& layout,
                        CQZ_UniqueBlock<uint8_t>* out, uint32_t* outSize);
void TiffPredictorDecode(uint8_t* data, uint32_t size, const CCodec_RowLayout& layout);

// The encoders for compression: every PNG row gets tag `tag`.
bool PngPredictorEncode(const uint8_t* src, uint32_t size, const CCodec_RowLayout& layout,
                        uint8_t tag, CQZ_UniqueBlock<uint8_t>* out, uint32_t* outSize);
void TiffPredictorEncode(uint8_t* data, uint32_t size, const CCodec_RowLayout& layout);
