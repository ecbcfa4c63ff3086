// Source objects read for what a save needs of them: their references and the exact range of
// their stored bytes.
#include <memory>
#include <mutex>

#include "pdf/objects/object_references.h"
#include "pdf/objects/object_table.h"
#include "pdf/objects/scalar_objects.h"
#include "pdf/objects/stream_object.h"
#include "pdf/objects/parse_context.h"
#include "pdf/parser/parser.h"

// Gathers the references an object holds and, where its stored form can be copied as is, the byte
// range of that form. ScanObject first tries ScanObjectBytes, which works on raw bytes, and on
// false falls back to ParseObjectScan, which builds the object. Both start by resetting the
// result, so references left by a failed byte scan do not leak into the parsed one. Success with
// an empty copyExtent means the references are known but there is no range to copy, as for
// compressed objects.
bool CPDF_Parser::ScanObjectBytes(uint32_t objnum, CPDF_ObjectScan& scan) {
  scan.references.clear();
  scan.copyExtent = {};
  scan.isXRefStream = false;
  if (entries_.Kind(objnum) == kXRefKindFree) return false;
  if (!referenceScanner_) {
    referenceScanner_ = std::make_unique<CPDF_ReferenceScanner>(file_, syntax_.HeaderOffset(),
                                                                 syntax_.FileLength());
  }
  if (entries_.Kind(objnum) == kXRefKindCompressed) {
    CPDF_ObjTable* table = Table();
    if (!table) return false;
    // For a compressed entry, Offset holds the number of the containing object stream, not a file
    // position.
    const CPDF_ObjectStreamMember member = objectStreams_.MemberBytes(
        *table, static_cast<uint32_t>(entries_.Offset(objnum)), objnum);
    return member.data && referenceScanner_->ScanMember(member.data, member.size,
                                                        scan.references);
  }
  CPDF_ReferenceScanner::Result result;
  // Streams of cross-reference data are never written: what they are is the parser's word.
  if (!referenceScanner_->Scan(entries_.Offset(objnum), objnum, scan.references, result) ||
      result.isXRefStream) {
    return false;
  }
  int64_t end = result.end;
  if (result.isStream) {
    int64_t length = result.length;
    if (result.lengthRef != 0) {
      CPDF_ObjTable* table = Table();
      const CPDF_NumberObj* number = table ? AsNumber(table->ObjectAt(result.lengthRef)) : nullptr;
      // A length that is missing or not an integer leaves the end unknown, so the parser takes
      // over.
      if (!number || !number->IsInteger()) return false;
      length = number->IntValue();
    }
    end = referenceScanner_->EndOfStream(result.end, length);
    if (end < 0) return false;
  }
  scan.copyExtent = {result.start, end - result.start};
  return true;
}

bool CPDF_Parser::ScanObject(uint32_t objnum, CPDF_ObjectScan& scan) {
  // Anything the byte scan does not know is read by the parser proper.
  return ScanObjectBytes(objnum, scan) || ParseObjectScan(objnum, scan);
}

bool CPDF_Parser::ParseObjectScan(uint32_t objnum, CPDF_ObjectScan& scan) {
  scan.references.clear();
  scan.copyExtent = {};
  scan.isXRefStream = false;
  const uint8_t kind = entries_.Kind(objnum);
  CPDF_ParseContext context;
  context.flags = CPDF_ParseContext::kStructureOnly;
  CPDF_Owned<CPDF_Obj> obj;
  switch (kind) {
    case kXRefKindFile:
    case kXRefKindObjStream: {
      // Held from saving the shared read position until it is restored, so that other holders of
      // the lock never see it moved.
      std::lock_guard<std::recursive_mutex> lock(syntax_.Lock());
      const int64_t saved = syntax_.Position();
      // An offset may point at white space before the header; the copy starts at the header.
      syntax_.SetPosition(entries_.Offset(objnum));
      syntax_.SkipSpace();
      const int64_t start = syntax_.Position();
      int64_t end = -1;
      obj.reset(ParseIndirectAt(Table(), start, objnum, &context, false, &end, nullptr));
      // Without a known end, an unrepaired stream and a closing "endobj", only the references are
      // reported. The range includes that word: start 500 and a position of 740 after it give
      // {500, 240}.
      if (obj && end >= 0 && !context.streamRepaired) {
        syntax_.SetPosition(end);
        if (syntax_.NextWord() == CQZ_ByteView("endobj")) {
          scan.copyExtent = {start, syntax_.Position() - start};
        }
      }
      syntax_.SetPosition(saved);
      break;
    }
    case kXRefKindCompressed:
      obj.reset(ParseFromObjectStream(Table(), objnum, &context));
      break;
    default:
      return false;
  }
  if (!obj) return false;
  // Unlike the byte scan, this path succeeds for a cross-reference stream and leaves the flag for
  // the caller to check.
  scan.isXRefStream = PDF_IsXRefStream(obj.get());
  PDF_CollectReferences(obj.get(), scan.references);
  return true;
}
