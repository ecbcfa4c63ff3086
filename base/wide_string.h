// Reference-counted, copy-on-write UTF-16 string. The null block is the one empty string.
#pragma once

#include <cstdint>
#include <functional>

#include "base/byte_string.h"
#include "base/string_base.h"
#include "base/wide_view.h"

class CQZ_CodePage;

class CQZ_WideStr : public CQZ_StringBase<CQZ_WideStr, char16_t, CQZ_WideView> {
 public:
  using CQZ_StringBase::CQZ_StringBase;
  using CQZ_StringBase::operator=;

  // UTF-8 bytes to UTF-16: 2- to 6-byte sequences, a decoded 0 becomes U+FFFD, code points
  // above 0xFFFF become surrogate pairs, above 0x10FFFF are dropped; stray continuation bytes
  // and 0xFE/0xFF are skipped; an ASCII byte cancels an open sequence.
  static CQZ_WideStr FromUTF8(CQZ_ByteView utf8);
  // UTF-16 to UTF-8; a surrogate pair becomes one 4-byte sequence and an unpaired surrogate
  // becomes U+FFFD.
  CQZ_ByteStr ToUTF8() const;
  // Through the process's default code page (the locale's charset); empty on failure.
  static CQZ_WideStr FromDefaultCodePage(CQZ_ByteView bytes);
  CQZ_ByteStr ToDefaultCodePage() const;

  // Index of unit c / of `sub` at or after `start`, or -1.
  int Find(char16_t c, int start = 0) const { return AsView().Find(c, start); }
  int Find(CQZ_WideView sub, int start = 0) const { return AsView().Find(sub, start); }

  // Removes trailing units that occur in `set`.
  void TrimRight(CQZ_WideView set);
};

CQZ_WideStr operator+(CQZ_WideView a, CQZ_WideView b);

template <>
struct std::hash<CQZ_WideStr> : CQZ_TextHash<CQZ_WideView> {};
