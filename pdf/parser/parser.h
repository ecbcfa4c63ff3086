// The PDF reader's entry point: opens a file, loads its cross-reference data and trailer
// (classic tables, cross-reference streams, hybrid files, or a whole-file rebuild), installs
// the security handler and creates the document, whose object table then loads every indirect
// object on demand through this parser.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "base/byte_string.h"
#include "base/mem_mgr.h"
#include "pdf/objects/pdf_object.h"
#include "pdf/objects/source_file.h"
#include "pdf/parser/filters/stream_reader.h"
#include "pdf/parser/lexer/syntax_parser.h"
#include "pdf/parser/object_stream.h"
#include "pdf/parser/reference_scanner.h"
#include "pdf/parser/security/security_handler.h"
#include "pdf/parser/xref_entries.h"

class CPDF_ArrayObj;
class CPDF_CryptoHandler;
class CPDF_DictObj;
class CPDF_Doc;
class CPDF_ObjTable;
class CPDF_SecurityHandler;
class IQZ_FileRead;

class CPDF_Parser final : public CQZ_Object,
                          public IPDF_SourceFile,
                          public IPDF_SecurityParser {
 public:
  // Results of LoadFromPath and Open; every value but kSuccess is a failure.
  static constexpr int kSuccess = 0;
  static constexpr int kFileError = 1;      // the file cannot be opened
  static constexpr int kFormatError = 2;    // not a loadable PDF
  static constexpr int kPasswordError = 3;  // the standard security handler refused
  static constexpr int kHandlerError = 4;   // no usable security or crypto handler
  static constexpr int kCertError = 5;      // the public-key security handler refused

  CPDF_Parser();
  ~CPDF_Parser();
  CPDF_Parser(const CPDF_Parser&) = delete;
  CPDF_Parser& operator=(const CPDF_Parser&) = delete;

  // Opens the file at the UTF-16 `path` and loads it. `existingDocument`, when given, is
  // loaded into instead of a new document; like a document the parser creates, it belongs to
  // the parser from then on (until Close keeps it).
  int LoadFromPath(std::u16string_view path, CPDF_Doc* existingDocument = nullptr);
  // Loads `file`; with `ownsFile` the parser disposes of it when closed (also on failure).
  int Open(IQZ_FileRead* file, CPDF_Doc* existingDocument, bool ownsFile);
  // Releases everything the parser holds. The document is destroyed too unless
  // `keepDocument` is set; a kept document is handed back to the caller, who passes it to the
  // next Open or destroys it.
  void Close(bool keepDocument);

  // The password tried by the security setup (empty by default); kept for the writer.
  void SetPassword(CQZ_ByteView password) { password_ = CQZ_ByteStr(password); }
  const CQZ_ByteStr& Password() const override { return password_; }
  // A security handler prepared by the caller, used instead of one chosen by `Filter`; with
  // `owned` the parser destroys it when closed.
  void SetSecurityHandler(CPDF_SecurityHandler* handler, bool owned);

  CPDF_Doc* Document() const { return doc_.get(); }

  // Sorted once loading is done.
  const std::vector<int64_t>& KnownPositions() const { return entries_.KnownPositions(); }
  bool IsXRefStream() const { return xrefStream_; }
  // Trailers of older sections, newest first as they were met.
  const std::vector<CPDF_Owned<CPDF_DictObj>>& OlderTrailers() const { return olderTrailers_; }

  // Where the stored bytes of object `objnum` lie when it is kept in the file itself (not in
  // an object stream): from its position to the next known position where an object or a
  // table starts, else to just after its "endobj". Size 0 when there are none.
  CPDF_ObjectExtent FileObjectExtent(uint32_t objnum);
  // The two ways ScanObject reads: a byte scan of the object's own bytes, for the shapes it
  // knows (false when it declines), and the parser proper. The first must never miss a
  // reference that the second finds.
  bool ScanObjectBytes(uint32_t objnum, CPDF_ObjectScan& scan);
  bool ParseObjectScan(uint32_t objnum, CPDF_ObjectScan& scan);

  CPDF_SyntaxParser& Syntax() { return syntax_; }

  // --- IPDF_SourceFile ---
  IQZ_FileRead* File() const override { return syntax_.File(); }
  int64_t FileLength() const override { return syntax_.FileLength(); }
  int64_t HeaderOffset() const override { return syntax_.HeaderOffset(); }
  int FileVersion() const override { return fileVersion_; }
  CPDF_DictObj* Trailer() const override { return trailer_.get(); }
  int64_t LastXRefOffset() const override { return lastXRefOffset_; }
  uint8_t EntryKind(uint32_t objnum) const override { return entries_.Kind(objnum); }
  uint16_t EntryGeneration(uint32_t objnum) const override {
    return entries_.Generation(objnum);
  }
  int64_t EntryOffset(uint32_t objnum) const override { return entries_.Offset(objnum); }
  bool HasGenerations() const override { return entries_.HasGenerations(); }
  int64_t LastKnownPosition() const override {
    return KnownPositions().empty() ? 0 : KnownPositions().back();
  }
  bool WasRebuilt() const override { return rebuilt_; }
  CPDF_ObjectBytes ObjectBytes(uint32_t objnum) override;
  CPDF_ObjectBytesView MemberBytes(uint32_t objnum) override;
  bool ScanObject(uint32_t objnum, CPDF_ObjectScan& scan) override;
  // The writer calls this after the last member it writes.
  void ReleaseObjectStream(uint32_t streamNum) override;
  std::vector<uint32_t> ObjectStreamMembers(uint32_t streamNum) override;
  bool HoldsObjectStream(uint32_t streamNum) const override {
    return objectStreams_.Holds(streamNum);
  }
  uint64_t DecodedObjectStreamBytes() const override { return objectStreams_.TotalSize(); }
  // Object streams decoded since the file was opened, each time one was.
  uint64_t ObjectStreamDecodes() const { return objectStreams_.DecodeCount(); }
  CPDF_SecurityHandler* SecurityHandler() const override { return security_; }
  CPDF_CryptoHandler* CryptoHandler() const override { return crypto_.get(); }

  // --- IPDF_SecurityParser ---
  bool CatalogHasMetadata() override;
  std::span<const CQZ_ByteStr> Recipients() const override { return recipients_; }

  // --- IPDF_ObjectSource ---
  uint32_t RootNumber() override;
  uint32_t InfoNumber() override;
  CPDF_Obj* ParseObject(CPDF_ObjTable* table, uint32_t objnum,
                        CPDF_ParseContext* context) override;
  uint32_t LastObjNum() override;
  CPDF_ArrayObj* IDArray() override;
  CPDF_DictObj* EncryptionDict() override { return encryptDict_; }
  uint32_t Permissions(bool checkRevision) override;
  bool OwnerAccess() override;
  bool IsFormObject(uint32_t objnum, bool& isForm) override;
  void MarkFree(uint32_t objnum) override;
  void RebindStream(CPDF_StreamObj* stream) override;
  IPDF_SourceFile* SourceFile() override { return this; }

 private:
  friend class CPDF_XRefRebuild;

  // --- Open sequence ---
  int StartOpen(bool existingDocument);
  int FinishOpen(bool existingDocument);
  bool DocumentUsable();
  void UnloadLoadedObjects();
  void RebindHeldStreams();
  void InstallStreamDecoder();
  void ReleaseFile();

  // --- Cross-reference sections ---
  // Loads the `Prev` chain from `pos`, newest section first; classic tables, hybrid sections
  // and cross-reference streams may follow one another in any order. Sections are numbered
  // from 1 (the newest); an entry defined by a newer section stays (CPDF_XRefEntries).
  bool LoadXRefSections(int64_t pos);

  // --- Classic sections ---
  bool LoadClassicSection(int64_t pos, uint32_t section, int64_t* prev);
  bool ReadClassicSection(int64_t pos, int64_t xrefStmPos, bool skip, uint32_t section);
  bool ReadClassicEntries(uint32_t first, uint32_t count, bool firstSubsection,
                          uint32_t section);
  CPDF_Owned<CPDF_DictObj> ReadClassicTrailer();

  // --- Cross-reference streams ---
  // The newest section's stream gives the trailer and sizes the arrays; a hybrid section's
  // `XRefStm` stream also fills the entries its table lists as free.
  enum class XRefStreamRole { kNewest, kOlder, kHybrid };
  bool LoadXRefStream(int64_t pos, XRefStreamRole role, uint32_t section, int64_t* prev);
  void DropReusedXRefStreams();

  // --- Rebuild ---
  bool Rebuild();

  // --- Security ---
  int SetupSecurity();
  void ReleaseSecurity();
  void CollectRecipients(CPDF_DictObj* encryptDict);

  // --- Objects ---
  // The indirect object at `pos`, under the lexer's lock, the position restored afterwards.
  // `expected` 0 takes the number read from the file. With `strict` the rebuild's stricter
  // rules apply; `end` receives where parsing stopped (-1 when the header did not read).
  // `numberRead` receives the object number found in the file.
  CPDF_Obj* ParseIndirectAt(CPDF_ObjTable* table, int64_t pos, uint32_t expected,
                            CPDF_ParseContext* context, bool strict, int64_t* end,
                            uint32_t* numberRead);
  CPDF_Obj* ParseFromObjectStream(CPDF_ObjTable* table, uint32_t objnum,
                                  CPDF_ParseContext* context);
  CPDF_ObjTable* Table() const;

  std::unique_ptr<CPDF_Doc> doc_;
  CPDF_SyntaxParser syntax_;
  // Decrypts and decodes stream data for the document's objects.
  CPDF_StreamDataReader streamDecoder_;
  IQZ_FileRead* file_ = nullptr;
  bool ownsFile_ = false;
  CPDF_ObjectStreamCache objectStreams_;
  std::unique_ptr<CPDF_ReferenceScanner> referenceScanner_;
  int fileVersion_ = 0;
  CPDF_Owned<CPDF_DictObj> trailer_;
  CPDF_DictObj* encryptDict_ = nullptr;
  // The handler in use: the one created from `Filter`, or the one the caller supplied.
  CPDF_SecurityHandler* security_ = nullptr;
  std::unique_ptr<CPDF_SecurityHandler> createdSecurity_;
  // Supplied by the caller before opening (SetSecurityHandler).
  CPDF_SecurityHandler* suppliedSecurity_ = nullptr;
  bool ownsSuppliedSecurity_ = false;
  std::unique_ptr<CPDF_CryptoHandler> crypto_;
  int64_t lastXRefOffset_ = 0;
  bool xrefStream_ = false;
  bool rebuilt_ = false;
  CPDF_XRefEntries entries_;
  // The cross-reference streams held in the document's table, with where each was read.
  struct XRefStreamAt {
    uint32_t number;
    int64_t position;
  };
  std::vector<XRefStreamAt> xrefStreams_;
  std::vector<CPDF_Owned<CPDF_DictObj>> olderTrailers_;
  // The numbers a document passed to Open already held (ascending); what the open itself
  // loads is unloaded before and after a rebuild.
  std::vector<uint32_t> heldBeforeOpen_;
  CQZ_ByteStr password_;
  std::vector<CQZ_ByteStr> recipients_;
  // Re-entrant indirect-object reads in progress (bounded by kMaxParseNesting).
  int parseDepth_ = 0;
};
