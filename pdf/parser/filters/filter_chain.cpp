/*
 * Builds the chain of decoders that a stream dictionary asks for. CreateFilterChain walks the
 * names and passes each with its parameters to CreateStreamFilter, which picks a decoder and may
 * hang a predictor behind it. The resulting pieces are appended in name order, so the first name
 * becomes the head that takes the stored data.
 */
#include "pdf/parser/filters/filter_chain.h"

#include <cstring>

#include "pdf/modules/predictor.h"
#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/parser/filters/ascii85_filter.h"
#include "pdf/parser/filters/asciihex_filter.h"
#include "pdf/parser/filters/filter_limits.h"
#include "pdf/parser/filters/flate_filter.h"
#include "pdf/parser/filters/lzw_filter.h"
#include "pdf/parser/filters/predictor_filter.h"
#include "pdf/parser/filters/runlength_filter.h"

namespace {

// The first four bytes of the name equal `prefix` (a shorter name compares as if zero bytes
// followed it).
bool HasPrefix4(CQZ_ByteView name, const char (&prefix)[5]) {
  // The zeroed array lets names shorter than four bytes be compared without reading past their
  // end; "Fl" becomes F, l, 0, 0 and so does not match "Flat".
  char head[4] = {};
  std::memcpy(head, name.Data(), static_cast<size_t>(name.GetLength() < 4 ? name.GetLength() : 4));
  return std::memcmp(head, prefix, 4) == 0;
}

// A predictor filter after Flate or LZW data when `Predictor` selects PNG or TIFF rows.
std::unique_ptr<CQZ_DataFilter> WithPredictor(std::unique_ptr<CQZ_DataFilter> filter,
                                              const CPDF_DictObj* params) {
  const CodecPredictorMode mode = PredictorModeOf(IntAtOr(params, "Predictor", 0));
  if (!filter || mode == CodecPredictorMode::kNone) return filter;
  CCodec_RowLayout layout;
  const bool valid =
      CCodec_RowLayout::Make(IntAtOr(params, "Colors", 1), IntAtOr(params, "BitsPerComponent", 8),
                             IntAtOr(params, "Columns", 1), &layout);
  // A bad layout is not refused here but passed on, so that the filter reports an error when data
  // arrive instead of letting undone rows pass as decoded.
  std::unique_ptr<CQZ_DataFilter> predictor(new CPDF_PredictorFilter(mode, layout, valid));
  if (!predictor) return nullptr;
  filter->Append(std::move(predictor));
  return filter;
}

}  // namespace

std::unique_ptr<CQZ_DataFilter> CreateStreamFilter(CQZ_ByteView name, const CPDF_DictObj* params) {
  if (HasPrefix4(name, "Flat") || name == "Fl")
    return WithPredictor(std::unique_ptr<CQZ_DataFilter>(new CPDF_FlateFilter), params);
  if (HasPrefix4(name, "LZWD") || name == "LZW") {
    // A missing EarlyChange counts as 1; only an explicit 0 turns it off.
    const bool earlyChange = IntAtOr(params, "EarlyChange", 1) != 0;
    return WithPredictor(std::unique_ptr<CQZ_DataFilter>(new CPDF_LzwFilter(earlyChange)), params);
  }
  if (HasPrefix4(name, "RunL")) return std::unique_ptr<CQZ_DataFilter>(new CPDF_RunLenFilter);
  // Must come before the ASCI prefix test, which this name also matches and which would make it
  // ASCII85.
  if (name == "ASCIIHexDecode" || name == "AHx")
    return std::unique_ptr<CQZ_DataFilter>(new CPDF_AsciiHexFilter);
  if (HasPrefix4(name, "ASCI") || name == "A85")
    return std::unique_ptr<CQZ_DataFilter>(new CPDF_Ascii85Filter);
  return nullptr;
}

std::unique_ptr<CQZ_DataFilter> CreateFilterChain(const CPDF_DictObj* dict) {
  const CPDF_Obj* filter = FindTarget(dict, "Filter");
  std::unique_ptr<CQZ_DataFilter> chain;
  // Append goes to the tail, so a decoder and its predictor stay together ahead of later filters:
  // ASCII85 followed by Flate with a PNG predictor gives three filters in the order ASCII85,
  // Flate, predictor.
  auto add = [&chain](CQZ_ByteView name, const CPDF_DictObj* params) {
    std::unique_ptr<CQZ_DataFilter> next = CreateStreamFilter(name, params);
    if (!next) return;
    if (chain)
      chain->Append(std::move(next));
    else
      chain = std::move(next);
  };
  if (KindOf(filter) == kPdfName) {
    add(TextView(filter), DictAt(dict, "DecodeParms"));
    return chain;
  }
  const CPDF_ArrayObj* names = AsArray(filter);
  // The limit counts names, not filters: 64 names pass, and can make up to 128 filters if each
  // brings a predictor, while 65 give no chain.
  if (!names || Count(names) > kMaxFilterChainLength) return nullptr;
  const CPDF_ArrayObj* params = ArrayAt(dict, "DecodeParms");
  // The index advances over names that select no filter, which keeps names and parameters aligned.
  // The temporary string behind the view lives until the call returns, so the view must not be
  // stored.
  for (int i = 0; i < Count(names); ++i) add(TextAt(names, i).AsView(), DictAt(params, i));
  return chain;
}
