/*
 * Hands out colour spaces, reusing those already built for the same document object. GetColorSpace
 * first reduces a resource name to the array or stream behind it, then looks that object up, and
 * on a miss runs a fresh loader, which calls back into GetStock for device and pattern spaces.
 * ReleaseColorSpace undoes the caching by way of the space's Source().
 */
#include "pdf/colorspaces/color_space_cache.h"

#include <unordered_map>

#include "pdf/colorspaces/color_family_names.h"
#include "pdf/colorspaces/color_space_loader.h"
#include "pdf/colorspaces/device_color_space.h"
#include "pdf/colorspaces/document_object.h"
#include "pdf/colorspaces/pattern_color_space.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/scalar_objects.h"

struct CPDF_ColorSpaceCache::Entries {
  // Keyed by object address, so an object must outlive its entry.
  std::unordered_map<const CPDF_Obj*, CQZ_RetainPtr<CPDF_ColorSpace>> loaded;
  CQZ_RetainPtr<CPDF_ColorSpace> gray;
  CQZ_RetainPtr<CPDF_ColorSpace> rgb;
  CQZ_RetainPtr<CPDF_ColorSpace> cmyk;
  CQZ_RetainPtr<CPDF_ColorSpace> pattern;
};

CPDF_ColorSpaceCache::CPDF_ColorSpaceCache(CPDF_Doc* doc)
    : doc_(doc), entries_(std::make_unique<Entries>()) {}

CPDF_ColorSpaceCache::~CPDF_ColorSpaceCache() = default;

CQZ_RetainPtr<CPDF_ColorSpace> CPDF_ColorSpaceCache::GetStock(ColorFamily family) {
  // The device families differ just in their slot, so they share the create-on-first-use step
  // after the switch; the pattern space has another class and returns early.
  CQZ_RetainPtr<CPDF_ColorSpace>* slot = nullptr;
  switch (family) {
    case ColorFamily::kDeviceGray:
      slot = &entries_->gray;
      break;
    case ColorFamily::kDeviceRGB:
      slot = &entries_->rgb;
      break;
    case ColorFamily::kDeviceCMYK:
      slot = &entries_->cmyk;
      break;
    case ColorFamily::kPattern:
      if (!entries_->pattern) {
        entries_->pattern = QZ_MakeRetain<CPDF_PatternColorSpace>(nullptr, nullptr);
      }
      return entries_->pattern;
    default:
      return nullptr;
  }
  if (!*slot) *slot = QZ_MakeRetain<CPDF_DeviceColorSpace>(family);
  return *slot;
}

CQZ_RetainPtr<CPDF_ColorSpace> CPDF_ColorSpaceCache::GetColorSpace(const CPDF_Obj* obj,
                                                                   const CPDF_DictObj* resources) {
  const CPDF_Obj* target = Follow(obj);
  // A name of a space in the resources: the space is the one of the object it names.
  if (const CPDF_NameObj* name = AsName(target)) {
    ColorFamily family;
    if (!PDF_ColorFamilyOfName(name->Bytes(), family)) {
      const CPDF_Obj* found = FindTarget(DictAt(resources, "ColorSpace"), name->Bytes());
      // If the resource entry is itself a name, the target stays the original name and the loader
      // resolves the chain, uncached.
      if (KindOf(found) == kPdfArray || KindOf(found) == kPdfStream) target = found;
    }
  }
  if (!target) return nullptr;
  // An inline image's space, a direct object of the caller's, is built afresh every time.
  const bool shared = KindOf(target) != kPdfName && PDF_IsDocumentObject(doc_, target);
  if (shared) {
    auto found = entries_->loaded.find(target);
    if (found != entries_->loaded.end()) return found->second;
  }
  CPDF_ColorSpaceLoader loader(*this, resources);
  CQZ_RetainPtr<CPDF_ColorSpace> space = loader.Load(target);
  // ReleaseColorSpace finds entries by Source(), so a space is stored only under its own source.
  // An array such as [/DeviceRGB] yields the stock space, whose source is null, and is not stored
  // here.
  if (shared && space && space->Source() == target) entries_->loaded[target] = space;
  return space;
}

void CPDF_ColorSpaceCache::ReleaseColorSpace(const CPDF_ColorSpace* space) {
  if (!space || !space->Source()) return;
  // The loader can build a second space from the same source as a nested one, so the entry must
  // also hold this very pointer. A caller that still keeps its own reference makes the count 2 and
  // nothing is dropped.
  auto found = entries_->loaded.find(space->Source());
  // Dropped only when the cache's hold is the last one.
  if (found != entries_->loaded.end() && found->second.Get() == space && space->RefCount() == 1) {
    entries_->loaded.erase(found);
  }
}
