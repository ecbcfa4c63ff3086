// An image XObject or inline image as page content holds it.
#pragma once

#include "base/retain_ptr.h"
#include "pdf/objects/pdf_object.h"

class CPDF_StreamObj;

class CPDF_PageImage : public CQZ_Retainable {
 public:
  // An inline image takes over its memory stream; an image XObject refers to the document's.
  static CQZ_RetainPtr<CPDF_PageImage> FromXObject(CPDF_StreamObj* stream);
  static CQZ_RetainPtr<CPDF_PageImage> FromInline(CPDF_Owned<CPDF_StreamObj> stream);
  ~CPDF_PageImage() override;

  CPDF_StreamObj* Stream() const { return stream_; }
  bool IsInline() const { return inline_; }
  // `ImageMask` true, or no `ColorSpace` entry (except for JPEG 2000 data, which bring
  // their own colour space).
  bool IsMask() const { return mask_; }

 private:
  CPDF_PageImage(CPDF_StreamObj* stream, bool isInline);

  CPDF_StreamObj* stream_;
  bool inline_;
  bool mask_;
};
