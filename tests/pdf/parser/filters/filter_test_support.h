// Encoders and stream builders for the filter tests.
#pragma once

#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "pdf/modules/flate_module.h"
#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/scalar_objects.h"
#include "pdf/objects/stream_object.h"
#include "tests/pdf/modules/test_bytes.h"

// Encoders that turn plain bytes into the stored form of a PDF filter, and builders that wrap such
// bytes in a stream object with a matching dictionary. A test encodes its data, describes the
// filters with `FilterDict` or `FilterArrayDict`, and passes both to `MemoryStream`. Encoders nest
// in the reverse of the dictionary's order, because the first filter listed is the first one
// undone when reading. The functions share no state and return their results by value.
inline Bytes FlateEncode(const Bytes& data, CCodec_PredictorParams params = {}) {
  const CCodec_FlateModule flate;
  CQZ_UniqueBlock<uint8_t> out;
  uint32_t size = 0;
  flate.CompressWithPredictor(data.data(), static_cast<uint32_t>(data.size()), params, &out, &size);
  return Bytes(out.get(), out.get() + size);
}

inline Bytes HexEncode(const Bytes& data) {
  static const char kDigits[] = "0123456789ABCDEF";
  Bytes out;
  for (size_t i = 0; i < data.size(); ++i) {
    out.push_back(kDigits[data[i] >> 4]);
    out.push_back(kDigits[data[i] & 15]);
    // Breaks the line after every 32 bytes, or 64 digits, so longer inputs also make the decoder
    // skip white space.
    if (i % 32 == 31) out.push_back('\n');
  }
  out.push_back('>');
  return out;
}

inline Bytes Ascii85Encode(const Bytes& data) {
  Bytes out;
  for (size_t i = 0; i < data.size(); i += 4) {
    const size_t n = std::min<size_t>(4, data.size() - i);
    uint32_t value = 0;
    // Packs the bytes big-endian and pads a short last group with zeros.
    for (size_t k = 0; k < 4; ++k) value = value << 8 | (k < n ? data[i + k] : 0);
    // Only a full group of zeros may become `z`; a short one needs its length kept. The `continue`
    // also skips the line break below.
    if (n == 4 && value == 0) {
      out.push_back('z');
      continue;
    }
    char group[5];
    for (int k = 4; k >= 0; --k) {
      group[k] = static_cast<char>('!' + value % 85);
      value /= 85;
    }
    // A group of n bytes gives n + 1 characters: the single byte 1 is padded to 16777216 and
    // written as `!<`.
    out.insert(out.end(), group, group + n + 1);
    if (i % 64 == 60) out.push_back('\n');
  }
  out.push_back('~');
  out.push_back('>');
  return out;
}

inline Bytes RunLengthEncode(const Bytes& data) {
  Bytes out;
  size_t i = 0;
  while (i < data.size()) {
    size_t run = 1;
    while (i + run < data.size() && run < 128 && data[i + run] == data[i]) ++run;
    if (run >= 2) {
      // Runs of 2 to 128 map to 255 down to 129, leaving 128 free for the end mark. The bytes 7 7
      // 7 1 2 become 254 7, 1 1 2, 128.
      out.push_back(static_cast<uint8_t>(257 - run));
      out.push_back(data[i]);
      i += run;
      continue;
    }
    size_t literal = 1;
    // A literal stops before a byte that equals its successor, so that pair starts the next run.
    while (i + literal < data.size() && literal < 128 &&
           !(i + literal + 1 < data.size() && data[i + literal] == data[i + literal + 1]))
      ++literal;
    out.push_back(static_cast<uint8_t>(literal - 1));
    out.insert(out.end(), data.begin() + i, data.begin() + i + literal);
    i += literal;
  }
  out.push_back(128);
  return out;
}

// Decode parameters as (key, integer) pairs.
using ParmList = std::vector<std::pair<const char*, int>>;

inline CPDF_Owned<CPDF_DictObj> ParmsDict(const ParmList& parms) {
  CPDF_Owned<CPDF_DictObj> dict = CPDF_DictObj::New();
  for (const auto& [key, value] : parms) dict->PutInt(key, value);
  return dict;
}

// A stream dictionary with one filter name and its parameters (none when `parms` is empty).
inline CPDF_Owned<CPDF_DictObj> FilterDict(const char* name, const ParmList& parms = {}) {
  CPDF_Owned<CPDF_DictObj> dict = CPDF_DictObj::New();
  dict->PutName("Filter", name);
  if (!parms.empty()) dict->Put("DecodeParms", ParmsDict(parms));
  return dict;
}

// A stream dictionary with a `Filter` array; each element's parameters, or null when empty.
inline CPDF_Owned<CPDF_DictObj> FilterArrayDict(
    std::initializer_list<std::pair<const char*, ParmList>> filters) {
  CPDF_Owned<CPDF_DictObj> dict = CPDF_DictObj::New();
  CPDF_Owned<CPDF_ArrayObj> names = CPDF_ArrayObj::New();
  CPDF_Owned<CPDF_ArrayObj> parms = CPDF_ArrayObj::New();
  for (const auto& [name, list] : filters) {
    names->PushName(name);
    // The null keeps both arrays the same length, so parameters stay at their filter's index.
    if (list.empty())
      parms->Push(CPDF_NullObj::New());
    else
      parms->Push(ParmsDict(list));
  }
  dict->Put("Filter", std::move(names));
  dict->Put("DecodeParms", std::move(parms));
  return dict;
}

// A memory stream holding a copy of `data`.
inline CPDF_Owned<CPDF_StreamObj> MemoryStream(const Bytes& data, CPDF_Owned<CPDF_DictObj> dict) {
  CQZ_UniqueBlock<uint8_t> block;
  // Empty data leave the block null with size 0.
  if (!data.empty()) {
    block.reset(QZ_AllocN<uint8_t>(data.size()));
    std::memcpy(block.get(), data.data(), data.size());
  }
  return CPDF_StreamObj::NewInMemory(std::move(block), data.size(), dict.release());
}
