/*
 * Turns the bytes of a string, name or stream object into wide text. DecodedText finds the bytes
 * for the kind of object it is given and hands them to DecodeTextString, which looks at the first
 * two bytes and either goes to DecodeUtf16 or maps each byte through a table. An object of another
 * kind, or data that cannot be read, gives an empty string rather than an error.
 */
#include "pdf/objects/text_string.h"

#include <array>
#include <cstdint>

#include "base/grow_buf.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/pdf_object.h"
#include "pdf/objects/scalar_objects.h"
#include "pdf/objects/stream_data_decoder.h"
#include "pdf/objects/stream_object.h"

namespace {

constexpr char16_t kLanguageEscape = 0x001B;

// PDFDocEncoding as published: Latin-1 with typographic characters in 0x18-0x1F and
// 0x80-0xA0; 0x7F, 0x9F and 0xAD are undefined.
constexpr std::array<char16_t, 256> MakeDocEncoding() {
  std::array<char16_t, 256> table{};
  for (int i = 0; i < 256; ++i) table[i] = static_cast<char16_t>(i);
  constexpr char16_t kLow[8] = {0x02D8, 0x02C7, 0x02C6, 0x02D9, 0x02DD, 0x02DB, 0x02DA, 0x02DC};
  for (int i = 0; i < 8; ++i) table[0x18 + i] = kLow[i];
  // The 33 entries run from 0x80 to 0xA0. Index 31 is the undefined code 0x9F, already 0 here, and
  // index 32 puts the euro sign at 0xA0.
  constexpr char16_t kHigh[33] = {
      0x2022, 0x2020, 0x2021, 0x2026, 0x2014, 0x2013, 0x0192, 0x2044, 0x2039, 0x203A, 0x2212,
      0x2030, 0x201E, 0x201C, 0x201D, 0x2018, 0x2019, 0x201A, 0x2122, 0xFB01, 0xFB02, 0x0141,
      0x0152, 0x0160, 0x0178, 0x017D, 0x0131, 0x0142, 0x0153, 0x0161, 0x017E, 0x0000, 0x20AC};
  for (int i = 0; i < 33; ++i) table[0x80 + i] = kHigh[i];
  table[0x7F] = 0;
  table[0xAD] = 0;
  return table;
}

constexpr std::array<char16_t, 256> kDocEncoding = MakeDocEncoding();

// Expects the two mark bytes to be present and skips them. Fewer than 4 bytes hold no complete
// unit, so the result is empty; an odd last byte is dropped, as 7 bytes give (7 - 2) / 2 = 2
// units.
CQZ_WideStr DecodeUtf16(CQZ_ByteView bytes) {
  if (bytes.GetLength() < 4) return CQZ_WideStr();
  // The third byte can overrule the mark: FF FE 00 41 is read big-endian and gives U+0041.
  const bool bigEndian = bytes[0] == 0xFE || bytes[2] == 0;
  const int units = (bytes.GetLength() - 2) / 2;
  CQZ_WideStr text;
  char16_t* out = text.GetBuffer(units);
  if (!out) return CQZ_WideStr();
  int length = 0;
  bool inEscape = false;
  for (int i = 0; i < units; ++i) {
    const uint8_t first = bytes[2 + 2 * i];
    const uint8_t second = bytes[3 + 2 * i];
    const char16_t unit = bigEndian ? static_cast<char16_t>(first << 8 | second)
                                    : static_cast<char16_t>(second << 8 | first);
    if (unit == kLanguageEscape) {
      // The escape unit itself is never stored, and an escape that is not closed drops the rest of
      // the text. The units 001B 0065 006E 001B 0041 leave only U+0041.
      inEscape = !inEscape;
    } else if (!inEscape) {
      out[length++] = unit;
    }
  }
  // `length` counts the units kept, which is less than the `units` asked for when escapes were
  // dropped.
  text.ReleaseBuffer(length);
  return text;
}

}  // namespace

CQZ_WideStr DecodeTextString(CQZ_ByteView bytes) {
  if (bytes.GetLength() > 1 && ((bytes[0] == 0xFE && bytes[1] == 0xFF) ||
                                (bytes[0] == 0xFF && bytes[1] == 0xFE))) {
    return DecodeUtf16(bytes);
  }
  CQZ_WideStr text;
  if (bytes.IsEmpty()) return text;
  char16_t* out = text.GetBuffer(bytes.GetLength());
  if (!out) return text;
  for (int i = 0; i < bytes.GetLength(); ++i) out[i] = kDocEncoding[bytes[i]];
  text.ReleaseBuffer(bytes.GetLength());
  return text;
}

CQZ_WideStr DecodedText(const CPDF_Obj* obj, const IPDF_StreamDataDecoder* decoder) {
  if (const CPDF_StringObj* string = AsString(obj)) return DecodeTextString(string->Bytes());
  if (const CPDF_NameObj* name = AsName(obj)) return DecodeTextString(name->Bytes());
  const CPDF_StreamObj* stream = AsStream(obj);
  if (!stream) return CQZ_WideStr();
  if (decoder) {
    CQZ_GrowBuf data;
    if (!decoder->ReadStreamData(*stream, false, data)) return CQZ_WideStr();
    return DecodeTextString(data.AsView());
  }
  // Without the reader's decoder only unfiltered bytes in memory can be read.
  if (!stream->InMemory() || HasKey(stream->Dict(), "Filter")) return CQZ_WideStr();
  // The view takes an int length, so a larger size has to be turned away before the cast below.
  if (stream->RawSize() > static_cast<uint64_t>(INT32_MAX)) return CQZ_WideStr();
  return DecodeTextString(
      CQZ_ByteView(stream->MemoryData(), static_cast<int>(stream->RawSize())));
}
