// The Flate codec module: inflate (with LZW and predictors) and deflate over zlib.
#pragma once

#include <cstdint>
#include <memory>

#include "base/mem_mgr.h"

// Predictor parameters of Flate and LZW data, with the defaults of `DecodeParms`.
struct CCodec_PredictorParams {
  int predictor = 0;
  int colors = 1;
  int bitsPerComponent = 8;
  int columns = 1;
};

// An incremental deflate: input and output are handed in by the caller, who runs it until the
// output space is not filled completely.
class CCodec_DeflateStream : public CQZ_Object {
 public:
  virtual ~CCodec_DeflateStream() = default;

  // The next input bytes; they must stay valid until they are used up.
  virtual void SetInput(const uint8_t* src, uint32_t size) = 0;
  // Compresses into dst[0 .. space), finishing the data when asked. Answers the bytes written,
  // or -1 when zlib fails.
  virtual int64_t Run(uint8_t* dst, uint32_t space, bool finish) = 0;
  // Output space left unused by the last Run; 0 means more output may be pending.
  virtual uint32_t FreeOutput() const = 0;
};

class ICodec_FlateModule : public CQZ_Object {
 public:
  virtual ~ICodec_FlateModule() = default;

  // Inflates (or, with `lzw`, decodes LZW) and then undoes the predictor. `estimatedSize` 0 means
  // none. Answers the input bytes consumed, -1 on failure, or kCodecOutputTooLarge when the
  // output would pass the decoding limit (both with no output).
  virtual int64_t Decompress(bool lzw, const uint8_t* src, uint32_t size, bool earlyChange,
                             const CCodec_PredictorParams& params, uint32_t estimatedSize,
                             CQZ_UniqueBlock<uint8_t>* out, uint32_t* outSize) const = 0;

  // zlib's single-call compression.
  virtual bool Compress(const uint8_t* src, uint32_t size, CQZ_UniqueBlock<uint8_t>* out,
                        uint32_t* outSize) const = 0;

  // Predictor 2 applies TIFF differencing, 10 and above PNG rows tagged predictor - 10 (values
  // above 14 are tagged 0, unfiltered), then compresses; other values compress as they are.
  virtual bool CompressWithPredictor(const uint8_t* src, uint32_t size,
                                     const CCodec_PredictorParams& params,
                                     CQZ_UniqueBlock<uint8_t>* out, uint32_t* outSize) const = 0;

  // A new incremental deflate at zlib's default level; null when zlib cannot start one.
  virtual std::unique_ptr<CCodec_DeflateStream> CreateDeflateStream() const = 0;
};

class CCodec_FlateModule final : public ICodec_FlateModule {
 public:
  int64_t Decompress(bool lzw, const uint8_t* src, uint32_t size, bool earlyChange,
                     const CCodec_PredictorParams& params, uint32_t estimatedSize,
                     CQZ_UniqueBlock<uint8_t>* out, uint32_t* outSize) const override;
  bool Compress(const uint8_t* src, uint32_t size, CQZ_UniqueBlock<uint8_t>* out,
                uint32_t* outSize) const override;
  bool CompressWithPredictor(const uint8_t* src, uint32_t size,
                             const CCodec_PredictorParams& params, CQZ_UniqueBlock<uint8_t>* out,
                             uint32_t* outSize) const override;
  std::unique_ptr<CCodec_DeflateStream> CreateDeflateStream() const override;
};
