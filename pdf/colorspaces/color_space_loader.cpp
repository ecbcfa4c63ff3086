/*
 * Builds a colour space from a PDF object, recursing into the spaces it is made of. Load starts
 * LoadAt, which follows references and sends names to LoadName, streams to LoadICC and arrays to
 * LoadArray, where the name in element 0 picks the builder. Builders fetch inner spaces through
 * LoadNested, which re-enters LoadAt one level deeper. The chain holds the arrays and streams now
 * being loaded, which stops cycles, while the depth limit bounds everything else. Failure is a
 * null result: ICC and tint spaces can survive a failed alternate, but Indexed and Pattern spaces
 * fail with their base.
 */
#include "pdf/colorspaces/color_space_loader.h"

#include <algorithm>
#include <cstring>

#include "pdf/colorspaces/cie_color_spaces.h"
#include "pdf/colorspaces/color_family_names.h"
#include "pdf/colorspaces/color_space_cache.h"
#include "pdf/colorspaces/color_space_limits.h"
#include "pdf/colorspaces/icc_color_space.h"
#include "pdf/colorspaces/indexed_color_space.h"
#include "pdf/colorspaces/pattern_color_space.h"
#include "pdf/colorspaces/tint_color_space.h"
#include "pdf/functions/function.h"
#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/scalar_objects.h"
#include "pdf/objects/stream_object.h"
#include "pdf/parser/filters/stream_reader.h"

namespace {

CQZ_RetainPtr<CPDF_ColorSpace> DeviceSpaceOf(CPDF_ColorSpaceCache& cache, uint32_t components) {
  switch (components) {
    case 1:
      return cache.GetStock(ColorFamily::kDeviceGray);
    case 3:
      return cache.GetStock(ColorFamily::kDeviceRGB);
    case 4:
      return cache.GetStock(ColorFamily::kDeviceCMYK);
    // No device space has 2 or more than 4 components, so an ICC space with such a count depends
    // on its own alternate.
    default:
      return nullptr;
  }
}

// A lookup table of exactly `size` bytes from a string or a stream's decoded data; a short
// table is padded with zeros (the missing entries read as the base's minimum) and a long one
// cut.
bool ReadLookup(const CPDF_Obj* obj, size_t size, std::vector<uint8_t>& lookup) {
  // Zeroing the full size first means a short copy below needs no separate padding step.
  lookup.assign(size, 0);
  if (const CPDF_StringObj* string = AsString(obj)) {
    const CQZ_ByteStr& bytes = string->Bytes();
    std::memcpy(lookup.data(), bytes.UData(), std::min(size, static_cast<size_t>(bytes.GetLength())));
    return true;
  }
  if (const CPDF_StreamObj* stream = AsStream(obj)) {
    CPDF_StreamReader reader;
    // A stream that cannot be read fails the whole lookup, whereas one that decodes to too few
    // bytes is accepted.
    if (!reader.ReadAll(stream, false)) return false;
    if (reader.Size() > 0) std::memcpy(lookup.data(), reader.Data(), std::min<size_t>(size, reader.Size()));
    return true;
  }
  return false;
}

}  // namespace

CQZ_RetainPtr<CPDF_ColorSpace> CPDF_ColorSpaceLoader::Load(const CPDF_Obj* obj) {
  chain_.clear();
  return LoadAt(obj, 0);
}

CQZ_RetainPtr<CPDF_ColorSpace> CPDF_ColorSpaceLoader::LoadAt(const CPDF_Obj* obj, int depth) {
  // The outermost object is at depth 0, so depths 0 to 8 load and 9 does not.
  if (depth > kMaxColorSpaceDepth) return nullptr;
  const CPDF_Obj* target = Follow(obj);
  // Names are not put on the chain; a resource name that leads back to itself is ended by the
  // depth limit, since LoadName adds one each time.
  if (const CPDF_NameObj* name = AsName(target)) return LoadName(name->Bytes(), depth);
  if (KindOf(target) != kPdfArray && KindOf(target) != kPdfStream) return nullptr;
  // An array or stream that contains itself, directly or through names and references.
  if (std::find(chain_.begin(), chain_.end(), target) != chain_.end()) return nullptr;
  // Every push is matched by the pop below, with no return in between. The same object may
  // therefore appear twice side by side in a space, just not inside itself.
  chain_.push_back(target);
  CQZ_RetainPtr<CPDF_ColorSpace> space;
  if (const CPDF_StreamObj* stream = AsStream(target)) {
    space = LoadICC(target, stream, depth);
  } else {
    space = LoadArray(AsArray(target), depth);
  }
  chain_.pop_back();
  return space;
}

