/*
 * Fills a document from its object source. Load first drops the results of an earlier run,
 * clearing the page state under pagesLock_, then raises the table's last object number before it
 * reads any object. Without a source or a catalog it stops early with an empty page list.
 */
#include "pdf/objects/document.h"

#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/object_source.h"

CPDF_Doc::CPDF_Doc(IPDF_ObjectSource* source) : table_(source) {}

CPDF_Doc::~CPDF_Doc() = default;

bool CPDF_Doc::Load() {
  catalog_ = nullptr;
  info_ = nullptr;
  fileIds_[0].Clear();
  fileIds_[1].Clear();
  {
    std::lock_guard lock(pagesLock_);
    pageNums_.clear();
    walkSteps_.clear();
    walkIndex_ = -1;
    failedSpans_.clear();
    pageCountSteps_ = 0;
    pageFindSteps_ = 0;
  }
  IPDF_ObjectSource* source = table_.Source();
  if (!source) return false;
  table_.RaiseLastObjNum(source->LastObjNum());
  catalog_ = ToDict(table_.ObjectAt(source->RootNumber()));
  if (!catalog_) return false;
  info_ = ToDict(table_.ObjectAt(source->InfoNumber()));
  if (const CPDF_ArrayObj* ids = source->IDArray()) {
    fileIds_[0] = TextAt(ids, 0);
    fileIds_[1] = TextAt(ids, 1);
  }
  const int count = PageCountAtLoad();
  std::lock_guard lock(pagesLock_);
  pageNums_.assign(static_cast<size_t>(count), 0);
  return true;
}

CQZ_ByteStr CPDF_Doc::FileId(int index) const {
  // Other indexes, such as -1 or 2, give an empty string instead of reading outside the array.
  return index == 0 || index == 1 ? fileIds_[index] : CQZ_ByteStr();
}
