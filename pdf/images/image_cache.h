// The document's images: one per image stream with an object number, shared by every page.
#pragma once

#include <memory>

#include "base/retain_ptr.h"
#include "pdf/images/page_image.h"

class CPDF_Doc;
class CPDF_StreamObj;

class CPDF_ImageCache {
 public:
  explicit CPDF_ImageCache(CPDF_Doc* doc);
  ~CPDF_ImageCache();
  CPDF_ImageCache(const CPDF_ImageCache&) = delete;
  CPDF_ImageCache& operator=(const CPDF_ImageCache&) = delete;

  // The image of `stream` (an indirect object); null for a stream without object number.
  CQZ_RetainPtr<CPDF_PageImage> GetImage(CPDF_StreamObj* stream);
  void ReleaseImage(const CPDF_PageImage* image);

 private:
  struct Entries;
  CPDF_Doc* doc_;
  std::unique_ptr<Entries> entries_;
};
