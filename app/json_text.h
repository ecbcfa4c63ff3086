#ifndef APP_JSON_TEXT_H_
#define APP_JSON_TEXT_H_

#include <string>
#include <string_view>

// text as a JSON string literal, quotes included, in UTF-8. Quote, backslash and control
// characters are escaped; a lone surrogate (a file-name byte that is not UTF-8) is written as
// its \u escape, so the line stays valid UTF-8.
std::string JsonString(std::u16string_view text);

#endif  // APP_JSON_TEXT_H_
