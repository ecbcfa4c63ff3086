#include "pdf/page/content_writer.h"

#include <cstring>

#include "pdf/objects/document.h"
#include "pdf/objects/stream_object.h"
#include "pdf/page/content_write_forms.h"
#include "pdf/page/object_host.h"
#include "pdf/page/path_object.h"
#include "pdf/page/resource_namer.h"
#include "pdf/page/text_object.h"
#include "pdf/page/text_params.h"

CPDF_ContentWriter::CPDF_ContentWriter(CPDF_ObjectHost* host)
    : host_(host), namer_(host ? std::make_unique<CPDF_ResourceNamer>(*host) : nullptr) {}

CPDF_ContentWriter::~CPDF_ContentWriter() = default;

void CPDF_ContentWriter::RewriteContent() {
  if (!host_) return;
  Initialise();
  CQZ_GrowBuf out(kContentWriterGrowStep);
  WriteObjects(out, nullptr, true);
  // A form's content is its own stream; asking the document for a page's content stream
  // would give the form dictionary a `Contents` entry instead.
  CPDF_StreamObj* target = host_->FormStream();
  CPDF_Doc* doc = host_->Doc();
  if (!target && doc && host_->Dict()) target = doc->ContentStreamForRewrite(host_->Dict());
  if (target) target->ReplaceData(out.Data(), out.GetSize(), false);
}

void CPDF_ContentWriter::Initialise() {
  if (initialised_) return;
  initialised_ = true;
  // Records without colour spaces: the first object writes both of its colours.
  lastStroke_.GetWritable();
  lastText_.GetWritable();
  lastExt_.GetWritable();
  lastColors_.GetWritable();
  lastClip_.Reset();
  lastMarks_ = CPDF_MarkStack();
  openMarks_ = 0;
  lastKind_ = 0;
  modeInForce_ = 0;
  cursor_ = host_ ? host_->FirstPosition() : nullptr;
}

bool CPDF_ContentWriter::WriteObjects(CQZ_GrowBuf& out, IPDF_ParsePause* pause, bool largePage) {
  if (!host_) return true;
  Initialise();
  while (cursor_) {
    const CPDF_ObjectPos pos = cursor_;
    cursor_ = host_->NextPosition(pos);
    CPDF_PageObject* object = host_->ObjectAt(pos);
    if (!object) continue;
    // Sequences close right after their last object, as in the source, before the next
    // object's state changes what a reader has in force there.
    CloseMarks(out, object->Marks());
    // Marked content draws nothing: the clip and the text block in force stay as they are.
    const bool draws = object->Kind() != PageObjectKind::kMarkedContent;
    if (draws) WriteClip(out, object->clipData, largePage);
    WriteMarksOutsideText(out, *object, largePage);
    if (draws && !StaysInTextBlock(*object)) {
      WriteTextBlockChange(out, *object);
      lastKind_ = static_cast<int32_t>(object->Kind());
    }
    WriteStates(out, *object, false, largePage);
    WriteKind(out, *object, largePage);
    if (pause && pause->NeedToPause()) return false;
  }
  WriteClosing(out);
  return true;
}

void CPDF_ContentWriter::ForgetStates(bool clip) {
  if (clip) lastClip_.Reset();
  lastStroke_.Reset();
  lastText_.Reset();
  lastExt_.Reset();
  lastColors_.Reset();
  modeInForce_ = -1;
}

void CPDF_ContentWriter::WriteClip(CQZ_GrowBuf& out, const CPDF_CowRef<CPDF_ClipData>& clip,
                                   bool largePage) {
  if (clip == lastClip_) return;
  bool restored = false;
  if (lastKind_ == kTextKind) {
    out.Append("ET\nQ\n");
    lastKind_ = 0;
    restored = true;
  }
  if (lastClip_) {
    out.Append("Q ");
    restored = true;
  }
  if (restored) ForgetStates(true);
  // Also when the new clip is none: its "Q" has been written and must not be written again.
  lastClip_ = clip;
  const CPDF_ClipData* data = clip.Get();
  if (!data) return;
  out.Append("q ");
  for (int i = 0; i < data->PathCount(); ++i) {
    const CQZ_PathPoints& path = data->PathAt(i);
    if (path.Count() == 0) {
      out.Append("0 0 m W n ");
      continue;
    }
    AppendPathData(out, path);
    out.Append(data->RuleAt(i) == kClipEvenOdd ? "W* n\n" : "W n\n");
  }
  if (data->TextCount() == 0) return;
  BeginTextBlock(out);
  out.Append("7 Tr ");
  // Outside text blocks no `Tz` is written: the scaling in force is 100.
  scaleInForce_ = 100;
  bool open = true;
  for (int i = 0; i < data->TextCount(); ++i) {
    const CPDF_TextObject* text = data->TextAt(i);
    if (text) {
      if (!open) {
        BeginTextBlock(out);
        open = true;
      }
      WriteStates(out, *text, true, largePage);
      WriteText(out, *text, true);
      continue;
    }
    out.Append("ET\n");
    open = false;
  }
  // The clip's "q" stays open around the objects it cuts, which expect the scaling at 100.
  if (scaleInForce_ != 100) {
    out.Append("100 Tz ");
    scaleInForce_ = 100;
  }
  if (open) out.Append("ET\n");
  if (CPDF_TextParams* remembered = lastText_.GetWritable()) remembered->renderMode = 7;
  modeInForce_ = 7;
}

