#ifndef APP_JSON_TEXT_H_
#define APP_JSON_TEXT_H_

#include <optional>
#include <string>
#include <string_view>

#include "app/convert_result.h"

// text as a JSON string literal, quotes included, in UTF-8. Quote, backslash and control
// characters are escaped; a lone surrogate (a file-name byte that is not UTF-8) is written as
// its \u escape, so the line stays valid UTF-8.
std::string JsonString(std::u16string_view text);

// The two paths of a conversion into a folder, reported with its result.
struct JsonResultPaths {
  std::u16string_view source;
  std::u16string_view target;
};

// The fields that report a result, without braces: "code":N,"name":"kName","message":"...".
// Every JSON line that reports a result builds them here.
std::string JsonResultFields(ConvertResult result);

// The one JSON line (without its line end) that reports a conversion:
// {"code":N,"name":"kName","message":"..."}, followed by "source" and "target" when given.
std::string JsonResultLine(ConvertResult result,
                           std::optional<JsonResultPaths> paths = std::nullopt);

#endif  // APP_JSON_TEXT_H_
