#include "pdf/parser/parser.h"

#include <mutex>

#include "base/stream_interfaces.h"
#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/document.h"
#include "pdf/objects/scalar_objects.h"
#include "pdf/objects/stream_object.h"
#include "pdf/parser/crypto/crypto_handler.h"
#include "pdf/parser/lexer/decimal_int.h"
#include "pdf/parser/lexer/lexer_limits.h"
#include "pdf/parser/security/security_handler.h"

namespace {

// Counts one level of re-entrant object reading for as long as it lives.
class NestingGuard {
 public:
  // Construct it after the depth check: the destructor lowers the count on every return path, so
  // an early return cannot leave a level counted.
  explicit NestingGuard(int& depth) : depth_(depth) { ++depth_; }
  ~NestingGuard() { --depth_; }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;

 private:
  int& depth_;
};

// Gives 0 when the entry is not a reference, so callers treat 0 as "no such object".
uint32_t ReferencedNumber(const CPDF_DictObj* dict, CQZ_ByteView key) {
  const CPDF_RefObj* ref = AsRef(Find(dict, key));
  return ref ? ref->RefNum() : 0;
}

}  // namespace

CPDF_Parser::CPDF_Parser() = default;

CPDF_Parser::~CPDF_Parser() {
  Close(false);
  SetSecurityHandler(nullptr, false);
}

CPDF_ObjTable* CPDF_Parser::Table() const { return doc_ ? &doc_->Table() : nullptr; }

// A borrowed file is only forgotten, an owned one is disposed of. Clearing both fields makes a
// second call harmless.
void CPDF_Parser::ReleaseFile() {
  if (file_ && ownsFile_) file_->Dispose();
  file_ = nullptr;
  ownsFile_ = false;
}

void CPDF_Parser::Close(bool keepDocument) {
  CPDF_ObjTable* keptTable = keepDocument ? Table() : nullptr;
  // The document's objects may point into the file, the crypto handler and this parser: it
  // goes first. A kept one is handed back to the caller.
  if (keepDocument) {
    static_cast<void>(doc_.release());
  } else {
    doc_.reset();
  }
  trailer_.reset();
  olderTrailers_.clear();
  ReleaseSecurity();
  // A kept document re-reads these from the next file opened over it.
  if (keptTable) {
    for (const XRefStreamAt& stream : xrefStreams_) keptTable->UnloadObject(stream.number);
  }
  objectStreams_.Clear(keptTable);
  referenceScanner_.reset();
  ReleaseFile();
  xrefStreams_.clear();
  heldBeforeOpen_.clear();
  recipients_.clear();
  entries_.Clear();
  rebuilt_ = false;
  xrefStream_ = false;
  lastXRefOffset_ = 0;
  fileVersion_ = 0;
}

uint32_t CPDF_Parser::RootNumber() { return ReferencedNumber(trailer_.get(), "Root"); }

uint32_t CPDF_Parser::InfoNumber() { return ReferencedNumber(trailer_.get(), "Info"); }

// The highest number is one less than the count, so 10 entries give 9. The test for zero keeps the
// unsigned subtraction from wrapping to 0xFFFFFFFF; an empty table and one holding just object 0
// both answer 0.
uint32_t CPDF_Parser::LastObjNum() {
  return entries_.Count() == 0 ? 0 : entries_.Count() - 1;
}

CPDF_ArrayObj* CPDF_Parser::IDArray() {
  if (!trailer_) return nullptr;
  if (const CPDF_RefObj* ref = AsRef(Find(trailer_.get(), "ID"))) {
    // Parsed once, without a table, and stored in place of the reference.
    trailer_->Put("ID", ParseObject(nullptr, ref->RefNum(), nullptr));
  }
  return AsArray(Find(trailer_.get(), "ID"));
}