void CPDF_ContentWriter::WriteTextBlockChange(CQZ_GrowBuf& out, const CPDF_PageObject& object) {
  const bool isText = object.Kind() == PageObjectKind::kText;
  const CPDF_TextParams defaults;
  const CPDF_TextParams* own = object.textParams ? object.textParams.Get() : &defaults;
  // A block per CTM: the text is written in the user space it was shown in, so that a reader
  // adds up its positions as the source's reader did. A stroking text's pen comes with it.
  if (lastKind_ == kTextKind && (!isText || !IsBlockCtm(*own))) {
    out.Append("ET\nQ\n");
    ForgetStates(false);
    lastKind_ = 0;
  }
  if (lastKind_ == kTextKind || !isText) return;
  out.Append("q\n");
  scaleInForce_ = 100;
  blockCtm_ = own->ctm;
  blockSteps_ = own->ctmSteps;
  blockStepsKnown_ = own->ctmStepsKnown;
  if (blockStepsKnown_) {
    WriteCtmSteps(out, blockSteps_.get());
  } else if (!blockCtm_.IsIdentity()) {
    AppendMatrix(out, blockCtm_);
    out.Append(" cm\n");
  }
  BeginTextBlock(out);
}

bool CPDF_ContentWriter::StaysInTextBlock(const CPDF_PageObject& object) const {
  if (lastKind_ != kTextKind || !object.InTextObject() || object.Kind() != PageObjectKind::kPath)
    return false;
  const CQZ_Affine& matrix = static_cast<const CPDF_PathObject&>(object).Matrix();
  return std::memcmp(&matrix, &blockCtm_, sizeof(CQZ_Affine)) == 0;
}

bool CPDF_ContentWriter::IsBlockCtm(const CPDF_TextParams& text) const {
  if (text.ctmStepsKnown != blockStepsKnown_) return false;
  if (blockStepsKnown_) return SameCtmSteps(text.ctmSteps.get(), blockSteps_.get());
  return std::memcmp(&text.ctm, &blockCtm_, sizeof(CQZ_Affine)) == 0;
}

void CPDF_ContentWriter::WriteCtmSteps(CQZ_GrowBuf& out, const CPDF_CtmStep* step) {
  // Outermost first, as the source applied them.
  if (!step) return;
  WriteCtmSteps(out, step->outer.get());
  AppendMatrix(out, step->matrix);
  out.Append(" cm\n");
}

void CPDF_ContentWriter::BeginTextBlock(CQZ_GrowBuf& out) {
  out.Append("BT\n");
  lastTextX_ = 0;
  lastTextY_ = 0;
  tmX_ = 0;
  tmY_ = 0;
  heldLinear_ = {1, 0, 0, 1};
  atLineStart_ = true;
  endKnown_ = false;
  if (!lastText_) return;
  // The block starts with the text matrix at identity: the next text object must write its
  // font and matrix again.
  if (CPDF_TextParams* text = lastText_.GetWritable()) {
    text->font.Reset();
    text->fontSize = 0;
    const double identity[4] = {1, 0, 0, 1};
    std::memcpy(text->matrix, identity, sizeof(identity));
  }
}

void CPDF_ContentWriter::EndTextBlock(CQZ_GrowBuf& out) {
  out.Append("ET\nQ\n");
  ForgetStates(false);
  lastKind_ = 0;
}

void CPDF_ContentWriter::WriteClosing(CQZ_GrowBuf& out) {
  CloseMarks(out, CPDF_MarkStack());
  if (lastKind_ == kTextKind) out.Append("ET\nQ\n");
  if (lastClip_) out.Append("Q ");
  // Everything is closed now; a further call must not close it again.
  lastMarks_ = CPDF_MarkStack();
  openMarks_ = 0;
  lastKind_ = 0;
  ForgetStates(true);
}
