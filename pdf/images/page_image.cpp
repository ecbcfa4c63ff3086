#include "pdf/images/page_image.h"

#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/scalar_objects.h"
#include "pdf/objects/stream_object.h"

namespace {

// The stored entry; an inline image may use the abbreviated key instead.
const CPDF_Obj* EntryOf(const CPDF_DictObj* dict, CQZ_ByteView key, CQZ_ByteView shortKey,
                        bool isInline) {
  const CPDF_Obj* value = Find(dict, key);
  if (!value && isInline) value = Find(dict, shortKey);
  return value;
}

// JPEG 2000 data carry their own colour space, so such an image needs no `ColorSpace` entry.
bool IsJpxImage(const CPDF_DictObj* dict) {
  const CPDF_Obj* filter = FindTarget(dict, "Filter");
  if (TextView(AsName(filter)) == "JPXDecode") return true;
  const CPDF_ArrayObj* filters = AsArray(filter);
  for (int i = 0; i < Count(filters); ++i) {
    if (TextView(AsName(TargetAt(filters, i))) == "JPXDecode") return true;
  }
  return false;
}

bool IsImageMask(const CPDF_StreamObj* stream, bool isInline) {
  const CPDF_DictObj* dict = stream ? stream->Dict() : nullptr;
  const CPDF_BoolObj* mask = AsBool(Follow(EntryOf(dict, "ImageMask", "IM", isInline)));
  if (mask && mask->Value()) return true;
  return !EntryOf(dict, "ColorSpace", "CS", isInline) && !IsJpxImage(dict);
}

}  // namespace

CPDF_PageImage::CPDF_PageImage(CPDF_StreamObj* stream, bool isInline)
    : stream_(stream), inline_(isInline), mask_(IsImageMask(stream, isInline)) {}

CPDF_PageImage::~CPDF_PageImage() {
  if (inline_) Discard(stream_);
}

CQZ_RetainPtr<CPDF_PageImage> CPDF_PageImage::FromXObject(CPDF_StreamObj* stream) {
  if (!stream) return nullptr;
  return CQZ_RetainPtr<CPDF_PageImage>(new CPDF_PageImage(stream, false));
}

CQZ_RetainPtr<CPDF_PageImage> CPDF_PageImage::FromInline(CPDF_Owned<CPDF_StreamObj> stream) {
  if (!stream) return nullptr;
  CPDF_PageImage* image = new CPDF_PageImage(stream.get(), true);
  // Without the image (memory ran out) the stream stays with `stream` and goes with it.
  if (image) stream.release();
  return CQZ_RetainPtr<CPDF_PageImage>(image);
}
