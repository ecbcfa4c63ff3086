#include "app/json_text.h"

#include "base/hex_digit.h"
#include "base/utf8.h"

namespace {

void AppendUnicodeEscape(std::string& out, char16_t unit) {
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kQZ_LowerHexDigits[(unit >> shift) & 0xF];
}

}  // namespace

std::string JsonString(std::u16string_view text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    switch (unit) {
      case u'"':
        out += "\\\"";
        continue;
      case u'\\':
        out += "\\\\";
        continue;
      case u'\b':
        out += "\\b";
        continue;
      case u'\f':
        out += "\\f";
        continue;
      case u'\n':
        out += "\\n";
        continue;
      case u'\r':
        out += "\\r";
        continue;
      case u'\t':
        out += "\\t";
        continue;
      default:
        break;
    }
    if (unit < 0x20) {
      AppendUnicodeEscape(out, unit);
    } else if (QZ_IsHighSurrogate(unit) && i + 1 < text.size() &&
               QZ_IsLowSurrogate(text[i + 1])) {
      QZ_AppendUtf8(out, QZ_CombineSurrogates(unit, text[i + 1]));
      ++i;
    } else if (QZ_IsHighSurrogate(unit) || QZ_IsLowSurrogate(unit)) {
      AppendUnicodeEscape(out, unit);
    } else {
      QZ_AppendUtf8(out, unit);
    }
  }
  out += '"';
  return out;
}

std::string JsonResultFields(ConvertResult result) {
  const auto message = MessageForResult(result);
  // Result names are identifiers: nothing in them needs escaping.
  return "\"code\":" + std::to_string(static_cast<int>(result)) + ",\"name\":\"" +
         std::string(ResultName(result)) + "\",\"message\":" +
         JsonString(message ? message->text : std::u16string_view{});
}
