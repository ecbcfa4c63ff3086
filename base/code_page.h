// Conversion between UTF-16 and a multibyte encoding of the system.
#pragma once

#include <cstdint>

#include "base/byte_string.h"
#include "base/wide_string.h"

class CQZ_CodePage {
 public:
  // The locale's charset (as the program's locale has set it when the conversion runs).
  static const CQZ_CodePage& GetDefault();
  // The objects for code pages 932, 936, 949 and 950; null for any other number.
  static const CQZ_CodePage* Get(uint32_t codePage);

  CQZ_CodePage(const CQZ_CodePage&) = delete;
  CQZ_CodePage& operator=(const CQZ_CodePage&) = delete;

  // 0 for the default object.
  uint32_t GetNumber() const { return number_; }

  // Units the encoding cannot hold become '?'; empty when nothing converts.
  CQZ_ByteStr FromWide(CQZ_WideView text) const;
  // Invalid byte sequences become U+FFFD; empty when nothing converts.
  CQZ_WideStr ToWide(CQZ_ByteView bytes) const;

 private:
  // `charsets` lists the charset names to try in order, null-terminated; null = the locale's.
  CQZ_CodePage(uint32_t number, const char* const* charsets)
      : number_(number), charsets_(charsets) {}

  uint32_t number_;
  const char* const* charsets_;
};
