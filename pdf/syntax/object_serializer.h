// PDF syntax of the object model, for the file writer and the content generator. Three
// writers share the syntax and differ in where the bytes go and in encryption: the encrypting
// body writer (strings of the indirect object being written are encrypted), the plain writer
// (the encryption dictionary, trailer values, identifiers) and the member writer
// (object-stream members, encrypted later as a whole stream).
#pragma once

#include <cstdint>

#include "base/grow_buf.h"
#include "pdf/syntax/output_sink.h"

class CPDF_CryptoHandler;
class CPDF_DictObj;
class CPDF_Obj;

// The generation an object number is written with, used for the headers of objects and for
// references to them; without one, references keep their own generations.
class IPDF_GenerationSource {
 public:
  virtual uint32_t GenerationOf(uint32_t objnum) const = 0;

 protected:
  ~IPDF_GenerationSource() = default;
};

// Writes `obj` (of the indirect object `objnum`, generation `gen`) with strings encrypted
// through `crypto` when it is given. Signature `Contents` stay in the clear. False when the
// sink refused bytes or memory ran out.
bool PDF_WriteBody(IPDF_OutputSink& sink, const CPDF_Obj* obj, uint32_t objnum, uint32_t gen,
                   CPDF_CryptoHandler* crypto, const IPDF_GenerationSource* generations);
// Writes `obj` without encryption; references end " R ".
bool PDF_WritePlain(IPDF_OutputSink& sink, const CPDF_Obj* obj,
                    const IPDF_GenerationSource* generations);
// Appends `obj` as an object-stream member: no encryption, references end " R ", indirect
// values carry generation 0.
bool PDF_WriteMember(CQZ_GrowBuf& out, const CPDF_Obj* obj,
                     const IPDF_GenerationSource* generations);

// A dictionary whose `Type` (or, without one, `FT`) is `Sig` or `DocTimeStamp`: its
// `Contents` is never encrypted and it never goes into an object stream.
bool PDF_IsSignatureDict(const CPDF_DictObj* dict);
