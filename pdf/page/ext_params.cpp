/*
 * Turns blend-mode and rendering-intent names into codes, and intent codes back into names.
 * SetBlendMode keeps the name as given beside its code, so an unknown name retains its spelling
 * while the code falls back to kBlendNormal.
 */
#include "pdf/page/ext_params.h"

#include "pdf/page/message_sink.h"
#include "pdf/page/page_limits.h"

namespace {

// The length is tested first, so that Left(4) has four bytes to take; shorter names match no
// prefix.
bool StartsWith4(CQZ_ByteView name, const char (&prefix)[5]) {
  return name.GetLength() >= 4 && name.Left(4) == CQZ_ByteView(prefix, 4);
}

}  // namespace

// Names are told apart by their first four bytes, and by the length where two share them.
int32_t BlendModeFromName(CQZ_ByteView name, IPDF_MessageSink* sink) {
  struct Entry {
    const char prefix[5];
    int32_t code;
  };
  static constexpr Entry kByPrefix[] = {
      {"Norm", kBlendNormal},     {"Comp", kBlendNormal},    {"Mult", kBlendMultiply},
      {"Scre", kBlendScreen},     {"Over", kBlendOverlay},   {"Dark", kBlendDarken},
      {"Ligh", kBlendLighten},    {"Hard", kBlendHardLight}, {"Soft", kBlendSoftLight},
      {"Diff", kBlendDifference}, {"Excl", kBlendExclusion}, {"Satu", kBlendSaturation},
      {"Lumi", kBlendLuminosity},
  };
  for (const Entry& entry : kByPrefix) {
    if (StartsWith4(name, entry.prefix)) return entry.code;
  }
  // Three bytes can never pass StartsWith4, so this name is compared whole.
  if (name == CQZ_ByteView("Hue")) return kBlendHue;
  if (StartsWith4(name, "Colo")) {
    // ColorDodge has 10 bytes and ColorBurn 9; any other length, such as the 5 of Color, gives
    // kBlendColor.
    if (name.GetLength() == 10) return kBlendColorDodge;
    if (name.GetLength() == 9) return kBlendColorBurn;
    return kBlendColor;
  }
  if (sink) sink->Warning("Unsupported Blend Type");
  return kBlendNormal;
}

int32_t RenderingIntentFromName(CQZ_ByteView name) {
  if (StartsWith4(name, "Abso")) return kIntentAbsoluteColorimetric;
  if (StartsWith4(name, "Satu")) return kIntentSaturation;
  if (StartsWith4(name, "Perc")) return kIntentPerceptual;
  // Unknown and short names end here too, together with RelativeColorimetric itself.
  return kIntentRelativeColorimetric;
}

CQZ_ByteView RenderingIntentName(int32_t code) {
  static constexpr const char* kNames[] = {"RelativeColorimetric", "AbsoluteColorimetric",
                                           "Saturation", "Perceptual"};
  return code >= 0 && code <= 3 ? CQZ_ByteView(kNames[code]) : CQZ_ByteView(kNames[0]);
}

void CPDF_ExtParams::SetBlendMode(CQZ_ByteView name, IPDF_MessageSink* sink) {
  if (static_cast<size_t>(name.GetLength()) > kMaxBlendNameLength) return;
  blendCode = BlendModeFromName(name, sink);
  blendName = CQZ_ByteStr(name);
}
