// Byte classes of PDF syntax: one table shared by the lexer, the rebuild scan and the name
// encoder.
#pragma once

#include <array>
#include <cstdint>

enum class PDF_CharClass : uint8_t {
  kWhite,      // 'W'
  kDelimiter,  // 'D'
  kNumeric,    // 'N'
  kRegular,    // 'R'
};

namespace pdf_char_class_detail {

constexpr std::array<PDF_CharClass, 256> MakeTable() {
  std::array<PDF_CharClass, 256> table{};
  for (auto& c : table) c = PDF_CharClass::kRegular;
  // 0x80 and 0xFF separate tokens like a space.
  for (int b : {0x00, 0x09, 0x0A, 0x0C, 0x0D, 0x20, 0x80, 0xFF})
    table[b] = PDF_CharClass::kWhite;
  for (char b : {'%', '(', ')', '/', '<', '>', '[', ']', '{', '}'})
    table[static_cast<uint8_t>(b)] = PDF_CharClass::kDelimiter;
  for (char b : {'+', '-', '.'}) table[static_cast<uint8_t>(b)] = PDF_CharClass::kNumeric;
  for (int b = '0'; b <= '9'; ++b) table[b] = PDF_CharClass::kNumeric;
  return table;
}

inline constexpr std::array<PDF_CharClass, 256> kTable = MakeTable();

}  // namespace pdf_char_class_detail

constexpr PDF_CharClass PDF_GetCharClass(uint8_t b) { return pdf_char_class_detail::kTable[b]; }
constexpr bool PDF_IsWhite(uint8_t b) { return PDF_GetCharClass(b) == PDF_CharClass::kWhite; }
constexpr bool PDF_IsDelimiter(uint8_t b) {
  return PDF_GetCharClass(b) == PDF_CharClass::kDelimiter;
}
constexpr bool PDF_IsNumeric(uint8_t b) { return PDF_GetCharClass(b) == PDF_CharClass::kNumeric; }
constexpr bool PDF_IsRegular(uint8_t b) { return PDF_GetCharClass(b) == PDF_CharClass::kRegular; }
// Regular or numeric: a byte that continues a word.
constexpr bool PDF_IsWordByte(uint8_t b) { return PDF_IsRegular(b) || PDF_IsNumeric(b); }
