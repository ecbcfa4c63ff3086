// The open sequence: header, version, the last cross-reference section, the fallbacks, the
// security setup and the document.
#include <algorithm>
#include <array>

#include "base/crt_file_stream.h"
#include "base/file_access.h"
#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/document.h"
#include "pdf/objects/scalar_objects.h"
#include "pdf/objects/stream_object.h"
#include "pdf/parser/lexer/decimal_int.h"
#include "pdf/parser/lexer/lexer_limits.h"
#include "pdf/parser/parser.h"
#include "pdf/parser/parser_limits.h"
#include "pdf/parser/security/security_handler.h"

namespace {

constexpr char kHeaderTag[] = "%PDF";
constexpr int kHeaderTagLength = 4;

// Offset of the first "%PDF" at file offsets 0..kHeaderSearchLimit, or -1.
int64_t FindHeader(IQZ_FileRead* file) {
  // The buffer is longer than the limit by the tag length, so a tag that starts exactly at
  // kHeaderSearchLimit still fits whole. A shorter file is read only up to its own length, and one
  // under four bytes cannot hold the tag.
  std::array<uint8_t, kHeaderSearchLimit + kHeaderTagLength> bytes{};
  const int64_t length = std::min<int64_t>(file->Length(), static_cast<int64_t>(bytes.size()));
  if (length < kHeaderTagLength || !file->ReadAt(bytes.data(), 0, static_cast<size_t>(length))) {
    return -1;
  }
  const auto end = bytes.begin() + length;
  const auto found = std::search(bytes.begin(), end, kHeaderTag, kHeaderTag + kHeaderTagLength);
  return found == end ? -1 : found - bytes.begin();
}

bool IsDigit(uint8_t byte) { return byte >= '0' && byte <= '9'; }

// Filters whose data compress the metadata stream (the writer keeps them compressed).
bool IsCompressingFilter(CQZ_ByteView name) {
  for (const char* filter : {"FlateDecode", "Fl", "LZWDecode", "LZW", "RunLengthDecode", "RL"}) {
    if (name == CQZ_ByteView(filter)) return true;
  }
  return false;
}

}  // namespace

// Both failure paths close what the parser held before, just as Open does at its start, so a
// failed load does not leave the earlier file open. On success the parser is told to own the
// stream created here.
int CPDF_Parser::LoadFromPath(std::u16string_view path, CPDF_Doc* existingDocument) {
  CQZ_StreamPtr<IQZCRT_FileAccess> access(new CQZCRT_FileAccess_Posix());
  if (!access || !access->OpenWide(CQZ_WideView(path), kQZ_FileModeRead)) {
    Close(existingDocument != nullptr && existingDocument == doc_.get());
    return kFileError;
  }
  IQZ_FileRead* file = new CQZ_CRTFileStream(std::move(access));
  if (!file) {
    Close(existingDocument != nullptr && existingDocument == doc_.get());
    return kFileError;
  }
  return Open(file, existingDocument, true);
}

int CPDF_Parser::Open(IQZ_FileRead* file, CPDF_Doc* existingDocument, bool ownsFile) {
  Close(existingDocument != nullptr && existingDocument == doc_.get());
  // doc_ takes over a document that is passed in. The reset is skipped when the parser already
  // holds that same document, because resetting an owner to its own pointer would destroy the
  // object.
  if (existingDocument && existingDocument != doc_.get()) doc_.reset(existingDocument);
  heldBeforeOpen_.clear();
  if (existingDocument) {
    // Snapshot of the objects the caller's document held before this file was read.
    // UnloadLoadedObjects keeps these and looks them up by binary search, so the numbers must be
    // in ascending order.
    const CQZ_PodArrayOf<uint32_t> held = doc_->Table().HeldNumbers();
    heldBeforeOpen_.assign(held.begin(), held.end());
  }
  file_ = file;
  ownsFile_ = ownsFile;
  const int result = StartOpen(existingDocument != nullptr);
  if (result != kSuccess) return result;
  return FinishOpen(existingDocument != nullptr);
}

