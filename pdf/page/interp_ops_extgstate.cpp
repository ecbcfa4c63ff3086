// The `gs` operator: applies an ExtGState dictionary to the stroke, text and extended records.
#include <algorithm>
#include <mutex>
#include <optional>

#include "pdf/fonts/font_cache.h"
#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/scalar_objects.h"
#include "pdf/objects/pdf_number_text.h"
#include "pdf/page/content_interpreter.h"
#include "pdf/page/doc_page_data.h"
#include "pdf/page/object_host.h"

namespace {

// The first four bytes of a key packed big-endian, as operator keys are: a longer key that
// begins like a known one is taken for it.
constexpr uint32_t PackKey(CQZ_ByteView key) {
  uint32_t packed = 0;
  // Short keys are filled with zero bytes on the right, so BG packs to 0x42470000 and BG2 to
  // 0x42473200. SMask is compared by SMas alone, 0x534D6173.
  for (int i = 0; i < 4; ++i) packed = packed << 8 | (i < key.GetLength() ? key[i] : 0);
  return packed;
}

float Clamped01(float value) { return std::clamp(value, 0.0f, 1.0f); }

}  // namespace

void CPDF_ContentInterpreter::HandleExtGState() {
  CPDF_Obj* found = FindResource("ExtGState", Text(0));
  // Only a plain dictionary will do; otherwise the graphic state stays as it is and
  // missingResource_ is raised.
  CPDF_DictObj* dict = KindOf(found) == kPdfDict ? AsDict(found) : nullptr;
  if (!dict) {
    missingResource_ = true;
    return;
  }
  CPDF_DocPageData* data = PageData();
  // Parsers of several pages may apply one shared dictionary.
  std::optional<std::lock_guard<std::mutex>> hold;
  // The lock is held until return, so it covers the whole walk in ApplyExtGState. A direct
  // dictionary is not locked.
  if (data && dict->IsIndirect()) hold.emplace(data->ExtGStateLock(dict));
  ApplyExtGState(dict);
}