// Without a security handler every bit is granted.
uint32_t CPDF_Parser::Permissions(bool checkRevision) {
  if (!security_) return 0xFFFFFFFF;
  uint32_t permissions = security_->Permissions();
  if (TextViewAt(encryptDict_, "Filter") == CQZ_ByteView("Standard")) {
    // Clears bits 0 and 1 and sets bits 6, 7 and 12 to 31, leaving bits 2 to 5 and 8 to 11 as the
    // handler gave them. From 0xFFFFFFFF this gives 0xFFFFFFFC; with `checkRevision` and `R` equal
    // to 2, bits 8 to 11 are cleared too, giving 0xFFFFF0FC.
    permissions = (permissions & ~3u) | ~0xF3Fu;
    if (checkRevision && IntAt(encryptDict_, "R") == 2) permissions &= ~0xF03u;
  }
  return permissions;
}

bool CPDF_Parser::OwnerAccess() { return security_ ? security_->IsOwner() : true; }

// Numbers the entries do not contain are ignored. A marked object is no longer found by
// ParseObject, which returns null for a free entry.
void CPDF_Parser::MarkFree(uint32_t objnum) {
  if (entries_.Contains(objnum)) entries_.SetKind(objnum, kXRefKindFree);
}

CPDF_Obj* CPDF_Parser::ParseObject(CPDF_ObjTable* table, uint32_t objnum,
                                   CPDF_ParseContext* context) {
  switch (entries_.Kind(objnum)) {
    case kXRefKindFile:
    case kXRefKindObjStream:
      return ParseIndirectAt(table, entries_.Offset(objnum), objnum, context, false, nullptr,
                             nullptr);
    case kXRefKindCompressed:
      return ParseFromObjectStream(table, objnum, context);
    default:
      return nullptr;
  }
}

CPDF_Obj* CPDF_Parser::ParseFromObjectStream(CPDF_ObjTable* table, uint32_t objnum,
                                             CPDF_ParseContext* context) {
  // Object streams are loaded through the document's table; without one (the `ID` of the
  // trailer) the document's own table is used to reach the stream.
  CPDF_ObjTable* streamTable = table ? table : Table();
  if (!streamTable || parseDepth_ >= kMaxParseNesting) return nullptr;
  NestingGuard guard(parseDepth_);
  // For a compressed entry the offset field holds the number of the containing object stream, not
  // a file position.
  const uint32_t streamNum = static_cast<uint32_t>(entries_.Offset(objnum));
  return objectStreams_.ReadObject(*streamTable, streamNum, objnum, context);
}

CPDF_Obj* CPDF_Parser::ParseIndirectAt(CPDF_ObjTable* table, int64_t pos, uint32_t expected,
                                       CPDF_ParseContext* context, bool strict, int64_t* end,
                                       uint32_t* numberRead) {
  if (end) *end = -1;
  if (numberRead) *numberRead = 0;
  if (parseDepth_ >= kMaxParseNesting || pos < 0) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(syntax_.Lock());
  NestingGuard guard(parseDepth_);
  const int64_t saved = syntax_.Position();
  syntax_.SetPosition(pos);
  CPDF_Obj* obj = nullptr;
  bool isNumber = false;
  const uint32_t objnum = static_cast<uint32_t>(PDF_DecimalToInt32(syntax_.NextWord(&isNumber)));
  if (isNumber && (expected == 0 || objnum == expected)) {
    int32_t gen = PDF_DecimalToInt32(syntax_.NextWord(&isNumber));
    if (gen == -1) gen = -2;
    if (isNumber && syntax_.NextWord() == CQZ_ByteView("obj")) {
      const uint32_t generation = static_cast<uint32_t>(gen);
      // A reader of structure alone needs no string decrypted.
      const bool decrypt = !context || !(context->flags & CPDF_ParseContext::kStructureOnly);
      obj = strict ? syntax_.ReadObjectStrict(table, expected, generation, 0, context)
                   : syntax_.ReadObject(table, expected, generation, 0, context, decrypt);
      if (end) *end = syntax_.Position();
      if (numberRead) *numberRead = objnum;
    }
  }
  syntax_.SetPosition(saved);
  return obj;
}

