// PDF text strings: the bytes of a string object read as text.
#pragma once

#include "base/byte_view.h"
#include "base/wide_string.h"

// Bytes that begin with the byte-order mark 0xFE 0xFF (or 0xFF 0xFE) are UTF-16: big-endian
// after 0xFE 0xFF; after 0xFF 0xFE little-endian unless the third byte is 0. Language escapes
// (from one unit 0x001B up to and including the next) are dropped. All other bytes are
// PDFDocEncoding, one character per byte; its undefined codes give U+0000.
CQZ_WideStr DecodeTextString(CQZ_ByteView bytes);
