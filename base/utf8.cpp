/*
 * Converts between code points, UTF-8 bytes and UTF-16 text, keeping no state between calls.
 * Decoding rests on one strict sequence decoder that refuses bad input instead of repairing it;
 * its caller turns a refused byte into one escape unit and goes on with the next byte. In the
 * other direction QZ_EncodeUtf8 produces the bytes, except that escape units bypass it and come
 * out as the single raw byte they stand for.
 */
#include "base/utf8.h"

namespace {

// Byte 0xE9 becomes unit 0xDCE9. The decoder refuses surrogates, so an escape cannot be mistaken
// for decoded text.
constexpr char16_t kEscapeBase = 0xDC00;

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Length of the valid UTF-8 sequence at the start of `bytes` and its code point; 0 when the
// bytes there are not a valid, shortest-form sequence of a scalar value.
size_t DecodeSequence(std::string_view bytes, char32_t& code) {
  // Reads the first byte unchecked, so `bytes` must not be empty.
  const auto lead = static_cast<unsigned char>(bytes[0]);
  size_t length = 0;
  char32_t minimum = 0;
  if (lead < 0x80) {
    code = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    code = lead & 0x1F;
    // The smallest code point that needs this length; C0 80 decodes to 0, falls below it and is
    // refused as overlong.
    minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    code = lead & 0x0F;
    minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    code = lead & 0x07;
    minimum = 0x10000;
  } else {
    return 0;
  }
  if (bytes.size() < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(bytes[i]);
    if (!IsContinuation(next)) return 0;
    // E2 82 AC goes 0x02, 0x82, 0x20AC.
    code = (code << 6) | (next & 0x3F);
  }
  const bool surrogate = QZ_IsHighSurrogate(code) || QZ_IsLowSurrogate(code);
  if (code < minimum || code > kQZ_MaxCodePoint || surrogate) return 0;
  return length;
}

}  // namespace

int QZ_EncodeUtf8(char32_t code, uint8_t (&out)[kQZ_MaxUtf8Length]) {
  if (code < 0x80) {
    out[0] = static_cast<uint8_t>(code);
    return 1;
  }
  if (code < 0x800) {
    out[0] = static_cast<uint8_t>(0xC0 | (code >> 6));
    out[1] = static_cast<uint8_t>(0x80 | (code & 0x3F));
    return 2;
  }
  if (code < 0x10000) {
    out[0] = static_cast<uint8_t>(0xE0 | (code >> 12));
    out[1] = static_cast<uint8_t>(0x80 | ((code >> 6) & 0x3F));
    out[2] = static_cast<uint8_t>(0x80 | (code & 0x3F));
    return 3;
  }
  out[0] = static_cast<uint8_t>(0xF0 | (code >> 18));
  out[1] = static_cast<uint8_t>(0x80 | ((code >> 12) & 0x3F));
  out[2] = static_cast<uint8_t>(0x80 | ((code >> 6) & 0x3F));
  out[3] = static_cast<uint8_t>(0x80 | (code & 0x3F));
  return 4;
}

void QZ_AppendUtf8(std::string& out, char32_t code) {
  uint8_t bytes[kQZ_MaxUtf8Length];
  out.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(QZ_EncodeUtf8(code, bytes)));
}

std::u16string QZ_NativeToWide(std::string_view bytes) {
  std::u16string text;
  // Enough for any input: a sequence of one to three bytes gives one unit, four bytes give two.
  text.reserve(bytes.size());
  while (!bytes.empty()) {
    char32_t code = 0;
    const size_t length = DecodeSequence(bytes, code);
    if (length == 0) {
      // Only bytes from 0x80 up get here, since ASCII always decodes. Just one byte is dropped, so
      // in E2 41 the 'A' survives.
      text += static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(bytes[0]));
      bytes.remove_prefix(1);
      continue;
    }
    if (code < 0x10000) {
      text += static_cast<char16_t>(code);
    } else {
      // U+1F600 leaves 0xF600, which splits into 0xD83D and 0xDE00.
      code -= 0x10000;
      text += static_cast<char16_t>(0xD800 + (code >> 10));
      text += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    }
    bytes.remove_prefix(length);
  }
  return text;
}

std::string QZ_WideToNative(std::u16string_view text, bool* exact) {
  if (exact) *exact = true;
  std::string bytes;
  bytes.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    // Pairs must be tested before escapes, because a low half can lie in the escape range: D83D
    // DC80 is U+1F480, not a raw byte 0x80.
    if (QZ_IsHighSurrogate(unit) && i + 1 < text.size() && QZ_IsLowSurrogate(text[i + 1])) {
      QZ_AppendUtf8(bytes, QZ_CombineSurrogates(unit, text[i + 1]));
      ++i;
    } else if (unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF) {
      bytes += static_cast<char>(unit - kEscapeBase);
    } else if (QZ_IsHighSurrogate(unit) || QZ_IsLowSurrogate(unit)) {
      if (exact) *exact = false;
      QZ_AppendUtf8(bytes, kQZ_ReplacementChar);
    } else {
      QZ_AppendUtf8(bytes, unit);
    }
  }
  return bytes;
}
