/*
 * Recognises the encoding of XML bytes and converts between that encoding and UTF-8. Detection
 * only reads the data and answers a value, which a caller then hands to the conversions; no state
 * is kept between calls. Both directions reduce an encoding to a unit size and a byte order, so
 * that one reader and one writer of units serve UTF-16 and UTF-32 alike. Long texts pass through a
 * bounded piece that is appended to the output and then refilled, and a failed append ends the
 * conversion with false.
 */
#include "base/xml/xml_encoding.h"

#include <string>

#include "base/utf8.h"
#include "base/wide_string.h"
#include "base/xml/xml_limits.h"

namespace {

struct ByteOrderMark {
  const char* bytes;
  // Given explicitly because the UTF-32 marks hold zero bytes, at which a C string would seem to
  // end.
  size_t length;
  CXML_Encoding encoding;
};
// UTF-32LE before UTF-16LE: its mark begins with the other's.
constexpr ByteOrderMark kMarks[] = {
    {"\x00\x00\xFE\xFF", 4, CXML_Encoding::kUtf32BE},
    {"\xFF\xFE\x00\x00", 4, CXML_Encoding::kUtf32LE},
    {"\xEF\xBB\xBF", 3, CXML_Encoding::kUtf8},
    {"\xFE\xFF", 2, CXML_Encoding::kUtf16BE},
    {"\xFF\xFE", 2, CXML_Encoding::kUtf16LE},
};

bool IsAsciiBlank(uint8_t byte) {
  return byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n';
}

size_t UnitSize(CXML_Encoding encoding) {
  switch (encoding) {
    case CXML_Encoding::kUtf16BE:
    case CXML_Encoding::kUtf16LE:
      return 2;
    case CXML_Encoding::kUtf32BE:
    case CXML_Encoding::kUtf32LE:
      return 4;
    case CXML_Encoding::kUtf8:
      break;
  }
  // Size 1 also tells the conversions that the bytes can be appended unchanged.
  return 1;
}

bool IsBigEndian(CXML_Encoding encoding) {
  return encoding == CXML_Encoding::kUtf16BE || encoding == CXML_Encoding::kUtf32BE;
}

char32_t ReadUnit(const uint8_t* at, size_t size, bool bigEndian) {
  char32_t unit = 0;
  for (size_t i = 0; i < size; ++i) {
    // Bytes are taken most significant first: the little-endian pair 3C 00 is read as at[1], then
    // at[0], giving 0x003C.
    const size_t byte = bigEndian ? i : size - 1 - i;
    unit = (unit << 8) | at[byte];
  }
  return unit;
}

// The reverse of ReadUnit; `size` must not exceed 4, the room in `bytes`. 0xFEFF in two
// little-endian bytes shifts by 0, then 8, and gives FF FE.
bool AppendUnit(char32_t unit, size_t size, bool bigEndian, CQZ_GrowBuf& out) {
  uint8_t bytes[4];
  for (size_t i = 0; i < size; ++i) {
    const size_t shift = 8 * (bigEndian ? size - 1 - i : i);
    bytes[i] = static_cast<uint8_t>(unit >> shift);
  }
  return out.AppendBytes(bytes, size);
}

bool Utf16ToUtf8(const uint8_t* data, size_t size, bool bigEndian, CQZ_GrowBuf& out) {
  std::u16string piece;
  const auto flush = [&] {
    const bool ok = out.Append(CQZ_WideStr(piece.data(), static_cast<int>(piece.size())).ToUTF8());
    piece.clear();
    return ok;
  };
  for (size_t at = 0; at + 2 <= size; at += 2) {
    const auto unit = static_cast<char16_t>(ReadUnit(data + at, 2, bigEndian));
    // Pieces end between units that are not a surrogate pair, so that each piece converts on
    // its own as the whole would.
    if (piece.size() >= kXmlTranscodePieceUnits && !QZ_IsHighSurrogate(piece.back()) && !flush()) {
      return false;
    }
    piece += unit;
  }
  // The loop flushes only when a further unit arrives, so the last piece is still waiting here.
  return flush();
}

bool Utf32ToUtf8(const uint8_t* data, size_t size, bool bigEndian, CQZ_GrowBuf& out) {
  std::string piece;
  for (size_t at = 0; at + 4 <= size; at += 4) {
    char32_t code = ReadUnit(data + at, 4, bigEndian);
    // Surrogates are not characters in UTF-32, even as a pair, so each one is replaced separately.
    if (code > kQZ_MaxCodePoint || QZ_IsHighSurrogate(code) || QZ_IsLowSurrogate(code)) {
      code = kQZ_ReplacementChar;
    }
    QZ_AppendUtf8(piece, code);
    // Counts UTF-8 bytes here, not units. Each code is appended whole, so a piece may end after
    // any of them.
    if (piece.size() >= kXmlTranscodePieceUnits) {
      if (!out.Append(CQZ_ByteView(piece))) return false;
      piece.clear();
    }
  }
  return out.Append(CQZ_ByteView(piece));
}

}  // namespace

