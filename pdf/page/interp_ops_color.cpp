// Colour operators: cs CS sc SC scn SCN g G rg RG k K.
#include <algorithm>

#include "pdf/colorspaces/color_space_cache.h"
#include "pdf/objects/dict_object.h"
#include "pdf/page/color_value.h"
#include "pdf/page/content_interpreter.h"
#include "pdf/page/content_limits.h"
#include "pdf/page/doc_page_data.h"
#include "pdf/patterns/pattern_cache.h"

namespace {

// Carries out the colour operators on the pair of fill and stroke colours in the current graphics
// state. The handlers read operands by their distance from the last one pushed, so index 0 is the
// last operand written, and pass a fill flag that picks the side to change. Spaces and patterns
// are looked up through the page data's caches, with the resources supplying the named ones. Once
// a colour has changed, UpdateHint copies its RGB hint into the pair.
CPDF_ColorValue& ColorOf(CPDF_ColorPair& pair, bool fill) { return fill ? pair.fill : pair.stroke; }

// fillRGB and strokeRGB are copies, so they go stale unless this runs after the colour changes.
void UpdateHint(CPDF_ColorPair& pair, bool fill) {
  (fill ? pair.fillRGB : pair.strokeRGB) = ColorOf(pair, fill).RGBHint();
}

struct Device {
  const char* name;
  // Key in the ColorSpace resources whose entry, if it loads, replaces the device space.
  const char* defaultName;
  ColorFamily family;
};
constexpr Device kDevices[] = {
    {"DeviceGray", "DefaultGray", ColorFamily::kDeviceGray},
    {"DeviceRGB", "DefaultRGB", ColorFamily::kDeviceRGB},
    {"DeviceCMYK", "DefaultCMYK", ColorFamily::kDeviceCMYK},
};

}  // namespace

// A family with no row in kDevices, such as kPattern, goes straight to the stock space.
CQZ_RetainPtr<CPDF_ColorSpace> CPDF_ContentInterpreter::DeviceSpace(ColorFamily family) {
  CPDF_DocPageData* data = PageData();
  if (!data) return nullptr;
  CPDF_ColorSpaceCache& cache = data->ColorSpaces();
  for (const Device& device : kDevices) {
    if (device.family != family) continue;
    if (const CPDF_Obj* substitute = FindResource("ColorSpace", device.defaultName)) {
      // A substitute that does not load is ignored: the loop runs out and the stock space is
      // returned.
      if (CQZ_RetainPtr<CPDF_ColorSpace> space = cache.GetColorSpace(substitute, resources_))
        return space;
    }
  }
  return cache.GetStock(family);
}

// A null space changes nothing, so callers can pass on a failed lookup unchecked.
void CPDF_ContentInterpreter::SetColorSpace(bool fill, CQZ_RetainPtr<CPDF_ColorSpace> space) {
  CPDF_ColorPair* pair = state_.states.colorPair.GetWritable();
  if (!pair || !space) return;
  ColorOf(*pair, fill).SetSpace(std::move(space));
  UpdateHint(*pair, fill);
}

// A null space means the values belong to the space already set, as for sc and scn. A given space
// has to go in first, because the values are then set in it.
void CPDF_ContentInterpreter::SetColorValues(bool fill, CQZ_RetainPtr<CPDF_ColorSpace> space,
                                             const float* values, uint32_t count) {
  CPDF_ColorPair* pair = state_.states.colorPair.GetWritable();
  CPDF_DocPageData* data = PageData();
  if (!pair) return;
  CPDF_ColorValue& color = ColorOf(*pair, fill);
  // A colour that has no space yet takes the stock gray, without a look at DefaultGray.
  if (!space && !color.Space() && data) space = data->ColorSpaces().GetStock(ColorFamily::kDeviceGray);
  if (space) color.SetSpace(std::move(space));
  // Too few values leave the colour as it was.
  if (color.SetValues(values, count)) UpdateHint(*pair, fill);
}

// Pattern and the device names are matched before the resources, so a resource entry under one of
// those names is not reached. DeviceRGB still honours DefaultRGB, through DeviceSpace.
void CPDF_ContentInterpreter::SelectColorSpace(bool fill) {
  CPDF_DocPageData* data = PageData();
  if (!data) return;
  CPDF_ColorSpaceCache& cache = data->ColorSpaces();
  const CQZ_ByteStr name = Text(0);
  if (name == "Pattern") {
    SetColorSpace(fill, cache.GetStock(ColorFamily::kPattern));
    return;
  }
  for (const Device& device : kDevices) {
    if (name != device.name) continue;
    SetColorSpace(fill, DeviceSpace(device.family));
    return;
  }
  const CPDF_Obj* resource = FindResource("ColorSpace", name);
  CQZ_RetainPtr<CPDF_ColorSpace> space =
      resource ? cache.GetColorSpace(resource, resources_) : nullptr;
  // The old colour stays in force and the flag records the failed lookup.
  if (!space) {
    missingResource_ = true;
    return;
  }
  SetColorSpace(fill, std::move(space));
}

void CPDF_ContentInterpreter::HandleFillSpace() {
  if (!TextOnly()) SelectColorSpace(true);
}

void CPDF_ContentInterpreter::HandleStrokeSpace() {
  if (!TextOnly()) SelectColorSpace(false);
}

