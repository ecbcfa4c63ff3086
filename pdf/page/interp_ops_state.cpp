// General graphics-state operators: q Q cm w J j M d i.
#include "pdf/objects/array_object.h"
#include "pdf/page/content_interpreter.h"
#include "pdf/page/content_limits.h"
#include "pdf/page/content_numbers.h"

// Keeps the graphics state that the other operators read. Save and restore copy the whole state to
// and from a stack, while the parameter operators change one record of it through GetWritable and
// do nothing if that yields null. A change to the matrix must be followed by UpdateTextMatrix,
// since the text record holds products of it.
void CPDF_ContentInterpreter::HandleSave() {
  if (static_cast<int32_t>(saved_.size()) >= kMaxSavedStates) {
    NoteCut();
    ++savedOverflow_;
    return;
  }
  saved_.push_back(state_);
}

void CPDF_ContentInterpreter::HandleRestore() {
  if (savedOverflow_ > 0) {
    // Saves beyond the limit were only counted, so their restores use up the count first and the
    // remaining ones still meet their own saves.
    --savedOverflow_;
    return;
  }
  if (saved_.empty()) return;
  state_ = std::move(saved_.back());
  saved_.pop_back();
}

void CPDF_ContentInterpreter::HandleConcat() {
  CQZ_Affine m(Number(5), Number(4), Number(3), Number(2), Number(1), Number(0));
  if (state_.ctmStepsKnown) {
    // Each step links to the one before it. Past kMaxCtmSteps the chain is dropped and marked
    // unknown, rather than kept incomplete.
    const int32_t depth = state_.ctmSteps ? state_.ctmSteps->depth + 1 : 1;
    if (depth > kMaxCtmSteps) {
      state_.ctmSteps.reset();
      state_.ctmStepsKnown = false;
    } else {
      state_.ctmSteps = std::make_shared<const CPDF_CtmStep>(
          CPDF_CtmStep{state_.ctmSteps, m, depth});
    }
  }
  // The new matrix applies before the old one, so m comes first in the product.
  m.Concat(state_.ctm);
  state_.ctm = m;
  UpdateTextMatrix();
}

void CPDF_ContentInterpreter::UpdateTextMatrix() {
  // The order is horizontal scaling, text matrix, CTM, then base matrix.
  CQZ_Affine user(state_.horzScale, 0, 0, 1, 0, 0);
  user.Concat(state_.textMatrix);
  CQZ_Affine m = user;
  m.Concat(state_.ctm);
  m.Concat(baseMatrix_);
  CPDF_TextParams* text = state_.states.textParams.GetWritable();
  if (!text) return;
  text->SetLinear(m);
  text->SetUserLinear(user);
  text->SetLineLinear(state_.textMatrix);
  text->horzScalePercent = state_.horzScalePercent;
  text->ctm = ObjectMatrix();
  // The steps describe the CTM alone, so a base matrix other than identity makes them incomplete.
  const bool known = state_.ctmStepsKnown && baseMatrix_.IsIdentity();
  text->ctmSteps = known ? state_.ctmSteps : nullptr;
  text->ctmStepsKnown = known;
}

void CPDF_ContentInterpreter::HandleLineWidth() {
  if (CPDF_StrokeParams* stroke = state_.states.strokeParams.GetWritable())
    stroke->lineWidth = FloatNumber(0);
}

void CPDF_ContentInterpreter::HandleLineCap() {
  if (CPDF_StrokeParams* stroke = state_.states.strokeParams.GetWritable())
    stroke->lineCap = QZ_TruncateToInt(Number(0));
}

void CPDF_ContentInterpreter::HandleLineJoin() {
  if (CPDF_StrokeParams* stroke = state_.states.strokeParams.GetWritable())
    stroke->lineJoin = QZ_TruncateToInt(Number(0));
}

void CPDF_ContentInterpreter::HandleMiterLimit() {
  if (CPDF_StrokeParams* stroke = state_.states.strokeParams.GetWritable())
    stroke->miterLimit = FloatNumber(0);
}

void CPDF_ContentInterpreter::HandleDash() {
  if (TextOnly()) return;
  const CPDF_ArrayObj* array = AsArray(Object(1));
  if (!array) return;
  CPDF_StrokeParams* stroke = state_.states.strokeParams.GetWritable();
  if (!stroke) return;
  // Cleared only once the operand is known to be an array, so a bad one leaves the old dash.
  stroke->dashArray.clear();
  for (int i = 0; i < Count(array); ++i) stroke->dashArray.push_back(RealAt(array, i));
  stroke->dashPhase = FloatNumber(0);
}

void CPDF_ContentInterpreter::HandleFlatness() {
  if (CPDF_ExtParams* ext = state_.states.extParams.GetWritable()) ext->flatness = FloatNumber(0);
}