int CPDF_Parser::StartOpen(bool existingDocument) {
  if (!file_) return kFormatError;
  const int64_t header = FindHeader(file_);
  if (header < 0) {
    ReleaseFile();
    return kFormatError;
  }
  // From here on, lexer positions count from the header and not from the start of the file. With
  // the header at 100 and a file of 1100 bytes, relativeLength is 1000 and lastByte is 999, which
  // is file offset 1099.
  if (!syntax_.Attach(file_, static_cast<uint32_t>(header), kStreamInMemoryLimit)) {
    return kFormatError;
  }
  uint8_t major = 0;
  uint8_t minor = 0;
  // In "%PDF-1.7" the digits stand at positions 5 and 7, giving 1 * 10 + 7 = 17. A byte that is
  // not a digit counts as 0 and does not fail the open.
  if (!syntax_.PeekAt(5, major) || !syntax_.PeekAt(7, minor)) return kFormatError;
  fileVersion_ = (IsDigit(major) ? (major - '0') * 10 : 0) + (IsDigit(minor) ? minor - '0' : 0);
  const int64_t relativeLength = syntax_.FileLength() - header;
  if (relativeLength < kMinFileLengthAfterHeader) return kFormatError;

  const int64_t lastByte = relativeLength - 1;
  syntax_.SetPosition(lastByte);
  // A missing end marker is tolerated: the position goes back to the last byte, so the search for
  // "startxref" starts from the end of the file.
  if (!syntax_.SearchWord("%%EOF", true, false, kEofSearchLimit)) syntax_.SetPosition(lastByte);
  // The document must exist before InstallStreamDecoder, which reaches through doc_ to its object
  // table.
  if (!existingDocument) {
    doc_.reset(new CPDF_Doc(this));
    if (!doc_) return kFormatError;
  }
  InstallStreamDecoder();

  if (syntax_.SearchWord("startxref", true, false, kStartXRefSearchLimit)) {
    entries_.AddKnownPosition(syntax_.Position());
    // Skips the nine letters of "startxref", so that the next word is the offset itself.
    syntax_.SetPosition(syntax_.Position() + 9);
    lastXRefOffset_ = PDF_DecimalToInt64(syntax_.NextWord());
    if (LoadXRefSections(lastXRefOffset_)) {
      DropReusedXRefStreams();
      return kSuccess;
    }
  }
  // No usable cross-reference: the whole file is scanned instead.
  if (!Rebuild()) return kFormatError;
  // The offset read above, if there was one, led to no usable section, so it must not be kept.
  lastXRefOffset_ = 0;
  return kSuccess;
}

bool CPDF_Parser::DocumentUsable() { return doc_->Catalog() && doc_->PageCount() > 0; }

int CPDF_Parser::FinishOpen(bool existingDocument) {
  // Security comes before Load, because loading the document already reads objects that may be
  // encrypted.
  int result = SetupSecurity();
  if (result != kSuccess) return result;
  doc_->Load();
  if (!DocumentUsable()) {
    // A rebuild is tried at most once: if the table already came from a scan, another would find
    // the same objects.
    if (rebuilt_) return kFormatError;
    // The cross-reference data led to no catalog or no pages: trust the file's objects
    // instead.
    ReleaseSecurity();
    if (!Rebuild()) return kFormatError;
    lastXRefOffset_ = 0;
    result = SetupSecurity();
    if (result != kSuccess) return result;
    doc_->Load();
    if (!DocumentUsable()) return kFormatError;
  }
  entries_.SortKnownPositions();
  if (existingDocument) RebindHeldStreams();

  CPDF_DictObj* catalog = doc_->Catalog();
  if (security_) {
    if (security_->MetadataEncrypted()) return kSuccess;
    // Metadata left in the clear must bypass decryption. The exemption works by object number, so
    // it is set only when the catalog refers to the metadata indirectly.
    const CPDF_RefObj* metadataRef = AsRef(Find(catalog, "Metadata"));
    if (metadataRef) syntax_.SetNoDecryptObjNum(metadataRef->RefNum());
  }
  const CPDF_DictObj* metadata = DictAt(catalog, "Metadata");
  const CPDF_Obj* filter = FindTarget(metadata, "Filter");
  bool compressed = IsCompressingFilter(TextView(AsName(filter)));
  // `Filter` may be one name or an array of names. One compressing entry is enough:
  // [/ASCIIHexDecode /FlateDecode] sets the flag at its second entry.
  if (const CPDF_ArrayObj* filters = AsArray(filter)) {
    for (int i = 0; i < Count(filters) && !compressed; ++i) {
      compressed = IsCompressingFilter(TextView(AsName(TargetAt(filters, i))));
    }
  }
  if (compressed) doc_->SetMetadataWasCompressed(true);
  return kSuccess;
}

void CPDF_Parser::InstallStreamDecoder() { doc_->Table().SetStreamDecoder(&streamDecoder_); }

// Drops what this open attempt loaded and keeps what the document held before. If 3 and 7 were
// held earlier and 3, 5, 7 and 9 are held now, 5 and 9 are unloaded. The numbers are copied first,
// so unloading does not disturb the loop.
void CPDF_Parser::UnloadLoadedObjects() {
  CPDF_ObjTable& table = doc_->Table();
  const CQZ_PodArrayOf<uint32_t> numbers = table.HeldNumbers();
  for (int i = 0; i < numbers.GetSize(); ++i) {
    if (!std::binary_search(heldBeforeOpen_.begin(), heldBeforeOpen_.end(), numbers[i])) {
      table.UnloadObject(numbers[i]);
    }
  }
  objectStreams_.Clear(nullptr);
  xrefStreams_.clear();
}

void CPDF_Parser::RebindHeldStreams() {
  CPDF_ObjTable& table = doc_->Table();
  const CQZ_PodArrayOf<uint32_t> numbers = table.HeldNumbers();
  for (int i = 0; i < numbers.GetSize(); ++i) {
    CPDF_StreamObj* stream = AsStream(table.HeldObject(numbers[i]));
    // Streams whose data are already in memory do not depend on the file and are left alone.
    if (stream && !stream->InMemory()) RebindStream(stream);
  }
}