// Returns whether the question could be answered, and puts the answer in `isForm`. Objects not
// stored directly in the file count as answered, with false.
bool CPDF_Parser::IsFormObject(uint32_t objnum, bool& isForm) {
  isForm = false;
  const uint8_t kind = entries_.Kind(objnum);
  if (kind != kXRefKindFile && kind != kXRefKindObjStream) return true;
  const int64_t pos = entries_.Offset(objnum);
  const int64_t next = entries_.NextKnownPosition(pos);
  // The object's extent is unknown when nothing known follows it.
  if (pos == entries_.LastKnownPosition() || next < 0) return false;
  std::lock_guard<std::recursive_mutex> lock(syntax_.Lock());
  const int64_t saved = syntax_.Position();
  syntax_.SetPosition(pos);
  static constexpr char kTags[] = "/Form\0stream";
  // The view is 12 bytes long: "/Form", the zero separator and "stream", without the final
  // terminator. Only a result of 0 counts as a form, and the search is limited to the bytes before
  // the next known position.
  isForm = syntax_.SearchWords(CQZ_ByteView(kTags, sizeof(kTags) - 1), true, next - pos) == 0;
  syntax_.SetPosition(saved);
  return true;
}

CPDF_ObjectBytes CPDF_Parser::ObjectBytes(uint32_t objnum) {
  switch (entries_.Kind(objnum)) {
    case kXRefKindFile: {
      const CPDF_ObjectExtent extent = FileObjectExtent(objnum);
      if (extent.size == 0) return {};
      CPDF_ObjectBytes bytes;
      bytes.data.reset(QZ_AllocN<uint8_t>(static_cast<uint64_t>(extent.size), kQZ_AllocMayFail));
      if (!bytes.data) return {};
      std::lock_guard<std::recursive_mutex> lock(syntax_.Lock());
      const int64_t saved = syntax_.Position();
      syntax_.SetPosition(extent.pos);
      const bool read = syntax_.ReadBytes(bytes.data.get(), static_cast<size_t>(extent.size));
      syntax_.SetPosition(saved);
      if (!read) return {};
      // The size is filled in only after a complete read; each failure above returns an empty
      // result with null data.
      bytes.size = static_cast<size_t>(extent.size);
      return bytes;
    }
    case kXRefKindCompressed:
      if (CPDF_ObjTable* table = Table()) {
        return objectStreams_.ObjectBytes(*table, static_cast<uint32_t>(entries_.Offset(objnum)),
                                          objnum);
      }
      return {};
    default:
      return {};
  }
}

CPDF_ObjectBytesView CPDF_Parser::MemberBytes(uint32_t objnum) {
  CPDF_ObjTable* table = Table();
  if (!table || entries_.Kind(objnum) != kXRefKindCompressed) return {};
  CPDF_ObjectStreamMember member =
      objectStreams_.MemberBytes(*table, static_cast<uint32_t>(entries_.Offset(objnum)), objnum);
  CPDF_ObjectBytesView view;
  view.data = member.data;
  view.size = member.size;
  view.keep = std::move(member.decoded);
  return view;
}

CPDF_ObjectExtent CPDF_Parser::FileObjectExtent(uint32_t objnum) {
  if (entries_.Kind(objnum) != kXRefKindFile) return {};
  const int64_t pos = entries_.Offset(objnum);
  if (!entries_.IsKnownPosition(pos)) return {};
  std::lock_guard<std::recursive_mutex> lock(syntax_.Lock());
  const int64_t saved = syntax_.Position();
  int64_t end = -1;
  bool isNumber = false;
  syntax_.SetPosition(pos);
  const uint32_t fileNumber =
      static_cast<uint32_t>(PDF_DecimalToInt32(syntax_.NextWord(&isNumber)));
  // A number of 0 in the file is accepted as well as the expected one.
  if (isNumber && (fileNumber == objnum || fileNumber == 0)) {
    syntax_.NextWord(&isNumber);
    if (isNumber && syntax_.NextWord() == CQZ_ByteView("obj")) {
      // The next known position ends the object when something known really starts there.
      const int64_t next = entries_.NextKnownPosition(pos);
      // A known position is believed only if "xref" or "number number obj" is read there. With an
      // object at 1000 and a real header at 1250 the extent is {1000, 250}; if 1250 holds
      // something else, the end is searched for instead.
      if (next >= 0) {
        syntax_.SetPosition(next);
        bool first = false;
        const CQZ_ByteStr word = syntax_.NextWordText(&first);
        if (word == "xref") {
          end = next;
        } else if (first) {
          bool second = false;
          syntax_.NextWord(&second);
          if (second && syntax_.NextWord() == CQZ_ByteView("obj")) end = next;
        }
      }
      if (end < 0) {
        // Otherwise the object runs to just after its "endobj" (or to where reading stops).
        syntax_.SetPosition(pos);
        // An empty word or a position that did not move also ends the loop, so a missing "endobj"
        // cannot make it spin.
        for (;;) {
          const int64_t before = syntax_.Position();
          const CQZ_ByteView word = syntax_.NextWord();
          if (word.IsEmpty() || word == CQZ_ByteView("endobj") ||
              syntax_.Position() == before) {
            break;
          }
        }
        end = syntax_.Position();
      }
    }
  }
  syntax_.SetPosition(saved);
  // Also covers a header that did not match, where `end` is still -1.
  if (end <= pos) return {};
  return {pos, end - pos};
}

