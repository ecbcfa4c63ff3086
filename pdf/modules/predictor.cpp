/*
 * Converts rows between plain bytes and differences from neighbouring bytes or samples, in both
 * directions. A layout from CCodec_RowLayout::Make gives the row size and pixel distance, and the
 * whole-buffer functions cut the data into rows and pass each to a row function. PNG prediction
 * also looks at the row above, so those loops carry a pointer to the previous plain row and write
 * to a new buffer; TIFF differencing stays within a row and works in place. Both PNG directions
 * share PngPredict and both TIFF directions share TiffRow, which keeps them exact inverses.
 */
#include "pdf/modules/predictor.h"

#include <cstdlib>
#include <cstring>

#include "pdf/modules/codec_limits.h"

namespace {

// Picks the neighbour closest to a + b - c. For a = 10, b = 20, c = 12 the estimate is 18, the
// distances are 8, 2 and 6, and b wins. Ties go to a, then b; encoder and decoder must agree on
// that order.
uint8_t PaethPredict(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a);
  const int pb = std::abs(p - b);
  const int pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
  if (pb <= pc) return static_cast<uint8_t>(b);
  return static_cast<uint8_t>(c);
}

// The PNG prediction for byte i of a row from its left, upper and upper-left neighbours.
uint8_t PngPredict(uint8_t tag, const uint8_t* row, const uint8_t* prev, uint32_t i,
                   uint32_t bytesPerPixel) {
  // Neighbours before the row start or above the first row count as 0. The distance is a whole
  // pixel, so a byte is compared with the same byte of the pixel to its left.
  const int a = i >= bytesPerPixel ? row[i - bytesPerPixel] : 0;
  const int b = prev ? prev[i] : 0;
  const int c = (prev && i >= bytesPerPixel) ? prev[i - bytesPerPixel] : 0;
  switch (tag) {
    case 1:
      return static_cast<uint8_t>(a);
    case 2:
      return static_cast<uint8_t>(b);
    case 3:
      // The sum is an int and does not wrap: 200 and 100 average to 150.
      return static_cast<uint8_t>((a + b) / 2);
    case 4:
      return PaethPredict(a, b, c);
    default:
      return 0;
  }
}

// Samples narrower than a byte, packed from the most significant bit.
uint32_t GetSample(const uint8_t* row, uint64_t index, int bits) {
  // For 2-bit samples, index 5 starts at bit 10, which is byte 1 with shift 8 - 2 - 2 = 4. Depths
  // 1, 2 and 4 divide 8, so a sample never straddles two bytes.
  const uint64_t bit = index * static_cast<uint64_t>(bits);
  const int shift = 8 - bits - static_cast<int>(bit % 8);
  return (row[bit / 8] >> shift) & ((1u << bits) - 1);
}

void SetSample(uint8_t* row, uint64_t index, int bits, uint32_t value) {
  const uint64_t bit = index * static_cast<uint64_t>(bits);
  const int shift = 8 - bits - static_cast<int>(bit % 8);
  const uint32_t mask = ((1u << bits) - 1) << shift;
  uint8_t& byte = row[bit / 8];
  // Only the sample's own bits are replaced; its neighbours in the byte are kept.
  byte = static_cast<uint8_t>((byte & ~mask) | ((value << shift) & mask));
}

bool IsSubByteDepth(int bits) { return bits == 1 || bits == 2 || bits == 4; }

// Number of whole samples of the row held in `size` bytes.
uint64_t SamplesIn(uint32_t size, const CCodec_RowLayout& layout, int bitsPerSample) {
  // The cap at perRow leaves padding bits alone: 10 one-bit samples occupy 2 bytes, which hold 16,
  // and 10 is returned. The division drops an incomplete sample at the end of a short row.
  const uint64_t perRow = static_cast<uint64_t>(layout.colors) * layout.columns;
  const uint64_t held = static_cast<uint64_t>(size) * 8 / static_cast<uint64_t>(bitsPerSample);
  return held < perRow ? held : perRow;
}

