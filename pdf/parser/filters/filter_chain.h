// Building the streaming filter chain of a stream from its `Filter` and `DecodeParms`.
#pragma once

#include <memory>

#include "base/byte_view.h"
#include "pdf/parser/filters/data_filter.h"

class CPDF_DictObj;

// The streaming filter for one `Filter` name, followed by a predictor filter for Flate and LZW
// data with a predictor; null for names that select no filter. The first four bytes of the name
// decide (Flat, LZWD, RunL, ASCI; "ASCIIHexDecode" exactly is hexadecimal, every other ASCI name
// ASCII85), and so do the abbreviations "Fl", "LZW", "A85" and "AHx". Image filters (DCT, CCITT
// fax and the rest) are not decoded here and select no filter.
std::unique_ptr<CQZ_DataFilter> CreateStreamFilter(CQZ_ByteView name, const CPDF_DictObj* params);

// The filters of the dictionary's `Filter`, in order: one name with a `DecodeParms`
// dictionary, or an array of names with `DecodeParms` taken element by element. Names that
// select no filter are left out. Null when no filter remains or the array is longer than
// kMaxFilterChainLength.
std::unique_ptr<CQZ_DataFilter> CreateFilterChain(const CPDF_DictObj* dict);
