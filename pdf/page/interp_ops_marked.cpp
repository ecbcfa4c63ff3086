// Marked content and compatibility sections: BMC BDC EMC MP DP BX EX, and the Type 3 glyph
// metrics d0 d1.
#include <optional>
#include <utility>

#include "pdf/objects/dict_object.h"
#include "pdf/page/content_interpreter.h"
#include "pdf/page/content_limits.h"
#include "pdf/page/marked_content_object.h"
#include "pdf/page/object_host.h"
#include "pdf/page/text_params.h"

int32_t CPDF_ContentInterpreter::ObjectCount() const {
  return host_ ? host_->CountObjects() : 0;
}

CPDF_MarkEntry CPDF_ContentInterpreter::PropertyEntry() {
  // Without its property list the operator is a BMC (or MP) of the tag it has.
  if (OperandCount() < 2) return CPDF_MarkEntry(NameText(0), MarkParamKind::kNoParam, nullptr, 0);
  CQZ_ByteStr tag = NameText(1);
  CPDF_Obj* properties = Object(0);
  switch (KindOf(properties)) {
    case kPdfName: {
      CPDF_Obj* found = FindResource("Properties", TextView(properties));
      if (KindOf(found) == kPdfDict)
        return CPDF_MarkEntry(std::move(tag), MarkParamKind::kPropertyRef, AsDict(found), 0);
      // A name the resources do not resolve is kept as written: the resources stay as they
      // are, so the written sequence resolves to what the source's did, and its EMC still
      // closes it rather than the enclosing sequence.
      return CPDF_MarkEntry::Unresolved(std::move(tag), CQZ_ByteStr(TextView(properties)));
    }
    case kPdfDict:
      return CPDF_MarkEntry(std::move(tag), MarkParamKind::kDirectDict, AsDict(properties), 0);
    default:
      // Nothing a reader could look up: the sequence keeps its tag alone.
      return CPDF_MarkEntry(std::move(tag), MarkParamKind::kNoParam, nullptr, 0);
  }
}

void CPDF_ContentInterpreter::BeginSequence(CPDF_MarkEntry entry) {
  if (marks_.Count() >= kMaxMarkDepth) {
    NoteCut();
    ++markOverflow_;
    return;
  }
  entry.SetSequence(++markSequences_);
  entry.SetBeganInText(inTextObject_);
  if (marks_.PushEntry(std::move(entry))) markStarts_.push_back(ObjectCount());
}

void CPDF_ContentInterpreter::AppendMarkedContent(std::optional<CPDF_MarkEntry> point) {
  auto obj = std::make_unique<CPDF_MarkedContentObject>();
  if (!obj) return;
  obj->SetMarks(marks_);
  if (point) obj->SetPoint(std::move(*point));
  Append(std::move(obj));
}

void CPDF_ContentInterpreter::CloseInnermostSequence() {
  if (markStarts_.empty()) return;
  // Nothing was made since it began: an object of its own keeps it in its place.
  if (markStarts_.back() == ObjectCount()) AppendMarkedContent(std::nullopt);
  markStarts_.pop_back();
}

void CPDF_ContentInterpreter::HandleBeginMarked() {
  if (!options_.markedContent) return;
  BeginSequence(CPDF_MarkEntry(NameText(0), MarkParamKind::kNoParam, nullptr, 0));
}

void CPDF_ContentInterpreter::HandleBeginMarkedDict() {
  if (!options_.markedContent) return;
  BeginSequence(PropertyEntry());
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
      end.missingFontName = text->missingFontName;
      end.unloadedFontName = text->unloadedFontName;
    }
    innermost->RecordEnd(std::move(end));
  }
  if (innermost) innermost->RecordEndedInText(inTextObject_);
  CloseInnermostSequence();
  marks_.PopEntry();
}

void CPDF_ContentInterpreter::HandleMarkPoint() {
  if (!options_.markedContent) return;
  AppendMarkedContent(CPDF_MarkEntry(NameText(0), MarkParamKind::kNoParam, nullptr, 0));
}

void CPDF_ContentInterpreter::HandleMarkPointDict() {
  if (!options_.markedContent) return;
  AppendMarkedContent(PropertyEntry());
}

void CPDF_ContentInterpreter::EndContent() {
  // A sequence the content never closes: only the innermost can be empty, and when it is,
  // every one around it holds its object.
  if (!markStarts_.empty() && markStarts_.back() == ObjectCount())
    AppendMarkedContent(std::nullopt);
  markStarts_.clear();
}

void CPDF_ContentInterpreter::HandleBeginCompat() { ++compatDepth_; }

void CPDF_ContentInterpreter::HandleEndCompat() {
  // An EX without a BX is ignored, so the depth cannot go below zero.
  if (compatDepth_ > 0) --compatDepth_;
}

void CPDF_ContentInterpreter::HandleGlyphWidth() {
  glyphKind_ = 1;
  glyphValues_[0] = FloatNumber(1);
  glyphValues_[1] = FloatNumber(0);
}

void CPDF_ContentInterpreter::HandleGlyphWidthBox() {
  glyphKind_ = 0;
  // Operands are indexed from the last one back, so index 5 is the first of the six and the array
  // ends up in written order.
  for (int i = 0; i < 6; ++i) glyphValues_[i] = FloatNumber(5 - i);
}
