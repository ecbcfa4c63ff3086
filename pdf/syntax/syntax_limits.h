// Hard limits of writing PDF syntax.
#pragma once

// Objects nested deeper than this (possible only for objects built in memory; the reader
// stops far earlier) are written as null instead of recursing further.
inline constexpr int kMaxSerializeDepth = 512;