// Either direction of TIFF differencing; `undo` sums left to right, encoding subtracts right to
// left so every sample is taken against its original left neighbour.
void TiffRow(uint8_t* row, uint32_t size, const CCodec_RowLayout& layout, bool undo) {
  const uint64_t stride = static_cast<uint64_t>(layout.colors);
  const int bits = layout.bitsPerComponent;
  if (IsSubByteDepth(bits)) {
    const uint64_t n = SamplesIn(size, layout, bits);
    const uint32_t mask = (1u << bits) - 1;
    for (uint64_t k = stride; k < n; ++k) {
      // With stride 3 and 9 samples, undoing visits 3 to 8 and encoding 8 down to 3. The first
      // pixel has no left neighbour and stays as it is.
      const uint64_t i = undo ? k : n - 1 - (k - stride);
      const uint32_t left = GetSample(row, i - stride, bits);
      const uint32_t self = GetSample(row, i, bits);
      // The mask makes the arithmetic wrap at the sample width: at 4 bits, 3 - 5 is stored as 14,
      // and 14 + 5 = 19 comes back as 3.
      SetSample(row, i, bits, (undo ? self + left : self - left) & mask);
    }
    return;
  }
  if (bits == 16) {
    const uint64_t n = SamplesIn(size, layout, 16);
    for (uint64_t k = stride; k < n; ++k) {
      const uint64_t i = undo ? k : n - 1 - (k - stride);
      // Both bytes are joined before the arithmetic so that a carry or borrow passes between them.
      // An odd last byte is not touched.
      const uint32_t left = (row[2 * (i - stride)] << 8) | row[2 * (i - stride) + 1];
      const uint32_t self = (row[2 * i] << 8) | row[2 * i + 1];
      const uint32_t value = (undo ? self + left : self - left) & 0xFFFF;
      row[2 * i] = static_cast<uint8_t>(value >> 8);
      row[2 * i + 1] = static_cast<uint8_t>(value);
    }
    return;
  }
  const uint32_t bpp = layout.bytesPerPixel;
  // Here the distance is in bytes, and the cast to uint8_t wraps the result modulo 256.
  for (uint32_t k = bpp; k < size; ++k) {
    const uint32_t i = undo ? k : size - 1 - (k - bpp);
    row[i] = static_cast<uint8_t>(undo ? row[i] + row[i - bpp] : row[i] - row[i - bpp]);
  }
}

}  // namespace

CodecPredictorMode PredictorModeOf(int predictor) {
  if (predictor >= kPngPredictorBase) return CodecPredictorMode::kPng;
  if (predictor == kTiffPredictor) return CodecPredictorMode::kTiff;
  return CodecPredictorMode::kNone;
}

bool CCodec_RowLayout::Make(int colors, int bitsPerComponent, int columns,
                            CCodec_RowLayout* layout) {
  // Positive values also guarantee a rowSize of at least 1, which the row loops need to advance
  // and PngPredictorEncode needs as a divisor.
  if (colors <= 0 || bitsPerComponent <= 0 || columns <= 0) return false;
  const int64_t pixelBits = static_cast<int64_t>(colors) * bitsPerComponent;
  // pixelBits is bounded by itself first, so an oversized value never reaches the multiplication
  // by columns. On failure the layout is left unchanged.
  if (pixelBits >= kPredictorMaxRowBits || pixelBits * columns >= kPredictorMaxRowBits)
    return false;
  layout->colors = colors;
  layout->bitsPerComponent = bitsPerComponent;
  layout->columns = columns;
  // Both sizes round up to whole bytes: 3 colors of 4 bits in 5 columns are 60 bits, so rowSize is
  // 8, and a 12-bit pixel gives bytesPerPixel 2.
  layout->rowSize = static_cast<uint32_t>((pixelBits * columns + 7) / 8);
  layout->bytesPerPixel = static_cast<uint32_t>((pixelBits + 7) / 8);
  return true;
}

void PngUnfilterRow(uint8_t tag, uint8_t* row, const uint8_t* prev, uint32_t size,
                    uint32_t bytesPerPixel) {
  if (tag == 0 || tag > 4) return;
  // Left to right: each prediction reads bytes already decoded.
  for (uint32_t i = 0; i < size; ++i)
    row[i] = static_cast<uint8_t>(row[i] + PngPredict(tag, row, prev, i, bytesPerPixel));
}

void PngFilterRow(uint8_t tag, const uint8_t* row, const uint8_t* prev, uint32_t size,
                  uint32_t bytesPerPixel, uint8_t* out) {
  for (uint32_t i = 0; i < size; ++i) {
    const uint8_t predicted = tag <= 4 ? PngPredict(tag, row, prev, i, bytesPerPixel) : 0;
    // Predictions read the unfiltered row, so out must not overlap it; otherwise later bytes would
    // be predicted from filtered ones.
    out[i] = static_cast<uint8_t>(row[i] - predicted);
  }
}

