#ifndef APP_TARGET_NAMES_H_
#define APP_TARGET_NAMES_H_

#include <string>
#include <string_view>

// Suffix that turns a source name into the proposed target name.
inline constexpr std::u16string_view kConvertedSuffix = u"_converted.pdf";

// Target proposed after the source Browse: the chosen path without its extension, plus the
// suffix, so the target sits next to the source.
std::u16string ProposeTargetPath(std::u16string_view sourcePath);

// File name proposed by the target Browse (and the command line's --out-dir): the source's
// last path component without its extension, plus the suffix.
std::u16string ProposeTargetName(std::u16string_view sourcePath);

#endif  // APP_TARGET_NAMES_H_