// The count must not exceed kOperandSlots, the size of the local array.
void CPDF_ContentInterpreter::SetNumberColor(bool fill, int first, int count) {
  // Operands `first + count - 1` .. `first`, in push order.
  float values[kOperandSlots];
  // For 0.1 0.2 0.3 sc the count is 3 and the indexes run 2, 1, 0, which gives 0.1, 0.2, 0.3.
  for (int i = 0; i < count; ++i) values[i] = FloatNumber(first + count - 1 - i);
  SetColorValues(fill, nullptr, values, static_cast<uint32_t>(count));
}

void CPDF_ContentInterpreter::HandleFillValues() {
  // Given five operands, indexes 3 to 0 are read, so the last four are used and the first is
  // dropped.
  if (!TextOnly()) SetNumberColor(true, 0, std::min(OperandCount(), 4));
}

void CPDF_ContentInterpreter::HandleStrokeValues() {
  if (!TextOnly()) SetNumberColor(false, 0, std::min(OperandCount(), 4));
}

void CPDF_ContentInterpreter::SetPatternColor(bool fill) {
  CPDF_DocPageData* data = PageData();
  CPDF_Obj* resource = FindResource("Pattern", Text(0));
  const uint8_t kind = KindOf(resource);
  // A shading pattern is a dictionary and a tiling pattern is a stream; nothing else can be a
  // pattern.
  if (!data || (kind != kPdfDict && kind != kPdfStream)) {
    missingResource_ = true;
    return;
  }
  // The pattern is placed by baseCtm rather than ctm, so a cm before scn does not move it.
  CQZ_RetainPtr<CPDF_Pattern> pattern =
      data->Patterns().GetPattern(resource, false, state_.baseCtm);
  CPDF_ColorPair* pair = state_.states.colorPair.GetWritable();
  if (!pattern || !pair) return;
  CPDF_ColorValue& color = ColorOf(*pair, fill);
  // A Pattern space chosen earlier is kept, since it may carry the base space that an uncoloured
  // pattern's components belong to.
  if (!color.IsPattern()) color.SetSpace(data->ColorSpaces().GetStock(ColorFamily::kPattern));
  // The name is operand 0 and the components lie before it: 0.2 0.4 0.6 /P0 scn gives a count of
  // 3, and indexes 3, 2, 1 yield 0.2, 0.4, 0.6.
  const int count = OperandCount() - 1;
  float components[kOperandSlots];
  for (int i = 0; i < count; ++i) components[i] = FloatNumber(count - i);
  if (color.SetPattern(std::move(pattern), components, static_cast<uint32_t>(count)))
    UpdateHint(*pair, fill);
}

void CPDF_ContentInterpreter::HandleFillValuesN() {
  if (TextOnly()) return;
  // The last operand alone decides: a name there means a pattern, with or without components
  // before it.
  if (syntax_.Operands().IsName(0))
    SetPatternColor(true);
  else
    SetNumberColor(true, 0, OperandCount());
}

void CPDF_ContentInterpreter::HandleStrokeValuesN() {
  if (TextOnly()) return;
  if (syntax_.Operands().IsName(0))
    SetPatternColor(false);
  else
    SetNumberColor(false, 0, OperandCount());
}

// As readers do, the value operators' device space is the one a Default space stands in for.
void CPDF_ContentInterpreter::HandleFillGray() {
  // There is no TextOnly check here or in the RGB and CMYK handlers, so they set colours in that
  // mode too.
  const float gray = FloatNumber(0);
  SetColorValues(true, DeviceSpace(ColorFamily::kDeviceGray), &gray, 1);
}

void CPDF_ContentInterpreter::HandleStrokeGray() {
  const float gray = FloatNumber(0);
  SetColorValues(false, DeviceSpace(ColorFamily::kDeviceGray), &gray, 1);
}

// An operator with the wrong operand count is passed over, as readers do; the content goes on.
void CPDF_ContentInterpreter::HandleFillRGB() {
  if (OperandCount() != 3) return;
  // In 1 0 0 rg the 1 is at index 2, so the array becomes 1, 0, 0.
  const float rgb[3] = {FloatNumber(2), FloatNumber(1), FloatNumber(0)};
  SetColorValues(true, DeviceSpace(ColorFamily::kDeviceRGB), rgb, 3);
}

void CPDF_ContentInterpreter::HandleStrokeRGB() {
  if (OperandCount() != 3) return;
  const float rgb[3] = {FloatNumber(2), FloatNumber(1), FloatNumber(0)};
  SetColorValues(false, DeviceSpace(ColorFamily::kDeviceRGB), rgb, 3);
}

void CPDF_ContentInterpreter::HandleFillCMYK() {
  if (OperandCount() != 4) return;
  const float cmyk[4] = {FloatNumber(3), FloatNumber(2), FloatNumber(1), FloatNumber(0)};
  SetColorValues(true, DeviceSpace(ColorFamily::kDeviceCMYK), cmyk, 4);
}

void CPDF_ContentInterpreter::HandleStrokeCMYK() {
  if (OperandCount() != 4) return;
  const float cmyk[4] = {FloatNumber(3), FloatNumber(2), FloatNumber(1), FloatNumber(0)};
  SetColorValues(false, DeviceSpace(ColorFamily::kDeviceCMYK), cmyk, 4);
}
