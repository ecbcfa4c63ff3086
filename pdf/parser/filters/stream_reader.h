// The decoded and decrypted bytes of one stream, read in one go.
#pragma once

#include <cstdint>

#include "base/byte_string.h"
#include "base/grow_buf.h"
#include "base/mem_mgr.h"
#include "pdf/objects/stream_data_decoder.h"

class CPDF_DictObj;
class CPDF_StreamObj;

class CPDF_StreamReader {
 public:
  CPDF_StreamReader() = default;
  CPDF_StreamReader(const CPDF_StreamReader&) = delete;
  CPDF_StreamReader& operator=(const CPDF_StreamReader&) = delete;

  // Reads the stream's data: decrypted, and decoded through its filters unless `raw`. A memory
  // stream without `Filter` (or read raw) is not copied. Decoding failures keep the stored
  // bytes; false for a missing stream, a file-backed stream whose bytes cannot be allocated,
  // read or decrypted, and data that decode to more than the decoding limit (a cut would pass
  // for the whole). In image mode a last Flate or run-length filter is left
  // undecoded, as are image filters always (ImageFilter, ImageParams). `estimatedSize` 0 means
  // none.
  bool ReadAll(const CPDF_StreamObj* stream, bool raw, uint32_t estimatedSize = 0,
               bool imageMode = false);

  // The result; for a memory stream read without decoding, the stream's own buffer.
  const uint8_t* Data() const { return data_; }
  uint32_t Size() const { return size_; }
  // Hands the data to the caller: the reader's own buffer is given away, borrowed data are
  // copied (null when there are none or the copy fails). The reader is empty afterwards.
  CQZ_UniqueBlock<uint8_t> TakeData();

  // The filter left to the image decoders, empty when every filter was decoded, and its
  // parameters (not owned).
  const CQZ_ByteStr& ImageFilter() const { return imageFilter_; }
  const CPDF_DictObj* ImageParams() const { return imageParams_; }

 private:
  void SetBorrowed(const uint8_t* data, uint32_t size);
  void SetOwned(CQZ_UniqueBlock<uint8_t> data, uint32_t size);

  const uint8_t* data_ = nullptr;
  uint32_t size_ = 0;
  bool ownsData_ = false;
  CQZ_ByteStr imageFilter_;
  const CPDF_DictObj* imageParams_ = nullptr;
  const CPDF_StreamObj* stream_ = nullptr;
  CQZ_UniqueBlock<uint8_t> owned_;  // the data when they are the reader's own
};

// Stream data for the object model, read through CPDF_StreamReader.
class CPDF_StreamDataReader final : public IPDF_StreamDataDecoder {
 public:
  bool ReadStreamData(const CPDF_StreamObj& stream, bool raw, CQZ_GrowBuf& out) const override;
};
