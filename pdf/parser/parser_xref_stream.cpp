// Cross-reference streams: those of the `Prev` chain, and the streams that hybrid sections
// name in `XRefStm`.
#include <algorithm>
#include <vector>

#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/document.h"
#include "pdf/objects/parse_context.h"
#include "pdf/objects/stream_object.h"
#include "pdf/parser/filters/stream_reader.h"
#include "pdf/parser/parser.h"
#include "pdf/parser/parser_limits.h"
#include "pdf/parser/xref_stream_rows.h"

bool CPDF_Parser::LoadXRefStream(int64_t pos, XRefStreamRole role, uint32_t section,
                                 int64_t* prev) {
  *prev = 0;
  CPDF_ObjTable* table = Table();
  uint32_t objnum = 0;
  CPDF_Obj* obj = ParseIndirectAt(table, pos, 0, nullptr, false, nullptr, &objnum);
  if (!obj) return false;
  CPDF_StreamObj* stream = AsStream(obj);
  // The stream joins the document's table under its own number (a stream without a usable
  // number cannot be held there and is refused).
  if (!stream || objnum == 0 || objnum == kDeletedObjNum) {
    Discard(obj);
    return false;
  }
  if (!table->InsertObject(objnum, obj)) return false;
  xrefStreams_.push_back({objnum, pos});
  const CPDF_DictObj* dict = stream->Dict();
  *prev = Int64At(dict, "Prev");
  const int64_t size = Int64At(dict, "Size");
  if (size < 0) return false;

  CPDF_Owned<CPDF_DictObj> trailer(AsDict(Duplicate(dict).release()));
  if (role == XRefStreamRole::kNewest) {
    trailer_ = std::move(trailer);
    const uint64_t wanted =
        std::max<uint64_t>(static_cast<uint64_t>(size), uint64_t{table->LastObjNum()} + 1);
    entries_.Resize(static_cast<uint32_t>(std::min<uint64_t>(wanted, kMaxXRefObjectCount)));
  } else if (trailer) {
    olderTrailers_.push_back(std::move(trailer));
  }

  std::vector<CPDF_XRefSubsection> subsections;
  if (const CPDF_ArrayObj* index = ArrayAt(dict, "Index")) {
    for (int i = 0; i + 1 < Count(index); i += 2) {
      subsections.push_back({ToInt64(At(index, i)), ToInt64(At(index, i + 1))});
    }
  } else {
    subsections.push_back({0, size});
  }
  std::vector<int32_t> widths;
  const CPDF_ArrayObj* w = ArrayAt(dict, "W");
  for (int i = 0; i < Count(w); ++i) widths.push_back(ToInt(At(w, i)));
  size_t entrySize = 0;
  if (!PDF_ValidXRefWidths(widths, &entrySize)) return false;

  CPDF_StreamReader reader;
  if (!reader.ReadAll(stream, false, 0, false)) return false;
  return PDF_ApplyXRefStreamRows(reader.Data(), reader.Size(), widths, subsections, section,
                                 role == XRefStreamRole::kHybrid, entries_);
}

// An update may give the number of an older cross-reference stream to a new object. The newest
// entry decides what the number is, so such a stream leaves the table (else the stale stream
// would stand for the new object, and the writer, which skips cross-reference streams, would
// drop it). An entry that leads nowhere readable is a damaged entry, not a new object: the
// stream then stays.
void CPDF_Parser::DropReusedXRefStreams() {
  CPDF_ObjTable* table = Table();
  std::erase_if(xrefStreams_, [&](const XRefStreamAt& stream) {
    const uint8_t kind = entries_.Kind(stream.number);
    if (kind == kXRefKindFree) return false;
    // A compressed entry is always another object (streams cannot be compressed); it is not
    // read here, as no security handler is installed yet. Elsewhere in the file only the
    // object's header and first word are read.
    if (kind == kXRefKindFile || kind == kXRefKindObjStream) {
      const int64_t offset = entries_.Offset(stream.number);
      if (offset == stream.position) return false;
      CPDF_ParseContext probe;
      probe.flags = CPDF_ParseContext::kKindOnly;
      Discard(ParseIndirectAt(table, offset, stream.number, &probe, false, nullptr, nullptr));
      if (probe.kind == kPdfNoKind) return false;
    }
    table->UnloadObject(stream.number);
    return true;
  });
}
