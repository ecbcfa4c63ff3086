// The Unicode encodings an XML document may be stored in, how to tell which one a document
// uses, and the conversion to and from UTF-8, in which the parser and the writer work.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/byte_view.h"
#include "base/grow_buf.h"

enum class CXML_Encoding : uint8_t { kUtf8, kUtf16BE, kUtf16LE, kUtf32BE, kUtf32LE };

struct CXML_EncodingInfo {
  CXML_Encoding encoding = CXML_Encoding::kUtf8;
  // The data begin with a byte order mark (after ASCII blanks).
  bool byteOrderMark = false;
};

// From a byte order mark at the start (ASCII blanks before it are passed over), else from the
// zero bytes around the first '<' (UTF-16 and UTF-32 stored without a mark), else UTF-8.
CXML_EncodingInfo DetectXmlEncoding(const uint8_t* data, size_t size);

// Appends `size` bytes stored in `encoding` to `out` as UTF-8. Sequences that name no scalar
// value (an unpaired surrogate, a code above U+10FFFF) become U+FFFD; a trailing part of a unit
// is dropped. False when memory runs out.
bool XmlToUtf8(const uint8_t* data, size_t size, CXML_Encoding encoding, CQZ_GrowBuf& out);

// Appends `utf8` to `out` in the encoding of `target`, after a byte order mark when `target`
// has one (never for UTF-8). False when memory runs out.
bool XmlFromUtf8(CQZ_ByteView utf8, CXML_EncodingInfo target, CQZ_GrowBuf& out);