void CPDF_ContentInterpreter::ApplyExtGState(CPDF_DictObj* dict) {
  CPDF_GraphicStates& states = state_.states;
  // The extended record is made writable at once because gsCtm is written at the end in any case.
  // Stroke and text records are made writable only when a key needs them, so they otherwise stay
  // shared.
  CPDF_ExtParams* ext = states.extParams.GetWritable();
  if (!ext) return;
  CPDF_DocPageData* data = PageData();
  for (int pos = dict->FirstEntry(); pos >= 0;) {
    CQZ_ByteStr key;
    CPDF_Obj* value = Follow(dict->NextEntry(pos, &key));
    // NextEntry has already moved pos on, so skipping an entry here still advances the walk.
    if (!value) continue;
    switch (PackKey(key)) {
      case PackKey("LW"):
        if (CPDF_StrokeParams* stroke = states.strokeParams.GetWritable())
          stroke->lineWidth = ToReal(value);
        break;
      case PackKey("LC"):
        if (CPDF_StrokeParams* stroke = states.strokeParams.GetWritable())
          stroke->lineCap = ToInt(value);
        break;
      case PackKey("LJ"):
        if (CPDF_StrokeParams* stroke = states.strokeParams.GetWritable())
          stroke->lineJoin = ToInt(value);
        break;
      case PackKey("ML"):
        if (CPDF_StrokeParams* stroke = states.strokeParams.GetWritable())
          stroke->miterLimit = ToReal(value);
        break;
      case PackKey("D"): {
        const CPDF_ArrayObj* dash = AsArray(value);
        if (!dash) break;
        if (CPDF_StrokeParams* stroke = states.strokeParams.GetWritable()) {
          // For D = [[3 2] 1] the dash array becomes {3, 2} and the phase 1. The old dashes must
          // be cleared first, as values are appended.
          const CPDF_ArrayObj* values = ArrayAt(dash, 0);
          stroke->dashArray.clear();
          for (int i = 0; i < Count(values); ++i) stroke->dashArray.push_back(RealAt(values, i));
          stroke->dashPhase = RealAt(dash, 1);
        }
        break;
      }
      case PackKey("RI"):
        ext->renderingIntent = RenderingIntentFromName(TextView(value));
        break;
      case PackKey("Font"): {
        const CPDF_ArrayObj* font = AsArray(value);
        if (!font) break;
        // The size is set before the font is checked, so it applies even when element 0 is
        // unusable.
        if (CPDF_TextParams* text = states.textParams.GetWritable())
          text->fontSize = CPDF_NumberText::WidenReal(RealAt(font, 1));
        // An element 0 that is no font dictionary keeps the current font.
        CPDF_DictObj* fontDict = DictAt(font, 0);
        if (!data || !fontDict || KindOf(TargetAt(font, 0)) != kPdfDict) break;
        CQZ_RetainPtr<CPDF_Font> loaded = data->Fonts().GetFont(fontDict);
        // A Type 3 font draws its glyphs with content streams, so it is prepared with these
        // resources and the current level before UseFont.
        if (loaded && loaded->IsType3())
          CPDF_FontCache::PrepareType3(loaded.Get(), resources_, &data->GlyphParser(), level_);
        UseFont(std::move(loaded));
        break;
      }
      case PackKey("OP"):
        ext->strokeOverprint = ToInt(value);
        // OP alone sets both overprints. Checking for op in the dictionary makes the result
        // independent of the order of the entries.
        if (!HasKey(dict, "op")) ext->fillOverprint = ext->strokeOverprint;
        break;
      case PackKey("op"):
        ext->fillOverprint = ToInt(value);
        break;
      case PackKey("OPM"):
        ext->overprintMode = ToInt(value);
        break;
      case PackKey("BG"):
        // BG2 wins over BG whichever comes first in the dictionary; UCR2 and TR2 win over UCR and
        // TR in the same way.
        if (!HasKey(dict, "BG2")) ext->blackGeneration = value;
        break;
      case PackKey("BG2"):
        ext->blackGeneration = value;
        break;
      case PackKey("UCR"):
        if (!HasKey(dict, "UCR2")) ext->undercolorRemoval = value;
        break;
      case PackKey("UCR2"):
        ext->undercolorRemoval = value;
        break;
      case PackKey("TR"):
        if (!HasKey(dict, "TR2")) ext->transfer = value;
        break;
      case PackKey("TR2"):
        ext->transfer = value;
        break;
      case PackKey("HT"):
        ext->halftone = value;
        break;
      case PackKey("FL"):
        ext->flatness = ToReal(value);
        break;
      case PackKey("SM"):
        ext->smoothness = ToReal(value);
        break;
      case PackKey("SA"):
        ext->strokeAdjust = ToInt(value);
        break;
      case PackKey("BM"): {
        const CQZ_ByteView name =
            AsArray(value) ? TextViewAt(AsArray(value), 0) : TextView(value);
        ext->SetBlendMode(name, data ? data->MessageSink() : nullptr);
        // The host is told only of codes above kBlendMultiply, and there may be no host.
        if (ext->blendCode > kBlendMultiply && host_) host_->SetHasBlend();
        break;
      }
      case PackKey("SMask"):
        // Anything but a dictionary, such as the name None, removes the mask. The matrix is stored
        // now, because a mask keeps the space in force when gs set it, whatever cm does later.
        if (KindOf(value) == kPdfDict) {
          ext->softMask = AsDict(value);
          ext->softMaskMatrix = state_.ctm;
        } else {
          ext->softMask = nullptr;
        }
        break;
      case PackKey("CA"):
        // Alpha out of range is pulled in: 1.5 becomes 1 and -0.2 becomes 0. CA and ca pack
        // differently, so case alone separates stroke from fill.
        ext->strokeAlpha = Clamped01(ToReal(value));
        break;
      case PackKey("ca"):
        ext->fillAlpha = Clamped01(ToReal(value));
        break;
      case PackKey("AIS"):
        ext->alphaIsShape = ToInt(value);
        break;
      case PackKey("TK"):
        ext->textKnockout = ToInt(value);
        break;
      default:
        break;
    }
  }
  ext->gsCtm = state_.ctm;
}
