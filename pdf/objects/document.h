// The loaded document: its object table, catalog, information dictionary, file identifiers
// and page list.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "base/byte_string.h"
#include "base/mem_mgr.h"
#include "pdf/objects/object_table.h"

class CPDF_DictObj;
class CPDF_DocPageData;
class CPDF_StreamObj;
class IPDF_ObjectSource;

// Destroys the page module's per-document data, which this library knows by name only: the
// module that installs the data gives the function along with it.
struct CPDF_DocPageDataDeleter {
  void (*destroy)(CPDF_DocPageData*) = nullptr;
  void operator()(CPDF_DocPageData* data) const { destroy(data); }
};
using CPDF_DocPageDataPtr = std::unique_ptr<CPDF_DocPageData, CPDF_DocPageDataDeleter>;

class CPDF_Doc : public CQZ_Object {
 public:
  // `source` may be null for a document built in memory; it must outlive the document.
  explicit CPDF_Doc(IPDF_ObjectSource* source);
  ~CPDF_Doc();
  CPDF_Doc(const CPDF_Doc&) = delete;
  CPDF_Doc& operator=(const CPDF_Doc&) = delete;

  CPDF_ObjTable& Table() { return table_; }

  // Reads the catalog, the information dictionary and the file identifiers from the source
  // and sizes the page list to the page count. False when there is no catalog. May be called
  // again after the source changed.
  bool Load();

  CPDF_DictObj* Catalog() const { return catalog_; }
  CPDF_DictObj* Info() const { return info_; }
  // The first (0) or second (1) string of the trailer's `ID` array; empty when absent.
  CQZ_ByteStr FileId(int index) const;

  int PageCount();
  // The page dictionary of `index`, or none.
  CPDF_DictObj* PageAt(int index);
  // Kids examined so far by the page count at load and by all page look-ups; both are bounded
  // (kMaxPageCountSteps, kMaxPageFindSteps).
  int64_t PageWalkSteps();
  // Calls `visit(index, page)` for each page that can be found, in order, until it answers
  // false. What a visit loads, the page included, is unloaded after it unless it was changed
  // (page-tree nodes stay, as every later look-up goes down through them), so that a walk
  // over all pages holds about one page at a time: the page, and anything loaded through it,
  // may be used only during its visit.
  void VisitPages(const std::function<bool(int, CPDF_DictObj*)>& visit);

  // The numbers among `candidates` that a page other than `page` names as its content
  // (CPDF_SharedContentSearch), ascending; one walk over the pages.
  std::vector<uint32_t> SharedContent(const CPDF_DictObj* page,
                                      std::vector<uint32_t> candidates);
  // Whether a page other than `page` uses the stream numbered `objnum` as its content.
  bool IsContentShared(uint32_t objnum, const CPDF_DictObj* page);
  // The stream into which `page`'s regenerated content is written: its own content stream
  // when no other page uses it (further streams of a content array are emptied), otherwise a
  // new empty stream put as the page's `Contents`. None when `Contents` is of another kind.
  CPDF_StreamObj* ContentStreamForRewrite(CPDF_DictObj* page);
  // The same with the answer of SharedContent for the page's content streams already known:
  // `shared` (ascending) lists those that other pages use.
  CPDF_StreamObj* ContentStreamForRewrite(CPDF_DictObj* page, const std::vector<uint32_t>& shared);

  // Set by the reader when the catalog's `Metadata` stream was compressed.
  bool MetadataWasCompressed() const { return metadataWasCompressed_; }
  void SetMetadataWasCompressed(bool compressed) { metadataWasCompressed_ = compressed; }
  // Set by the metadata code when the `Metadata` stream exists but yields no XML element.
  bool MetadataUnreadable() const { return metadataUnreadable_; }
  void SetMetadataUnreadable(bool unreadable) { metadataUnreadable_ = unreadable; }

  // Per-document data of the page module (CPDF_DocPageData::Get installs it).
  CPDF_DocPageData* PageData() const { return pageData_.get(); }
  void SetPageData(CPDF_DocPageDataPtr data) { pageData_ = std::move(data); }

 private:
  struct CountWalk;
  struct FindLevel;
  // Pages to pass on arriving at a node, [from, to), for which a look-up is known to fail.
  struct FailedSpan {
    int64_t from = 0;
    int64_t to = 0;
  };

  // The catalog's `Pages` dictionary, or none.
  CPDF_DictObj* PagesRoot() const;
  int PageCountAtLoad();
  int64_t CountPages(CPDF_DictObj* node, int depth, CountWalk& walk);
  // Caller holds pagesLock_.
  CPDF_DictObj* FindPage(CPDF_DictObj* node, int index);
  // Records that arriving at `failed` with pages to pass in `span` fails, and what follows
  // for each node of `path` above it; answers none.
  CPDF_DictObj* FailPageWalk(const std::vector<FindLevel>& path, const CPDF_DictObj* failed,
                             FailedSpan span);
  void RecordPage(int64_t index, const CPDF_DictObj* page);
  // Unloads what a page visit loaded (see VisitPages), except `spared`; what stays for
  // another reason is added to `kept` (may be null).
  void UnloadVisited(const std::vector<uint32_t>& loaded, const CPDF_Obj* spared,
                     std::vector<uint32_t>* kept);

  // Declared first: destroyed last, after everything that may point into it.
  CPDF_ObjTable table_;
  CPDF_DictObj* catalog_ = nullptr;
  CPDF_DictObj* info_ = nullptr;
  CQZ_ByteStr fileIds_[2];
  // One object number per page index, 0 while not found.
  std::vector<uint32_t> pageNums_;
  // Where the last successful page-tree walk stopped, for page `walkIndex_`: on each level the
  // kid examined last and the pages still to pass on arriving at it. A walk for a later page
  // passes the same kids in the same way, so it starts from there (see FindPage).
  struct WalkStep {
    int kid = 0;
    int64_t pagesToPass = 0;
  };
  std::vector<WalkStep> walkSteps_;
  int64_t walkIndex_ = -1;
  // Page-tree nodes (by object number) and the spans of pages to pass for which a walk
  // arriving there is known to fail, so that no look-up repeats a failed descent.
  std::unordered_map<uint32_t, FailedSpan> failedSpans_;
  // Kids examined by the page count at load and by the look-ups since.
  int64_t pageCountSteps_ = 0;
  int64_t pageFindSteps_ = 0;
  std::mutex pagesLock_;
  bool metadataWasCompressed_ = false;
  bool metadataUnreadable_ = false;
  // Declared last: the page module's caches may point at objects of the table and go first.
  CPDF_DocPageDataPtr pageData_;
};
