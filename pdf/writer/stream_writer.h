// The body of an indirect stream on write: its dictionary, "stream", the data, "endstream".
#pragma once

#include <cstdint>

#include "pdf/syntax/object_serializer.h"
#include "pdf/syntax/output_sink.h"

class CPDF_CryptoHandler;
class CPDF_DictObj;
class CPDF_StreamObj;

struct CPDF_StreamWriteContext {
  // The output's default crypto handler; none when the output is not encrypted.
  CPDF_CryptoHandler* crypto = nullptr;
  // The source's encryption dictionary (crypt filters of streams).
  const CPDF_DictObj* encryptDict = nullptr;
  const IPDF_GenerationSource* generations = nullptr;
  bool compress = true;
  // The catalog's `Metadata` stream and how metadata are kept.
  const CPDF_StreamObj* metadata = nullptr;
  bool metadataEncrypted = false;
  bool standardHandler = false;
  bool metadataWasCompressed = false;
};

// Writes stream `stream` as object `objnum`, generation `gen`. A stream without `Filter` is
// Flate-compressed; a filtered stream keeps its stored bytes, copied from the file in blocks
// when they are already encrypted as the output needs. False when the sink refused bytes or
// memory ran out.
bool PDF_WriteStream(IPDF_OutputSink& sink, const CPDF_StreamObj& stream, uint32_t objnum,
                     uint32_t gen, const CPDF_StreamWriteContext& context);
