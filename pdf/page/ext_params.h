// The extended graphic state (`gs`): blend mode, soft mask, alphas, overprint and the device
// parameters that page content carries but this engine does not apply.
#pragma once

#include <cstdint>

#include "base/byte_string.h"
#include "base/byte_view.h"
#include "base/geometry/affine.h"

class CPDF_DictObj;
class CPDF_Obj;
class IPDF_MessageSink;

// Blend-mode codes; Normal and Compatible share 0.
enum BlendModeCode : int32_t {
  kBlendNormal = 0,
  kBlendMultiply = 1,
  kBlendScreen = 2,
  kBlendOverlay = 3,
  kBlendDarken = 4,
  kBlendLighten = 5,
  kBlendColorDodge = 6,
  kBlendColorBurn = 7,
  kBlendHardLight = 8,
  kBlendSoftLight = 9,
  kBlendDifference = 10,
  kBlendExclusion = 11,
  kBlendHue = 21,
  kBlendSaturation = 22,
  kBlendColor = 23,
  kBlendLuminosity = 24,
};

// Rendering intents in code order; the generator writes them back by code.
enum RenderingIntent : int32_t {
  kIntentRelativeColorimetric = 0,
  kIntentAbsoluteColorimetric = 1,
  kIntentSaturation = 2,
  kIntentPerceptual = 3,
};

// The code of a blend-mode name; an unknown name gives kBlendNormal and the warning
// "Unsupported Blend Type" to `sink` (when there is one).
int32_t BlendModeFromName(CQZ_ByteView name, IPDF_MessageSink* sink);
int32_t RenderingIntentFromName(CQZ_ByteView name);
// "RelativeColorimetric" for codes outside 0..3.
CQZ_ByteView RenderingIntentName(int32_t code);

struct CPDF_ExtParams {
  CQZ_ByteStr blendName = "Normal";
  int32_t blendCode = kBlendNormal;
  // Objects of the document, not owned.
  CPDF_DictObj* softMask = nullptr;
  CQZ_Affine softMaskMatrix;
  float strokeAlpha = 1;
  float fillAlpha = 1;
  CPDF_Obj* transfer = nullptr;
  // The CTM when the `gs` was applied.
  CQZ_Affine gsCtm;
  int32_t renderingIntent = kIntentRelativeColorimetric;
  int32_t strokeAdjust = 0;
  int32_t alphaIsShape = 0;
  int32_t textKnockout = 0;
  int32_t strokeOverprint = 0;
  int32_t fillOverprint = 0;
  int32_t overprintMode = 0;
  CPDF_Obj* blackGeneration = nullptr;
  CPDF_Obj* undercolorRemoval = nullptr;
  CPDF_Obj* halftone = nullptr;
  float flatness = 1;
  float smoothness = 0;

  // Sets name and code from `name`; a name longer than kMaxBlendNameLength changes nothing.
  void SetBlendMode(CQZ_ByteView name, IPDF_MessageSink* sink);
};