void CPDF_Parser::ReleaseObjectStream(uint32_t streamNum) {
  objectStreams_.Release(streamNum);
}

std::vector<uint32_t> CPDF_Parser::ObjectStreamMembers(uint32_t streamNum) {
  CPDF_ObjTable* table = Table();
  if (!table) return {};
  return objectStreams_.Members(*table, streamNum);
}

// Points an already loaded stream object at the current file without replacing the object, so
// pointers to it stay valid. If its dictionary or its "stream" keyword cannot be read again, the
// object is unloaded from the table instead.
void CPDF_Parser::RebindStream(CPDF_StreamObj* stream) {
  CPDF_ObjTable* table = Table();
  if (!stream || !table || !stream->IsIndirect() || stream->IsDeleted()) return;
  const uint32_t objnum = stream->ObjNum();
  const uint8_t kind = entries_.Kind(objnum);
  const int64_t pos = entries_.Offset(objnum);
  CPDF_ParseContext context;
  // Parsing stops after the dictionary and leaves its end in context.dictEnd, from which the
  // keyword is read below.
  context.flags = CPDF_ParseContext::kDictOnly;
  CPDF_Owned<CPDF_DictObj> dict;
  if ((kind == kXRefKindFile || kind == kXRefKindObjStream) && pos != 0) {
    dict.reset(AsDict(ParseIndirectAt(table, pos, objnum, &context, false, nullptr, nullptr)));
  }
  if (!dict) {
    table->UnloadObject(objnum);
    return;
  }
  // The data start after the "stream" keyword's line; the new dictionary's entries override
  // the old ones.
  std::lock_guard<std::recursive_mutex> lock(syntax_.Lock());
  const int64_t saved = syntax_.Position();
  syntax_.SetPosition(context.dictEnd);
  const bool hasData = syntax_.NextWord() == CQZ_ByteView("stream");
  syntax_.SkipLine();
  const int64_t dataStart = syntax_.Position();
  syntax_.SetPosition(saved);
  if (!hasData) {
    table->UnloadObject(objnum);
    return;
  }
  const int64_t length = Int64At(dict.get(), "Length");
  CPDF_DictObj* target = stream->Dict();
  for (int it = dict->FirstEntry(); it >= 0 && target;) {
    CQZ_ByteStr key;
    CPDF_Obj* value = dict->NextEntry(it, &key);
    // Values are duplicated because `dict` owns the originals and destroys them on return. Keys
    // found only in the old dictionary stay.
    target->Put(key, Duplicate(value), table);
  }
  CPDF_CryptoHandler* crypto = objnum == syntax_.NoDecryptObjNum() ? nullptr : crypto_.get();
  // Lexer positions are relative to the header, so its offset is added for the file: header at 10
  // and data at 500 give 510. A negative `Length` is passed as 0.
  stream->RebindFile(file_, crypto, static_cast<uint64_t>(syntax_.HeaderOffset() + dataStart),
                     length < 0 ? 0 : static_cast<uint64_t>(length), entries_.Generation(objnum));
}
