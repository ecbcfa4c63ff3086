#ifndef APP_NATIVE_TEXT_H_
#define APP_NATIVE_TEXT_H_

#include <string>
#include <string_view>

// Conversion between the dialog's UTF-16 texts and the bytes the operating system takes as
// paths (UTF-8 on Linux). File names need not be valid UTF-8, so a byte that does not start a
// valid sequence becomes the lone surrogate U+DC80..U+DCFF and turns back into the same byte:
// every name the system hands out survives the round trip to UTF-16 and back.

std::u16string NativeToUtf16(std::string_view bytes);

// Lone surrogates outside U+DC80..U+DCFF have no byte form and become U+FFFD.
std::string Utf16ToNative(std::u16string_view text);

#endif  // APP_NATIVE_TEXT_H_
