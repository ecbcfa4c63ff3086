/*
 * Creates a document's page data on first request and hands out one mutex per ExtGState
 * dictionary.
 */
#include "pdf/page/doc_page_data.h"

namespace {

void Destroy(CPDF_DocPageData* data) { std::default_delete<CPDF_DocPageData>()(data); }

}  // namespace

CPDF_DocPageData* CPDF_DocPageData::Get(CPDF_Doc* doc) {
  if (!doc) return nullptr;
  if (CPDF_DocPageData* data = doc->PageData()) return data;
  auto data = std::make_unique<CPDF_DocPageData>(doc);
  CPDF_DocPageData* raw = data.get();
  // Ownership passes to the document, which frees the data through Destroy.
  doc->SetPageData(CPDF_DocPageDataPtr(data.release(), CPDF_DocPageDataDeleter{&Destroy}));
  return raw;
}

CPDF_DocPageData::CPDF_DocPageData(CPDF_Doc* doc)
    : glyphParser_(doc), colorSpaces_(doc), patterns_(doc, &colorSpaces_), images_(doc) {}

CPDF_DocPageData::~CPDF_DocPageData() = default;

// The guard covers only the map: locking the returned mutex is left to the caller.
std::mutex& CPDF_DocPageData::ExtGStateLock(const CPDF_DictObj* dict) {
  std::lock_guard<std::mutex> guard(locksGuard_);
  std::unique_ptr<std::mutex>& lock = extGStateLocks_[dict];
  if (!lock) lock = std::make_unique<std::mutex>();
  return *lock;
}
