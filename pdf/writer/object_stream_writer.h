// Object streams of a save with WRITE_XREF_STREAM: collects members into the open stream,
// writes it out when it is full, and remembers where each member went.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/grow_buf.h"
#include "pdf/syntax/object_serializer.h"
#include "pdf/syntax/output_sink.h"
#include "pdf/writer/written_objects.h"

class CPDF_CryptoHandler;
class CPDF_Obj;

class CPDF_ObjectStreamWriter {
 public:
  // Appends object `objnum`: its serialisation, or its stored bytes when `bytes` is given.
  // False when memory runs out.
  bool AddObject(uint32_t objnum, const CPDF_Obj* obj, const IPDF_GenerationSource* generations);
  bool AddBytes(uint32_t objnum, const uint8_t* bytes, size_t size);

  bool IsEmpty() const { return members_.empty(); }
  bool IsFull() const;

  // Writes the open stream as object `streamNum` ("N 0 obj" .. "endobj"), Flate-compressed
  // when `compress` is set and encrypted through `crypto` when given, records where its
  // members went in `places`, and empties it. False when the sink refused bytes or memory
  // ran out.
  bool Flush(IPDF_OutputSink& sink, uint32_t streamNum, CPDF_CryptoHandler* crypto,
             bool compress, CPDF_WrittenObjects& places);

 private:
  struct Member {
    uint32_t objnum;
    uint32_t offset;
  };
  bool StartMember(uint32_t objnum);

  std::vector<Member> members_;
  CQZ_GrowBuf data_;
};
