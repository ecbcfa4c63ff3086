/*
 * Decodes a stream's bytes by running its filters in order, each on the output of the one before.
 * Predictor parameters are checked before the Flate and LZW decoder is called. The chain ends
 * early at a filter meant for the image decoders, whose name and parameters are handed out with
 * the bytes decoded so far. Nothing is copied when no decoder runs: the result then points at the
 * caller's input, which must outlive it.
 */
#include "pdf/parser/filters/stream_decode.h"

#include "pdf/modules/byte_decoders.h"
#include "pdf/modules/codec_limits.h"
#include "pdf/modules/flate_module.h"
#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/parser/filters/filter_limits.h"

namespace {

bool IsFlate(CQZ_ByteView name) { return name == "FlateDecode" || name == "Fl"; }
bool IsRunLength(CQZ_ByteView name) { return name == "RunLengthDecode" || name == "RL"; }

// Abbreviated image filters are handed out under their full names.
CQZ_ByteStr ImageFilterName(CQZ_ByteView name) {
  if (name == "DCT") return CQZ_ByteStr("DCTDecode");
  if (name == "CCF") return CQZ_ByteStr("CCITTFaxDecode");
  return CQZ_ByteStr(name);
}

}  // namespace

int64_t DecompressData(bool lzw, const uint8_t* src, uint32_t size, const CPDF_DictObj* params,
                       uint32_t estimatedSize, CQZ_UniqueBlock<uint8_t>* out, uint32_t* outSize) {
  out->reset();
  *outSize = 0;
  CCodec_PredictorParams predictor;
  predictor.predictor = IntAtOr(params, "Predictor", 0);
  predictor.colors = IntAtOr(params, "Colors", 1);
  predictor.bitsPerComponent = IntAtOr(params, "BitsPerComponent", 8);
  predictor.columns = IntAtOr(params, "Columns", 1);
  const bool earlyChange = IntAtOr(params, "EarlyChange", 1) != 0;
  if (predictor.colors < 0 || predictor.bitsPerComponent < 0 || predictor.columns < 0) return -1;
  // Multiplied in 64 bits and compared before the bit depth comes in, so the second product cannot
  // overflow: 3 colours by 1000 columns give 3000, and at 8 bits 24000 bits a row.
  const int64_t bits = static_cast<int64_t>(predictor.colors) * predictor.columns;
  if (bits >= kPredictorMaxRowBits || bits * predictor.bitsPerComponent >= kPredictorMaxRowBits)
    return -1;
  const CCodec_FlateModule flate;
  return flate.Decompress(lzw, src, size, earlyChange, predictor, estimatedSize, out, outSize);
}

bool DecodeStreamData(const uint8_t* src, uint32_t size, const CPDF_DictObj* dict,
                      uint32_t estimatedSize, bool imageMode, CPDF_DecodedData* result) {
  const CPDF_Obj* filter = FindTarget(dict, "Filter");
  const CPDF_ArrayObj* filterArray = AsArray(filter);
  if (KindOf(filter) != kPdfName && !filterArray) return false;
  const int count = filterArray ? Count(filterArray) : 1;
  if (count > kMaxFilterChainLength) return false;
  const CPDF_ArrayObj* paramsArray = filterArray ? ArrayAt(dict, "DecodeParms") : nullptr;

  CQZ_UniqueBlock<uint8_t> owned;
  const uint8_t* data = src;
  uint32_t dataSize = size;
  for (int i = 0; i < count; ++i) {
    const CQZ_ByteStr name = filterArray ? TextAt(filterArray, i) : ToText(filter);
    const CPDF_DictObj* params = filterArray ? DictAt(paramsArray, i) : DictAt(dict, "DecodeParms");
    const CQZ_ByteView view = name.AsView();
    const bool last = i == count - 1;
    CQZ_UniqueBlock<uint8_t> next;
    uint32_t nextSize = 0;
    int64_t answer = 0;
    if (IsFlate(view) || view == "LZWDecode" || view == "LZW") {
      const bool lzw = !IsFlate(view);
      // LZW is decoded here even when it comes last, since only Flate and run-length data are
      // passed on undecoded because of image mode.
      if (!lzw && imageMode && last) {
        result->imageFilter = CQZ_ByteStr("FlateDecode");
        result->imageParams = params;
        break;
      }
      // The estimate describes the final output, so an earlier filter in the chain gets 0.
      answer =
          DecompressData(lzw, data, dataSize, params, last ? estimatedSize : 0, &next, &nextSize);
    } else if (view == "ASCII85Decode" || view == "A85") {
      answer = Ascii85DecodeData(data, dataSize, &next, &nextSize);
    } else if (view == "ASCIIHexDecode" || view == "AHx") {
      answer = AsciiHexDecodeData(data, dataSize, &next, &nextSize);
    } else if (IsRunLength(view)) {
      if (imageMode && last) {
        result->imageFilter = CQZ_ByteStr("RunLengthDecode");
        result->imageParams = params;
        break;
      }
      answer = RunLengthDecodeData(data, dataSize, &next, &nextSize);
    } else if (view == "Crypt") {
      // Passed over without touching the data, so the next filter reads the same bytes.
      continue;
    } else {
      // With ASCII85Decode then DCT, the ASCII layer is already decoded here and the result is
      // named DCTDecode; filters after such a name are not run.
      result->imageFilter = ImageFilterName(view);
      result->imageParams = params;
      break;
    }
    if (answer == kCodecOutputTooLarge) result->tooLarge = true;
    if (answer < 0) return false;
    // The previous buffer (never the caller's input) is freed once the next exists.
    owned = std::move(next);
    data = owned.get();
    dataSize = nextSize;
  }
  // `owned` is still null when no decoder ran, as with a lone DCT, and `data` is then the input.
  result->owned = std::move(owned);
  result->data = data;
  result->size = dataSize;
  return true;
}
