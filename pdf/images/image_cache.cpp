#include "pdf/images/image_cache.h"

#include <unordered_map>

#include "pdf/objects/document.h"
#include "pdf/objects/stream_object.h"

struct CPDF_ImageCache::Entries {
  // By object number: the stream object of a number stays the same while the table holds it.
  std::unordered_map<uint32_t, CQZ_RetainPtr<CPDF_PageImage>> images;
};

CPDF_ImageCache::CPDF_ImageCache(CPDF_Doc* doc)
    : doc_(doc), entries_(std::make_unique<Entries>()) {}

CPDF_ImageCache::~CPDF_ImageCache() = default;

CQZ_RetainPtr<CPDF_PageImage> CPDF_ImageCache::GetImage(CPDF_StreamObj* stream) {
  if (!stream || !stream->IsIndirect() || stream->IsDeleted()) return nullptr;
  const uint32_t objnum = stream->ObjNum();
  auto found = entries_->images.find(objnum);
  if (found != entries_->images.end()) {
    if (found->second->Stream() == stream) return found->second;
    // The table reloaded the number: the old image refers to a stream that is gone.
    entries_->images.erase(found);
  }
  CQZ_RetainPtr<CPDF_PageImage> image = CPDF_PageImage::FromXObject(stream);
  // Only streams the document's table holds are remembered.
  if (image && doc_ && doc_->Table().HeldObject(objnum) == stream) {
    entries_->images[objnum] = image;
  }
  return image;
}

void CPDF_ImageCache::ReleaseImage(const CPDF_PageImage* image) {
  if (!image || !image->Stream()) return;
  auto found = entries_->images.find(image->Stream()->ObjNum());
  // Dropped only when the cache's hold is the last one.
  if (found != entries_->images.end() && found->second.Get() == image && image->RefCount() == 1) {
    entries_->images.erase(found);
  }
}