CQZ_RetainPtr<CPDF_ColorSpace> CPDF_ColorSpaceLoader::LoadName(CQZ_ByteView name, int depth) {
  ColorFamily family;
  if (PDF_ColorFamilyOfName(name, family)) return cache_.GetStock(family);
  const CPDF_Obj* found = FindTarget(DictAt(resources_, "ColorSpace"), name);
  return found ? LoadAt(found, depth + 1) : nullptr;
}

CQZ_RetainPtr<CPDF_ColorSpace> CPDF_ColorSpaceLoader::LoadArray(const CPDF_ArrayObj* array,
                                                                int depth) {
  const CQZ_ByteView family = TextView(AsName(TargetAt(array, 0)));
  if (family.IsEmpty()) return nullptr;
  ColorFamily device;
  // A device name in an array gives the stock space and the other elements are ignored. Pattern is
  // held back because its array may carry an underlying space, which the stock one lacks.
  if (family != "Pattern" && PDF_ColorFamilyOfName(family, device)) return cache_.GetStock(device);
  if (family == "CalGray") return QZ_MakeRetain<CPDF_CalGrayColorSpace>(array);
  if (family == "CalRGB") return QZ_MakeRetain<CPDF_CalRGBColorSpace>(array);
  if (family == "Lab") return QZ_MakeRetain<CPDF_LabColorSpace>(array, DictAt(array, 1));
  if (family == "ICCBased") {
    const CPDF_StreamObj* stream = StreamAt(array, 1);
    if (!stream) return nullptr;
    if (std::find(chain_.begin(), chain_.end(), stream) != chain_.end()) return nullptr;
    // LoadAt has pushed just the array, so the profile stream is added here. If its `Alternate`
    // names the same stream again, the nested load returns null and LoadICC falls back to the
    // device space of N components.
    chain_.push_back(stream);
    CQZ_RetainPtr<CPDF_ColorSpace> space = LoadICC(array, stream, depth);
    chain_.pop_back();
    return space;
  }
  if (family == "Indexed" || family == "I") return LoadIndexed(array, depth);
  if (family == "Separation") return LoadTint(array, false, depth);
  if (family == "DeviceN") return LoadTint(array, true, depth);
  if (family == "Pattern") return LoadPattern(array, depth);
  return nullptr;
}

// Loads an inner space one level deeper and refuses kinds that may not be nested: a pattern space
// anywhere, and an indexed one when `noIndexed` is set, as for the base of another indexed space.
CQZ_RetainPtr<CPDF_ColorSpace> CPDF_ColorSpaceLoader::LoadNested(const CPDF_Obj* obj, int depth,
                                                                 bool noIndexed) {
  CQZ_RetainPtr<CPDF_ColorSpace> space = LoadAt(obj, depth + 1);
  if (!space || space->Family() == ColorFamily::kPattern) return nullptr;
  if (noIndexed && space->Family() == ColorFamily::kIndexed) return nullptr;
  return space;
}

// `source` is the array or the bare stream the space was reached by, and becomes its Source(),
// which the cache compares with its key. Only the stream's dictionary is read here, not the
// profile data.
CQZ_RetainPtr<CPDF_ColorSpace> CPDF_ColorSpaceLoader::LoadICC(const CPDF_Obj* source,
                                                              const CPDF_StreamObj* stream,
                                                              int depth) {
  const CPDF_DictObj* dict = stream->Dict();
  const int32_t n = IntAt(dict, "N");
  if (n < 1 || static_cast<uint32_t>(n) > kMaxColorComponents) return nullptr;
  const uint32_t components = static_cast<uint32_t>(n);
  CQZ_RetainPtr<CPDF_ColorSpace> alternate;
  if (HasKey(dict, "Alternate")) alternate = LoadNested(Find(dict, "Alternate"), depth, false);
  // An alternate that is missing, does not load or has another component count gives way to
  // the device space of N components.
  if (!alternate || alternate->ComponentCount() != components) {
    alternate = DeviceSpaceOf(cache_, components);
  }
  // Reached with null when N is, say, 2 and no alternate with two components loaded.
  if (!alternate) return nullptr;
  std::vector<float> range;
  // Without a usable `Range` the limits come from the alternate: a default Lab alternate gives
  // 0..100, -100..100, -100..100.
  if (!PDF_ReadNumbers(Find(dict, "Range"), 2 * components, range)) {
    range.clear();
    for (uint32_t i = 0; i < components; ++i) {
      float min = 0;
      float max = 1;
      alternate->ComponentRange(i, min, max);
      range.push_back(min);
      range.push_back(max);
    }
  }
  for (uint32_t i = 0; i < components; ++i) {
    // A reversed pair is put in order rather than refused, so 1 0 becomes 0 1.
    if (range[2 * i] > range[2 * i + 1]) std::swap(range[2 * i], range[2 * i + 1]);
  }
  return QZ_MakeRetain<CPDF_ICCColorSpace>(source, components, std::move(alternate),
                                           std::move(range));
}