void TiffUndoRow(uint8_t* row, uint32_t size, const CCodec_RowLayout& layout) {
  TiffRow(row, size, layout, true);
}

void TiffApplyRow(uint8_t* row, uint32_t size, const CCodec_RowLayout& layout) {
  TiffRow(row, size, layout, false);
}

bool PngPredictorDecode(const uint8_t* src, uint32_t size, const CCodec_RowLayout& layout,
                        CQZ_UniqueBlock<uint8_t>* out, uint32_t* outSize) {
  const uint64_t inRow = static_cast<uint64_t>(layout.rowSize) + 1;
  const uint64_t rows = size / inRow;
  const uint64_t rest = size % inRow;
  // With rowSize 4, 12 input bytes are two full rows of 5 and a rest of 2, giving 8 + 1 = 9 output
  // bytes. A rest of 1 is a lone tag and adds nothing.
  const uint64_t total = rows * layout.rowSize + (rest > 0 ? rest - 1 : 0);
  CQZ_UniqueBlock<uint8_t> buffer(QZ_AllocN<uint8_t>(total + 1, kQZ_AllocMayFail));
  if (!buffer) return false;
  uint8_t* dst = buffer.get();
  const uint8_t* prev = nullptr;
  for (uint64_t pos = 0; pos < size; pos += inRow) {
    const uint32_t length = static_cast<uint32_t>(size - pos < inRow ? size - pos - 1 : inRow - 1);
    std::memcpy(dst, src + pos + 1, length);
    PngUnfilterRow(src[pos], dst, prev, length, layout.bytesPerPixel);
    // The row above is read from the output, where it is already decoded. Only the last row can be
    // short, so prev covers at least as many bytes as the current row.
    prev = dst;
    dst += length;
  }
  *dst = 0;
  *outSize = static_cast<uint32_t>(total);
  *out = std::move(buffer);
  return true;
}

void TiffPredictorDecode(uint8_t* data, uint32_t size, const CCodec_RowLayout& layout) {
  // Each row starts afresh, so its first pixel is never summed with the end of the row before.
  for (uint64_t pos = 0; pos < size; pos += layout.rowSize) {
    const uint32_t length =
        static_cast<uint32_t>(size - pos < layout.rowSize ? size - pos : layout.rowSize);
    TiffUndoRow(data + pos, length, layout);
  }
}

bool PngPredictorEncode(const uint8_t* src, uint32_t size, const CCodec_RowLayout& layout,
                        uint8_t tag, CQZ_UniqueBlock<uint8_t>* out, uint32_t* outSize) {
  // Rounds up so that a short last row gets a tag too: 10 bytes with rowSize 4 make 3 rows and 13
  // output bytes.
  const uint64_t rows = (static_cast<uint64_t>(size) + layout.rowSize - 1) / layout.rowSize;
  const uint64_t total = static_cast<uint64_t>(size) + rows;
  if (total > kQZ_MaxCountedBytes) return false;
  // Empty input still allocates one byte, so a null buffer can only mean that the allocation
  // failed.
  CQZ_UniqueBlock<uint8_t> buffer(QZ_AllocN<uint8_t>(total > 0 ? total : 1, kQZ_AllocMayFail));
  if (!buffer) return false;
  uint8_t* dst = buffer.get();
  const uint8_t* prev = nullptr;
  for (uint64_t pos = 0; pos < size; pos += layout.rowSize) {
    const uint32_t length =
        static_cast<uint32_t>(size - pos < layout.rowSize ? size - pos : layout.rowSize);
    *dst++ = tag <= 4 ? tag : 0;
    PngFilterRow(tag, src + pos, prev, length, layout.bytesPerPixel, dst);
    // The row above is taken from the unfiltered source, because the decoder will predict from its
    // decoded rows, which hold the same bytes.
    prev = src + pos;
    dst += length;
  }
  *outSize = static_cast<uint32_t>(total);
  *out = std::move(buffer);
  return true;
}

void TiffPredictorEncode(uint8_t* data, uint32_t size, const CCodec_RowLayout& layout) {
  // Rows are cut exactly as in TiffPredictorDecode; a different layout there would add the wrong
  // neighbours.
  for (uint64_t pos = 0; pos < size; pos += layout.rowSize) {
    const uint32_t length =
        static_cast<uint32_t>(size - pos < layout.rowSize ? size - pos : layout.rowSize);
    TiffApplyRow(data + pos, length, layout);
  }
}
