// Reference-counted, copy-on-write byte string. The null block is the one empty string.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <functional>

#include "base/byte_view.h"
#include "base/string_base.h"

class CQZ_ByteStr : public CQZ_StringBase<CQZ_ByteStr, char, CQZ_ByteView> {
 public:
  using CQZ_StringBase::CQZ_StringBase;
  using CQZ_StringBase::operator=;
  CQZ_ByteStr() = default;
  CQZ_ByteStr(const uint8_t* data, int length) : CQZ_StringBase(CQZ_ByteView(data, length)) {}

  const uint8_t* UData() const { return reinterpret_cast<const uint8_t*>(Data()); }
  uint8_t GetByte(int i) const { return static_cast<uint8_t>((*this)[i]); }
  // Up to four bytes from `index` read big-endian; bytes past the end count as zero at the
  // low end ("ab" at 0 gives 0x61620000). An index outside the string gives 0.
  uint32_t GetBE32(int index) const;

  bool EqualNoCase(CQZ_ByteView other) const { return AsView().EqualNoCase(other); }

  // Index of byte c at or after `start`, or -1; the search stops at the first zero byte.
  int Find(char c, int start = 0) const;
  // Index of `sub` at or after `start`, or -1.
  int Find(CQZ_ByteView sub, int start = 0) const { return AsView().Find(sub, start); }
  int ReverseFind(char c) const { return AsView().ReverseFind(c); }
  bool StartsWith(CQZ_ByteView prefix) const { return AsView().StartsWith(prefix); }
  bool EndsWith(CQZ_ByteView suffix) const { return AsView().EndsWith(suffix); }

  // Removes every byte c; returns how many were removed.
  int Remove(char c);
  // Replaces byte `index`, which must be within 0..length-1.
  void SetAt(int index, char c);
  // Lower-cases ASCII letters in place.
  void MakeLower();

  // printf-style formatting with the "C" numeric locale. A width or precision above 131072
  // (or negative) gives the text "Bad width" / "Bad precision" instead.
  void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void FormatV(const char* format, va_list args) __attribute__((format(printf, 2, 0)));
  static CQZ_ByteStr Formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
};

CQZ_ByteStr operator+(CQZ_ByteView a, CQZ_ByteView b);
CQZ_ByteStr operator+(CQZ_ByteView a, char b);
CQZ_ByteStr operator+(char a, CQZ_ByteView b);

template <>
struct std::hash<CQZ_ByteStr> : CQZ_TextHash<CQZ_ByteView> {};
