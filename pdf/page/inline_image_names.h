// The short forms of inline-image dictionary keys and name values, as data, so that the reader
// expands them and the content generator abbreviates with the same two tables.
#pragma once

#include <array>

#include "base/byte_view.h"
#include "pdf/objects/pdf_object.h"

struct CPDF_NameAbbreviation {
  const char* shortForm;
  const char* fullForm;
};

inline constexpr std::array<CPDF_NameAbbreviation, 9> kInlineImageKeyAbbreviations = {{
    {"BPC", "BitsPerComponent"},
    {"CS", "ColorSpace"},
    {"D", "Decode"},
    {"DP", "DecodeParms"},
    {"F", "Filter"},
    {"H", "Height"},
    {"IM", "ImageMask"},
    {"I", "Interpolate"},
    {"W", "Width"},
}};

inline constexpr std::array<CPDF_NameAbbreviation, 11> kInlineImageValueAbbreviations = {{
    {"G", "DeviceGray"},
    {"RGB", "DeviceRGB"},
    {"CMYK", "DeviceCMYK"},
    {"I", "Indexed"},
    {"AHx", "ASCIIHexDecode"},
    {"A85", "ASCII85Decode"},
    {"LZW", "LZWDecode"},
    {"Fl", "FlateDecode"},
    {"RL", "RunLengthDecode"},
    {"CCF", "CCITTFaxDecode"},
    {"DCT", "DCTDecode"},
}};

// The full form of a short key or name value; the name itself when it has none.
template <size_t N>
CQZ_ByteView ExpandAbbreviation(const std::array<CPDF_NameAbbreviation, N>& table,
                                CQZ_ByteView name) {
  for (const CPDF_NameAbbreviation& entry : table)
    if (name == CQZ_ByteView(entry.shortForm)) return CQZ_ByteView(entry.fullForm);
  return name;
}

// The short form of a full key or name value; the name itself when it has none.
template <size_t N>
CQZ_ByteView Abbreviate(const std::array<CPDF_NameAbbreviation, N>& table, CQZ_ByteView name) {
  for (const CPDF_NameAbbreviation& entry : table)
    if (name == CQZ_ByteView(entry.fullForm)) return CQZ_ByteView(entry.shortForm);
  return name;
}

// Expands the keys and name values of an inline image's dictionary in place, through nested
// arrays and dictionaries.
void ExpandInlineImageNames(CPDF_Obj* obj);