CXML_EncodingInfo DetectXmlEncoding(const uint8_t* data, size_t size) {
  size_t start = 0;
  while (start < size && IsAsciiBlank(data[start])) ++start;
  for (const ByteOrderMark& mark : kMarks) {
    if (size - start >= mark.length &&
        CQZ_ByteView(data + start, static_cast<int>(mark.length)) ==
            CQZ_ByteView(mark.bytes, static_cast<int>(mark.length))) {
      return {mark.encoding, true};
    }
  }
  // Counted from offset 0, not from `start`, because the remainders below depend on the position
  // within the whole data.
  size_t lt = 0;
  while (lt < size && data[lt] != '<') ++lt;
  if (lt == size) return {};
  const auto zero = [&](size_t at) { return at < size && data[at] == 0; };
  // The `lt` checks come first, since subtracting from a smaller unsigned offset would wrap
  // around.
  const bool zerosBefore3 = lt >= 3 && zero(lt - 3) && zero(lt - 2) && zero(lt - 1);
  const bool zerosAfter3 = zero(lt + 1) && zero(lt + 2) && zero(lt + 3);
  const bool zeroBefore = lt >= 1 && zero(lt - 1);
  const bool zeroAfter = zero(lt + 1);
  // Units start at offset 0, so the position of '<' tells a zero byte of its own unit from
  // one of the unit before ("\n\0<\0" is UTF-16LE).
  if (zerosBefore3 && lt % 4 == 3) return {CXML_Encoding::kUtf32BE};
  // The UTF-32 tests precede the UTF-16 ones, as three zero bytes also satisfy the test for one:
  // "<\0\0\0" would otherwise pass for UTF-16LE.
  if (zerosAfter3 && lt % 4 == 0) return {CXML_Encoding::kUtf32LE};
  if (zeroBefore && lt % 2 == 1) return {CXML_Encoding::kUtf16BE};
  if (zeroAfter && lt % 2 == 0) return {CXML_Encoding::kUtf16LE};
  // No position fitted its zero bytes, so the zeros alone decide, again with the longer runs
  // first.
  if (zerosBefore3) return {CXML_Encoding::kUtf32BE};
  if (zerosAfter3) return {CXML_Encoding::kUtf32LE};
  if (zeroBefore) return {CXML_Encoding::kUtf16BE};
  if (zeroAfter) return {CXML_Encoding::kUtf16LE};
  return {};
}

// A byte order mark in `data` is not removed but converted like any other character.
bool XmlToUtf8(const uint8_t* data, size_t size, CXML_Encoding encoding, CQZ_GrowBuf& out) {
  const bool bigEndian = IsBigEndian(encoding);
  switch (UnitSize(encoding)) {
    case 2:
      return Utf16ToUtf8(data, size, bigEndian, out);
    case 4:
      return Utf32ToUtf8(data, size, bigEndian, out);
    default:
      return out.AppendBytes(data, size);
  }
}

bool XmlFromUtf8(CQZ_ByteView utf8, CXML_EncodingInfo target, CQZ_GrowBuf& out) {
  const size_t unitSize = UnitSize(target.encoding);
  if (unitSize == 1) return out.Append(utf8);
  const bool bigEndian = IsBigEndian(target.encoding);
  if (target.byteOrderMark && !AppendUnit(0xFEFF, unitSize, bigEndian, out)) return false;
  int start = 0;
  while (start < utf8.GetLength()) {
    // Pieces end before an ASCII byte, which no UTF-8 sequence continues over.
    int end = start + static_cast<int>(kXmlTranscodePieceUnits);
    while (end < utf8.GetLength() && utf8.UData()[end] >= 0x80) ++end;
    // The step may overshoot: with 70000 bytes the second piece runs from 65536 to 131072 and is
    // cut back to 70000.
    if (end > utf8.GetLength()) end = utf8.GetLength();
    const CQZ_WideStr units = CQZ_WideStr::FromUTF8(utf8.Mid(start, end - start));
    start = end;
    for (int i = 0; i < units.GetLength(); ++i) {
      char32_t code = units[i];
      if (QZ_IsHighSurrogate(code) && i + 1 < units.GetLength() &&
          QZ_IsLowSurrogate(units[i + 1])) {
        // Steps over the low surrogate too, so that the pair is written once, as one code.
        code = QZ_CombineSurrogates(code, units[++i]);
      } else if (QZ_IsHighSurrogate(code) || QZ_IsLowSurrogate(code)) {
        code = kQZ_ReplacementChar;
      }
      bool written = true;
      if (unitSize == 2 && code > 0xFFFF) {
        // For U+1F600 the remainder 0xF600 splits into 0x3D and 0x200, giving the units D83D DE00.
        // UTF-32 takes the other branch and stores the code in one unit.
        written = AppendUnit(0xD800 + ((code - 0x10000) >> 10), 2, bigEndian, out) &&
                  AppendUnit(0xDC00 + ((code - 0x10000) & 0x3FF), 2, bigEndian, out);
      } else {
        written = AppendUnit(code, unitSize, bigEndian, out);
      }
      if (!written) return false;
    }
  }
  return true;
}
