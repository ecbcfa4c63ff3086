// Reads an inline image byte by byte after `BI`: the dictionary text up to `ID`, then the data
// in one of three ways (filtered data up to "EI", hexadecimal data up to ">", or a counted
// number of unfiltered bytes).
#pragma once

#include <cstdint>

#include "base/byte_string.h"
#include "base/grow_buf.h"
#include "pdf/objects/pdf_object.h"

class IPDF_ContentSink;
class CPDF_DictObj;
class CPDF_StreamObj;

class CPDF_InlineImageReader {
 public:
  enum class Result : uint8_t {
    kMore,        // keep feeding
    kAbandoned,   // "EI" came before "ID": the text is dropped
    kDataBegins,  // "ID" was read; StartData must be called before the next byte
    kComplete,    // the image is complete: TakeImage
  };

  explicit CPDF_InlineImageReader(IPDF_ContentSink* sink) : sink_(sink) {}
  CPDF_InlineImageReader(const CPDF_InlineImageReader&) = delete;
  CPDF_InlineImageReader& operator=(const CPDF_InlineImageReader&) = delete;

  // Starts collecting a dictionary text.
  void Begin();
  Result FeedByte(uint8_t b);
  // Parses the dictionary text (or reuses the previous image's dictionary when the text is
  // the same) and chooses how the data are read.
  void StartData();
  // At the end of a stream: true when the image can be completed with the data read so far
  // (filtered data only); everything else open is dropped.
  bool FinishAtEnd();
  // The complete image as a memory stream with its dictionary; null when memory ran out.
  CPDF_Owned<CPDF_StreamObj> TakeImage();

 private:
  enum class Phase : uint8_t { kIdle, kDictText, kFiltered, kHex, kCounted, kSkipToEI };

  // The data length of the unfiltered image the dictionary describes.
  uint64_t UnfilteredLength() const;
  // Whether a white-space "EI" white-space met after `size` data bytes ends a Flate image.
  bool FlateEndAccepted(size_t size);
  void ParseDictText();

  IPDF_ContentSink* sink_;
  Phase phase_ = Phase::kIdle;
  CQZ_GrowBuf text_;
  CQZ_ByteStr lastText_;
  CPDF_Owned<CPDF_DictObj> lastDict_;
  CPDF_Owned<CPDF_DictObj> dict_;
  CQZ_GrowBuf data_;
  uint64_t remaining_ = 0;
  uint64_t expected_ = 0;
  bool flateFirst_ = false;
  int32_t flateChecks_ = 0;  // decode checks made for the current image
  bool lastWasE_ = false;
  bool skipOne_ = false;
};
