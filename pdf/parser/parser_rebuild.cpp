// Whole-file rebuild of the cross-reference data: the scan finds object headers and
// trailers, this listener parses them and records what they say.
#include <mutex>

#include "base/stream_interfaces.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/document.h"
#include "pdf/objects/scalar_objects.h"
#include "pdf/objects/stream_object.h"
#include "pdf/parser/lexer/decimal_int.h"
#include "pdf/parser/parser.h"
#include "pdf/parser/xref_rebuild_scanner.h"

class CPDF_XRefRebuild final : public CPDF_RebuildScanner::Listener {
 public:
  explicit CPDF_XRefRebuild(CPDF_Parser& parser) : parser_(parser) {}

  size_t ReadBlock(int64_t position, uint8_t* buffer, size_t size) override {
    const int64_t absolute = parser_.syntax_.HeaderOffset() + position;
    return parser_.file_->ReadAt(buffer, absolute, size) ? size : 0;
  }

  int64_t OnObjectHeader(uint32_t objnum, uint32_t generation, int64_t start,
                         int64_t minResume) override {
    CPDF_XRefEntries& entries = parser_.entries_;
    entries.AddKnownPosition(start);
    int64_t end = -1;
    CPDF_Owned<CPDF_Obj> obj(
        parser_.ParseIndirectAt(parser_.Table(), start, objnum, nullptr, true, &end, nullptr));
    if (const CPDF_StreamObj* stream = AsStream(obj.get())) TakeXRefStreamTrailer(stream->Dict());

    const uint16_t gen = static_cast<uint16_t>(generation);
    if (entries.Offset(objnum) != 0) {
      // Seen earlier in the file: a later definition wins only when it parses.
      if (obj) {
        if (entries.Generation(objnum) != gen) entries.SetHasGenerations(true);
        entries.SetOffset(objnum, start);
        entries.SetGeneration(objnum, gen);
      }
    } else {
      entries.GrowTo(objnum + 1);
      entries.Set(objnum, kXRefKindFile, start, gen);
      if (gen != 0) entries.SetHasGenerations(true);
    }
    // When the header itself did not read again, the scan goes on just after it.
    return end < 0 ? minResume : end;
  }

  void OnTrailer(int64_t position) override {
    CPDF_SyntaxParser& syntax = parser_.syntax_;
    std::lock_guard<std::recursive_mutex> lock(syntax.Lock());
    const int64_t saved = syntax.Position();
    syntax.SetPosition(position + 7);
    CPDF_Owned<CPDF_Obj> obj(syntax.ReadObject(parser_.Table(), 0, 0, 0, nullptr, true));
    CPDF_DictObj* dict = ToDict(obj.get());
    if (dict && obj->Kind() != kPdfRef) {
      if (!parser_.trailer_) {
        if (obj->Kind() == kPdfDict) {
          parser_.trailer_.reset(AsDict(obj.release()));
        } else {
          parser_.trailer_.reset(AsDict(Duplicate(dict).release()));
        }
        // The first trailer's "startxref" names the last cross-reference offset.
        if (syntax.NextWord() == CQZ_ByteView("startxref")) {
          bool isNumber = false;
          const CQZ_ByteView word = syntax.NextWord(&isNumber);
          if (isNumber) parser_.lastXRefOffset_ = PDF_DecimalToInt64(word);
        }
      } else {
        MergeTrailer(dict);
      }
    }
    syntax.SetPosition(saved);
  }

 private:
  // A later trailer overrides earlier values, unless its `Root` names nothing the scan found.
  void MergeTrailer(const CPDF_DictObj* dict) {
    if (HasKey(dict, "Root")) {
      const CPDF_RefObj* root = AsRef(Find(dict, "Root"));
      if (!root || parser_.entries_.Offset(root->RefNum()) == 0) return;
    }
    CPDF_DictObj* trailer = parser_.trailer_.get();
    for (int pos = dict->FirstEntry(); pos >= 0;) {
      CQZ_ByteStr key;
      const CPDF_Obj* value = dict->NextEntry(pos, &key);
      trailer->Put(key, Duplicate(value), parser_.Table());
    }
  }

  // A cross-reference stream's dictionary stands in for the trailer when it leads to a page
  // tree.
  void TakeXRefStreamTrailer(const CPDF_DictObj* dict) {
    if (TextAt(dict, "Type") != "XRef" || !HasKey(dict, "Size")) return;
    if (!RootHasPages(dict)) return;
    parser_.trailer_.reset(AsDict(Duplicate(dict).release()));
  }

  // The catalog is read on the side: while the scan runs, entries still change and no crypto
  // handler is installed, so nothing read now may stay in the document's table.
  bool RootHasPages(const CPDF_DictObj* dict) {
    const CPDF_Obj* root = Find(dict, "Root");
    const CPDF_RefObj* ref = AsRef(root);
    if (!ref) return HasKey(ToDict(root), "Pages");
    const CPDF_Owned<CPDF_Obj> catalog(parser_.ParseObject(nullptr, ref->RefNum(), nullptr));
    return HasKey(ToDict(catalog.get()), "Pages");
  }

  CPDF_Parser& parser_;
};

bool CPDF_Parser::Rebuild() {
  if (!file_) return false;
  // Objects read through the old cross-reference data, and those the scan reads (stream
  // lengths) before its entries are complete, are read again from the rebuilt data.
  UnloadLoadedObjects();
  entries_.Clear();
  trailer_.reset();
  olderTrailers_.clear();
  xrefStream_ = false;
  CPDF_XRefRebuild listener(*this);
  const int64_t length = syntax_.FileLength() - syntax_.HeaderOffset();
  if (length > 0) {
    CPDF_RebuildScanner scanner;
    entries_.AddKnownPosition(scanner.Run(length, listener));
  }
  UnloadLoadedObjects();
  rebuilt_ = true;
  return true;
}
