#include "pdf/syntax/syntax_escape.h"

#include "base/hex_digit.h"
#include "pdf/parser/lexer/char_class.h"

namespace {

bool NameByteNeedsEscape(uint8_t b) {
  return b < 0x21 || b >= 0x7F || b == '#' || PDF_IsDelimiter(b);
}

template <typename Append>
CQZ_ByteStr Encoded(Append append) {
  CQZ_GrowBuf out;
  return append(out) ? out.ToByteStr() : CQZ_ByteStr();
}

}  // namespace

bool PDF_AppendHexString(CQZ_ByteView bytes, CQZ_GrowBuf& out) {
  const int length = bytes.GetLength();
  if (!out.Reserve(static_cast<size_t>(length) * 2 + 2)) return false;
  out.AppendByte('<');
  for (int i = 0; i < length; ++i) {
    const uint8_t b = bytes.UData()[i];
    const char digits[2] = {kQZ_UpperHexDigits[b >> 4], kQZ_UpperHexDigits[b & 15]};
    out.AppendBytes(digits, 2);
  }
  return out.AppendByte('>');
}

bool PDF_AppendLiteralString(CQZ_ByteView bytes, CQZ_GrowBuf& out) {
  const int length = bytes.GetLength();
  if (!out.Reserve(static_cast<size_t>(length) + 2)) return false;
  bool ok = out.AppendByte('(');
  for (int i = 0; ok && i < length; ++i) {
    const uint8_t b = bytes.UData()[i];
    switch (b) {
      case '(':
      case ')':
      case '\\':
        ok = out.AppendByte('\\') && out.AppendByte(b);
        break;
      case '\n':
        ok = out.Append("\\n");
        break;
      case '\r':
        ok = out.Append("\\r");
        break;
      default:
        ok = out.AppendByte(b);
        break;
    }
  }
  return ok && out.AppendByte(')');
}

bool PDF_AppendNameBytes(CQZ_ByteView bytes, CQZ_GrowBuf& out) {
  const int length = bytes.GetLength();
  if (!out.Reserve(static_cast<size_t>(length))) return false;
  bool ok = true;
  for (int i = 0; ok && i < length; ++i) {
    const uint8_t b = bytes.UData()[i];
    if (NameByteNeedsEscape(b)) {
      const char escaped[3] = {'#', kQZ_UpperHexDigits[b >> 4], kQZ_UpperHexDigits[b & 15]};
      ok = out.AppendBytes(escaped, 3);
    } else {
      ok = out.AppendByte(b);
    }
  }
  return ok;
}

bool PDF_AppendName(CQZ_ByteView bytes, CQZ_GrowBuf& out) {
  return out.AppendByte('/') && PDF_AppendNameBytes(bytes, out);
}

CQZ_ByteStr EncodeName(CQZ_ByteView name) {
  return Encoded([&](CQZ_GrowBuf& out) { return PDF_AppendNameBytes(name, out); });
}

CQZ_ByteStr EncodeString(CQZ_ByteView bytes, bool hex) {
  return Encoded([&](CQZ_GrowBuf& out) {
    return hex ? PDF_AppendHexString(bytes, out) : PDF_AppendLiteralString(bytes, out);
  });
}