CQZ_RetainPtr<CPDF_ColorSpace> CPDF_ColorSpaceLoader::LoadIndexed(const CPDF_ArrayObj* array,
                                                                  int depth) {
  if (Count(array) < 4) return nullptr;
  // The base must load first, as its component count sets the table size.
  CQZ_RetainPtr<CPDF_ColorSpace> base = LoadNested(At(array, 1), depth, true);
  const CPDF_Obj* hivalObj = TargetAt(array, 2);
  if (!base || KindOf(hivalObj) != kPdfNumber) return nullptr;
  const int32_t hival = std::min(ToInt(hivalObj), kMaxIndexedHival);
  // Zero is valid and means a table with one entry.
  if (hival < 0) return nullptr;
  std::vector<uint8_t> lookup;
  // One entry per index from 0 to `hival`: 255 with an RGB base needs 256 * 3 = 768 bytes. With
  // the limits on both factors the table stays within 8192 bytes, whatever the file asks for.
  const size_t size = static_cast<size_t>(hival + 1) * base->ComponentCount();
  if (!ReadLookup(TargetAt(array, 3), size, lookup)) return nullptr;
  return QZ_MakeRetain<CPDF_IndexedColorSpace>(array, std::move(base), hival, std::move(lookup));
}

CQZ_RetainPtr<CPDF_ColorSpace> CPDF_ColorSpaceLoader::LoadTint(const CPDF_ArrayObj* array,
                                                               bool deviceN, int depth) {
  // The four elements are the family, the colorant name or names, the alternate space and the tint
  // transform.
  if (Count(array) < 4) return nullptr;
  uint32_t components = 1;
  CPDF_TintColorSpace::Colorant colorant = CPDF_TintColorSpace::Colorant::kNamed;
  if (deviceN) {
    // The length of the names array alone sets the component count; the names themselves are not
    // looked at, so a DeviceN space keeps the named colorant kind.
    const int names = Count(ArrayAt(array, 1));
    if (names < 1 || static_cast<uint32_t>(names) > kMaxColorComponents) return nullptr;
    components = static_cast<uint32_t>(names);
  } else {
    const CPDF_Obj* name = TargetAt(array, 1);
    if (KindOf(name) != kPdfName) return nullptr;
    if (TextView(name) == "All") colorant = CPDF_TintColorSpace::Colorant::kAll;
    if (TextView(name) == "None") colorant = CPDF_TintColorSpace::Colorant::kNone;
  }
  // An alternate or a transform that does not load leaves a space that has its components
  // and defaults but no conversion.
  CQZ_RetainPtr<CPDF_ColorSpace> alternate = LoadNested(At(array, 2), depth, false);
  std::unique_ptr<CPDF_Function> transform = CPDF_Function::Load(At(array, 3));
  return QZ_MakeRetain<CPDF_TintColorSpace>(deviceN ? ColorFamily::kDeviceN
                                                    : ColorFamily::kSeparation,
                                            array, components, colorant, std::move(alternate),
                                            std::move(transform));
}

CQZ_RetainPtr<CPDF_ColorSpace> CPDF_ColorSpaceLoader::LoadPattern(const CPDF_ArrayObj* array,
                                                                  int depth) {
  CQZ_RetainPtr<CPDF_ColorSpace> base;
  // A lone [/Pattern] is valid and has no base. Once a base is given it must load, or the whole
  // space is refused.
  if (Count(array) > 1) {
    base = LoadNested(At(array, 1), depth, false);
    if (!base) return nullptr;
  }
  return QZ_MakeRetain<CPDF_PatternColorSpace>(array, std::move(base));
}
