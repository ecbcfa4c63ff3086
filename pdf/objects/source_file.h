// What a save reads of the file a document was opened from, beyond the objects themselves:
// the cross-reference entries, the stored bytes of objects and where they lie, the object
// streams held decoded, and the security the file was opened under. The reader implements
// it; the writer copies unchanged objects through it without knowing the reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/byte_string.h"
#include "base/mem_mgr.h"
#include "pdf/objects/object_source.h"
#include "pdf/objects/xref_entry_kind.h"

class CPDF_CryptoHandler;
class CPDF_DictObj;
class CPDF_SecurityHandler;
class IQZ_FileRead;

// The stored bytes of one object, as the writer copies them.
struct CPDF_ObjectBytes {
  CQZ_UniqueBlock<uint8_t> data;
  size_t size = 0;
};

// The stored bytes of one object where the source holds them, readable for as long as `keep`
// is held.
struct CPDF_ObjectBytesView {
  std::shared_ptr<const void> keep;
  const uint8_t* data = nullptr;
  size_t size = 0;
};

// A range of the file, relative to the header.
struct CPDF_ObjectExtent {
  int64_t pos = 0;
  int64_t size = 0;
};

// What a save learns of a source object without loading it into the document.
struct CPDF_ObjectScan {
  // The numbers its references name.
  std::vector<uint32_t> references;
  // For an object kept in the file itself: from the first byte of its "N G obj" to just after
  // its own "endobj". Size 0 when it does not end so, or when its stream's length did not
  // hold: its stored bytes then cannot stand as they are.
  CPDF_ObjectExtent copyExtent;
  // A stream whose `Type` is `XRef`.
  bool isXRefStream = false;
};

class IPDF_SourceFile : public IPDF_ObjectSource {
 public:
  // The file read, its length, and where its header starts (positions are relative to it).
  virtual IQZ_FileRead* File() const = 0;
  virtual int64_t FileLength() const = 0;
  virtual int64_t HeaderOffset() const = 0;
  // The header version (10 x major + minor), the newest trailer, and where the newest
  // cross-reference section starts.
  virtual int FileVersion() const = 0;
  virtual CPDF_DictObj* Trailer() const = 0;
  virtual int64_t LastXRefOffset() const = 0;

  // Cross-reference data (kinds as xref_entry_kind.h lists them).
  virtual uint8_t EntryKind(uint32_t objnum) const = 0;
  virtual uint16_t EntryGeneration(uint32_t objnum) const = 0;
  virtual int64_t EntryOffset(uint32_t objnum) const = 0;
  virtual bool HasGenerations() const = 0;
  // The highest position where an object or a table starts, 0 when none is known.
  virtual int64_t LastKnownPosition() const = 0;
  // Set when the cross-reference data came from a whole-file rebuild.
  virtual bool WasRebuilt() const = 0;

  // The stored bytes of object `objnum`, or none (data null).
  virtual CPDF_ObjectBytes ObjectBytes(uint32_t objnum) = 0;
  // The same of a member of an object stream, in place in the decoded stream, without a copy.
  virtual CPDF_ObjectBytesView MemberBytes(uint32_t objnum) = 0;
  // Reads object `objnum` for its references and extent, keeping stream data in the file and
  // building nothing that outlives the call. False when it cannot be read.
  virtual bool ScanObject(uint32_t objnum, CPDF_ObjectScan& scan) = 0;

  // Forgets the decoded object stream `streamNum` once nothing more is wanted from it, so
  // memory stays bounded by the streams in use.
  virtual void ReleaseObjectStream(uint32_t streamNum) = 0;
  // The numbers object stream `streamNum` lists, ascending (decoding it when it is not held).
  // Its members are those of them whose entries name it.
  virtual std::vector<uint32_t> ObjectStreamMembers(uint32_t streamNum) = 0;
  // Whether object stream `streamNum` is held decoded, and what all those held take.
  virtual bool HoldsObjectStream(uint32_t streamNum) const = 0;
  virtual uint64_t DecodedObjectStreamBytes() const = 0;

  // The security handler and crypto handler the file was opened with (null without
  // security), and the password tried.
  virtual CPDF_SecurityHandler* SecurityHandler() const = 0;
  virtual CPDF_CryptoHandler* CryptoHandler() const = 0;
  virtual const CQZ_ByteStr& Password() const = 0;

 protected:
  ~IPDF_SourceFile() = default;
};
