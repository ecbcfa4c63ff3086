#ifndef APP_JSON_TEXT_H_
#define APP_JSON_TEXT_H_

#include <string>
#include <string_view>

#include "app/convert_result.h"

// text as a JSON string literal, quotes included, in UTF-8. Quote, backslash and control
// characters are escaped; a lone surrogate (a file-name byte that is not UTF-8) is written as
// its \u escape, so the line stays valid UTF-8.
std::string JsonString(std::u16string_view text);

// The fields that report a result, without braces: "code":N,"name":"kName","message":"...".
// Every JSON line that reports a result builds them here.
std::string JsonResultFields(ConvertResult result);

#endif  // APP_JSON_TEXT_H_
