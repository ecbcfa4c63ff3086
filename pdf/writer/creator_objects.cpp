// The objects of a save: source objects copied as stored or serialised again, objects that
// exist only in memory, and their placement in object streams.
#include "pdf/objects/dict_object.h"
#include "pdf/objects/document.h"
#include "pdf/objects/object_table.h"
#include "pdf/objects/scalar_objects.h"
#include "pdf/objects/source_file.h"
#include "pdf/objects/stream_object.h"
#include "pdf/parser/crypto/crypto_handler.h"
#include "pdf/writer/creator.h"
#include "pdf/writer/object_stream_writer.h"
#include "pdf/writer/source_copier.h"
#include "pdf/writer/stream_writer.h"

bool CPDF_Creator::MustSerialize(uint8_t kind, const CPDF_Obj* held) const {
  return held || source_->HasGenerations() || rekeyed_ || source_->WasRebuilt() ||
         (kind == kXRefKindCompressed && crypto_ && !(flags_ & WRITE_XREF_STREAM));
}

bool CPDF_Creator::WriteSourceObject(const CPDF_ReachableObjects::Object& object) {
  const uint32_t objnum = object.objnum;
  if (object.null) return WriteNullObject(objnum);
  const uint8_t kind = source_->EntryKind(objnum);
  // A free number that the document holds is a new object, written with those.
  if (kind == kXRefKindFree) return true;
  CPDF_ObjTable& table = doc_->Table();
  const CPDF_Obj* held = table.HeldObject(objnum);
  // Stored bytes stand only where they are the object alone and end cleanly.
  const bool copyable = kind == kXRefKindCompressed || object.copy.size > 0;
  if (copyable && !MustSerialize(kind, held)) return WriteCopiedBytes(objnum, kind, object.copy);
  const CPDF_Obj* obj = held ? held : table.ObjectAt(objnum);
  // An object that cannot be loaded reads as null, as a reference to it would.
  if (!obj || PDF_IsXRefStream(obj)) {
    if (!held && obj) table.UnloadObject(objnum);
    return WriteNullObject(objnum);
  }
  const bool written = WriteIndirectObject(objnum, obj);
  // Loaded only to be written: memory stays bounded by what the program holds.
  if (!held) table.UnloadObject(objnum);
  return written;
}

bool CPDF_Creator::WriteNullObject(uint32_t objnum) {
  const CPDF_Owned<CPDF_NullObj> null = CPDF_NullObj::New();
  return WriteIndirectObject(objnum, null.get());
}

bool CPDF_Creator::WriteCopiedBytes(uint32_t objnum, uint8_t kind,
                                    const CPDF_ObjectExtent& extent) {
  if (kind != kXRefKindCompressed) {
    RecordOffset(objnum, offset_);
    CPDF_ArchiveSink sink = Sink();
    // The copy ends just after its "endobj": the next object starts on a line of its own.
    return sourceCopier_->Copy(extent.pos, extent.size, sink) && sink.Text("\r\n");
  }
  const CPDF_ObjectBytesView bytes = source_->MemberBytes(objnum);
  if (!bytes.data || bytes.size == 0) return true;
  if (objectStreams_) return AddToObjectStream(objnum, nullptr, bytes.data, bytes.size);
  RecordOffset(objnum, offset_);
  CPDF_ArchiveSink sink = Sink();
  return sink.Decimal(objnum) && sink.Text(" ") && sink.Decimal(GenerationOf(objnum)) &&
         sink.Text(" obj ") && sink.Append(bytes.data, bytes.size) &&
         sink.Text("\r\nendobj\r\n");
}

CPDF_Creator::Placement CPDF_Creator::PlacementOf(uint32_t objnum, const CPDF_Obj* obj) const {
  if (GenerationOf(objnum) != 0) return Placement::kNormal;
  switch (obj->Kind()) {
    case kPdfBool:
    case kPdfNumber:
      return Placement::kNormal;
    case kPdfStream:
      return PDF_IsXRefStream(obj) ? Placement::kDrop : Placement::kNormal;
    case kPdfDict: {
      const CPDF_DictObj* dict = AsDict(obj);
      if (dict == doc_->Catalog() || dict == encryptDict_ || PDF_IsSignatureDict(dict) ||
          TextViewAt(dict, "Type") == CQZ_ByteView("Page")) {
        return Placement::kNormal;
      }
      return Placement::kObjectStream;
    }
    default:
      return Placement::kObjectStream;
  }
}

bool CPDF_Creator::WriteIndirectObject(uint32_t objnum, const CPDF_Obj* obj) {
  // Placement matters only when object streams are in use; a classic save writes each object on
  // its own.
  if (objectStreams_) {
    switch (PlacementOf(objnum, obj)) {
      case Placement::kDrop:
        return true;
      case Placement::kObjectStream:
        return AddToObjectStream(objnum, obj, nullptr, 0);
      case Placement::kNormal:
        break;
    }
  }
  const uint32_t gen = GenerationOf(objnum);
  RecordOffset(objnum, offset_);
  CPDF_ArchiveSink sink = Sink();
  if (!sink.Decimal(objnum) || !sink.Text(" ") || !sink.Decimal(gen) || !sink.Text(" obj\r\n")) {
    return false;
  }
  bool written;
  if (const CPDF_StreamObj* stream = AsStream(obj)) {
    written = PDF_WriteStream(sink, *stream, objnum, gen, StreamContext());
  } else if (obj == encryptDict_) {
    // Read before any key is known: the encryption dictionary is never encrypted.
    written = PDF_WritePlain(sink, obj, this);
  } else {
    // The object and generation numbers go along because the key for an object's strings can
    // depend on them.
    written = PDF_WriteBody(sink, obj, objnum, gen, crypto_, this);
  }
  return written && sink.Text("\r\nendobj\r\n");
}

bool CPDF_Creator::AddToObjectStream(uint32_t objnum, const CPDF_Obj* obj, const uint8_t* bytes,
                                     size_t size) {
  // The caller gives either an object to serialise or ready bytes; a null `obj` selects the bytes.
  const bool added = obj ? objectStreams_->AddObject(objnum, obj, this)
                         : objectStreams_->AddBytes(objnum, bytes, size);
  if (!added) return false;
  // A full stream is written at once, so a failed write surfaces as the failure of the object that
  // filled it.
  return !objectStreams_->IsFull() || FlushObjectStream();
}

bool CPDF_Creator::FlushObjectStream() {
  if (!objectStreams_ || objectStreams_->IsEmpty()) return true;
  const uint32_t streamNum = ++lastObjNum_;
  RecordOffset(streamNum, offset_);
  CPDF_ArchiveSink sink = Sink();
  return objectStreams_->Flush(sink, streamNum, crypto_, compress_, written_);
}
