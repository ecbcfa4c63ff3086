// Marked content and compatibility sections: BMC BDC EMC BX EX, and the Type 3 glyph metrics
// d0 d1.
#include "pdf/objects/dict_object.h"
#include "pdf/page/content_interpreter.h"
#include "pdf/page/content_limits.h"
#include "pdf/page/text_params.h"

void CPDF_ContentInterpreter::HandleBeginMarked() {
  if (!options_.markedContent) return;
  if (marks_.Count() >= kMaxMarkDepth) {
    ++markOverflow_;
    return;
  }
  marks_.PushEntry(Text(0), nullptr, false, ++markSequences_);
}

void CPDF_ContentInterpreter::HandleBeginMarkedDict() {
  if (!options_.markedContent) return;
  CPDF_Obj* properties = Object(0);
  CPDF_DictObj* dict = nullptr;
  bool direct = false;
  if (KindOf(properties) == kPdfName) {
    CPDF_Obj* found = FindResource("Properties", TextView(properties));
    dict = KindOf(found) == kPdfDict ? AsDict(found) : nullptr;
  } else if (KindOf(properties) == kPdfDict) {
    dict = AsDict(properties);
    direct = true;
  }
  // A property list that is not found pushes nothing; its EMC then closes the enclosing
  // sequence.
  if (!dict) return;
  if (marks_.Count() >= kMaxMarkDepth) {
    ++markOverflow_;
    return;
  }
  marks_.PushEntry(Text(1), dict, direct, ++markSequences_);
}

void CPDF_ContentInterpreter::HandleEndMarked() {
  if (!options_.markedContent) return;
  if (markOverflow_ > 0) {
    --markOverflow_;
    return;
  }
  const CPDF_MarkEntry* innermost =
      marks_.IsEmpty() ? nullptr : &marks_.EntryAt(marks_.Count() - 1);
  if (innermost && innermost->WantsEnd()) {
    CPDF_MarkEnd end;
    end.known = true;
    end.ctm = state_.ctm;
    end.stepsKnown = state_.ctmStepsKnown && baseMatrix_.IsIdentity();
    if (end.stepsKnown) end.ctmSteps = state_.ctmSteps;
    if (const CPDF_TextParams* text = state_.states.textParams.Get()) {
      end.font = text->font;
      end.fontSize = text->fontSize;
    }
    innermost->RecordEnd(std::move(end));
  }
  marks_.PopEntry();
}

void CPDF_ContentInterpreter::HandleBeginCompat() { ++compatDepth_; }

void CPDF_ContentInterpreter::HandleEndCompat() {
  if (compatDepth_ > 0) --compatDepth_;
}

void CPDF_ContentInterpreter::HandleGlyphWidth() {
  glyphKind_ = 1;
  glyphValues_[0] = FloatNumber(1);
  glyphValues_[1] = FloatNumber(0);
}

void CPDF_ContentInterpreter::HandleGlyphWidthBox() {
  glyphKind_ = 0;
  for (int i = 0; i < 6; ++i) glyphValues_[i] = FloatNumber(5 - i);
}
