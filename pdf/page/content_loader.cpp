/*
 * Prepares and drives one parse of a page's or a form's content. ForPage and ForForm find the
 * streams, fill in the interpreter's setup and starting graphics state, and leave the loader
 * running, or done when there is nothing to parse. Continue then reads decoded blocks and feeds
 * them to the interpreter, which appends page objects to the host; after a pause it is called
 * again. A parse that reaches the end goes through Finish and one cut short through Stop; either
 * way the interpreter is dropped and the loader is done.
 */
#include "pdf/page/content_loader.h"

#include <cmath>

#include "pdf/fonts/type3_glyphs.h"
#include "pdf/objects/array_object.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/stream_object.h"
#include "pdf/page/clip_data.h"
#include "pdf/page/content_limits.h"
#include "pdf/page/form_content.h"
#include "pdf/page/object_host.h"
#include "pdf/parser/filters/stream_block_reader.h"

namespace {

CQZ_Affine ToAffine(const CPDF_Matrix& m) { return CQZ_Affine(m.a, m.b, m.c, m.d, m.e, m.f); }

// The product in 32-bit float, rounded halves away from zero; values beyond the 32-bit range
// are clamped.
int32_t Scaled1000(float value) {
  // 0.0625 gives 62.5 and so 63; -0.0625 gives -63.
  const float product = value * 1000.0f;
  const double scaled = std::round(static_cast<double>(product));
  // NaN compares false with both bounds below, and casting NaN or an out-of-range value to an
  // integer is undefined, so all three cases are settled before the cast.
  if (std::isnan(scaled)) return 0;
  if (scaled >= 2147483647.0) return 2147483647;
  if (scaled <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int32_t>(scaled);
}

}  // namespace

CPDF_ContentLoader::CPDF_ContentLoader(CPDF_ObjectHost* host, const ParseOptions& options)
    : host_(host),
      options_(options),
      ownBudget_(host ? host->ParseLimits() : CPDF_ParseLimits()) {}

CPDF_ContentLoader::~CPDF_ContentLoader() = default;

std::unique_ptr<CPDF_ContentLoader> CPDF_ContentLoader::ForPage(CPDF_ObjectHost* host,
                                                                const ParseOptions& options) {
  auto loader = std::make_unique<CPDF_ContentLoader>(host, options);
  if (!loader) return nullptr;
  // Done until the setup has succeeded: after an early return Continue does nothing, so Stop and
  // Finish, which use host_ unchecked, are not reached with a null host.
  loader->status_ = kDone;
  if (!host || !host->Doc() || !host->Dict()) return loader;
  CPDF_Obj* contents = FindTarget(host->Dict(), "Contents");
  if (KindOf(contents) == kPdfStream)
    loader->streamCount_ = 1;
  else if (KindOf(contents) == kPdfArray)
    loader->streamCount_ = Count(AsArray(contents));
  if (loader->streamCount_ == 0) return loader;
  loader->contents_ = contents;

  CPDF_InterpSetup setup;
  setup.doc = host->Doc();
  setup.pageResources = host->PageResources();
  setup.host = host;
  setup.bbox = host->BBox();
  setup.options = options;
  // The interpreter holds a pointer into the loader. interp_ is declared after ownBudget_, so it
  // is destroyed first; keep that order.
  setup.budget = &loader->ownBudget_;
  loader->interp_ = std::make_unique<CPDF_ContentInterpreter>(setup);
  if (!loader->interp_) return loader;
  loader->interp_->SetDefaultStates();
  loader->status_ = kRunning;
  return loader;
}

std::unique_ptr<CPDF_ContentLoader> CPDF_ContentLoader::ForForm(
    CPDF_FormContent* form, const CPDF_InterpState* parentState, const CQZ_Affine* parentBase,
    const ParseOptions& options, int32_t level, CPDF_ParseBudget* budget) {
  auto loader = std::make_unique<CPDF_ContentLoader>(form, options);
  if (!loader) return nullptr;
  loader->status_ = kDone;
  if (!form || !form->FormStream()) return loader;
  const CPDF_DictObj* dict = form->Dict();
  CQZ_Affine matrix = ToAffine(MatrixAt(dict, "Matrix"));
  // The form's matrix applies first, then the parent's CTM: with a shift by 10 in the form and a
  // scale of 2 in the parent, x = 1 becomes 11 and then 22.
  if (parentState) matrix.Concat(parentState->ctm);

  CPDF_InterpSetup setup;
  setup.doc = form->Doc();
  setup.pageResources = form->PageResources();
  setup.parentResources = form->ParentResources();
  setup.resources = DictAt(dict, "Resources");
  setup.host = form;
  if (parentBase) setup.baseMatrix = *parentBase;
  setup.options = options;
  setup.level = level;
  // A shared budget makes nested forms draw on the page's total instead of each starting afresh.
  // It belongs to the caller and must outlive this loader.
  if (budget) loader->budget_ = budget;
  setup.budget = loader->budget_;

  CQZ_PathPoints clip;
  if (const CPDF_ArrayObj* bboxArray = ArrayAt(dict, "BBox")) {
    const CPDF_Rect rect = ToRect(bboxArray);
    CQZ_BoxF box(rect.left, rect.right, rect.bottom, rect.top);
    box.Normalize();
    setup.bbox = matrix.TransformBox(box);
    if (clip.AppendRect(box.left, box.bottom, box.right, box.top)) {
      // AppendClipPath takes page space, so the box goes through the base matrix as well as the
      // CTM.
      clip.Transform(matrix);
      if (parentBase) clip.Transform(*parentBase);
    }
  }
  loader->interp_ = std::make_unique<CPDF_ContentInterpreter>(setup);
  if (!loader->interp_) return loader;
  CPDF_ContentInterpreter& interp = *loader->interp_;
  if (parentState)
    interp.State() = *parentState;
  else
    interp.SetDefaultStates();
  // The copied state still carries the parent's CTM. The matrix already includes it, so it is
  // assigned here, not multiplied in.
  interp.State().ctm = matrix;
  interp.State().baseCtm = matrix;
  interp.State().ctmSteps.reset();
  interp.State().ctmStepsKnown = matrix.IsIdentity();
  if (clip.Count() > 0) interp.AppendClipPath(clip);
  if (form->TransparencyFlags() & kGroupTransparency) {
    // The group's content starts from a clean compositing state.
    if (CPDF_ExtParams* ext = interp.State().states.extParams.GetWritable()) {
      ext->blendName = "Normal";
      ext->blendCode = kBlendNormal;
      ext->softMask = nullptr;
      ext->strokeAlpha = 1;
      ext->fillAlpha = 1;
    }
  }
  loader->contents_ = form->FormStream();
  loader->streamCount_ = 1;
  loader->status_ = kRunning;
  return loader;
}

const CPDF_StreamObj* CPDF_ContentLoader::CurrentStream() const {
  if (KindOf(contents_) == kPdfStream) return AsStream(contents_);
  return StreamAt(AsArray(contents_), streamIndex_);
}

bool CPDF_ContentLoader::Continue(IPDF_ParsePause* pause) {
  if (status_ != kRunning) return true;
  if (!chunk_) {
    chunk_.reset(QZ_AllocN<uint8_t>(kContentChunkBytes, kQZ_AllocMayFail));
    if (!chunk_) {
      Stop();
      return true;
    }
  }
  while (streamIndex_ < streamCount_) {
    if (!reader_) {
      const CPDF_StreamObj* stream = CurrentStream();
      if (!stream) {
        // An element that is not a stream is skipped.
        ++streamIndex_;
        continue;
      }
      reader_ = std::make_unique<CPDF_StreamBlockReader>(stream, false);
    }
    const uint32_t read = reader_->ReadDecoded(chunk_.get(), kContentChunkBytes);
    // Stopped() also asks the budget, so a limit met by the reader ends the parse at the check
    // below.
    if (reader_->HitLimit()) budget_->MarkHit();
    interp_->Feed(chunk_.get(), read);
    if (interp_->Stopped()) {
      Stop();
      return true;
    }
    // Content of exactly 40960 bytes takes three reads, 20480, 20480 and 0; the empty one ends the
    // stream.
    if (read < kContentChunkBytes) {
      // A token does not run on into the next stream: "12" at the end of one and "34" at the start
      // of the next are two numbers.
      interp_->FinishToken();
      reader_.reset();
      ++streamIndex_;
      if (interp_->Stopped()) {
        Stop();
        return true;
      }
      // The reader is already released and the index moved on, so the next call simply opens the
      // following stream. After the last stream there is no pause, and the parse is finished at
      // once.
      if (streamIndex_ < streamCount_ && pause && pause->NeedToPause()) return false;
    }
  }
  if (interp_) interp_->EndContent();
  HandGlyphRecord();
  interp_.reset();
  Finish();
  return true;
}

// Needs the interpreter, so it runs before that is released. Stop does not call it: a parse cut
// short leaves the record as it was. Of the six values, wy at index 1 is not passed on, and the
// box comes from indexes 2 to 5.
void CPDF_ContentLoader::HandGlyphRecord() {
  if (!glyphRecord_ || !interp_) return;
  const float* values = interp_->GlyphValues();
  glyphRecord_->kind = interp_->GlyphKind();
  glyphRecord_->wx = Scaled1000(values[0]);
  for (int i = 0; i < 4; ++i) glyphRecord_->box[i] = Scaled1000(values[2 + i]);
  glyphRecord_->missingResource = interp_->MissingResource();
}

void CPDF_ContentLoader::Stop() {
  budget_->MarkCut();
  host_->MarkParseCut();
  reader_.reset();
  interp_.reset();
  status_ = kDone;
}

void CPDF_ContentLoader::Finish() {
  // With a clip of 0 to 612 by 0 to 792, an object within 100 to 200 both ways loses its clip,
  // while one reaching x = 620 keeps it. Corners 0 and 2 are opposite ones, and Normalize orders
  // them whichever way the rectangle was drawn.
  for (CPDF_ObjectPos pos = host_->FirstPosition(); pos; pos = host_->NextPosition(pos)) {
    CPDF_PageObject* obj = host_->ObjectAt(pos);
    if (!obj || obj->Kind() == PageObjectKind::kShading) continue;
    const CPDF_ClipData* clip = obj->clipData.Get();
    if (!clip || clip->PathCount() != 1 || clip->TextCount() != 0) continue;
    const CQZ_PathPoints& path = clip->PathAt(0);
    if (!path.IsRect()) continue;
    CQZ_BoxF rect(path.At(0).x, path.At(2).x, path.At(0).y, path.At(2).y);
    rect.Normalize();
    // A rectangle that holds the whole object clips nothing of it.
    if (rect.Contains(obj->Box())) obj->clipData.Reset();
  }
  // The budget can be marked as cut without stopping the parse, so content read to its end may
  // still have parts left out.
  if (budget_->Cut()) host_->MarkParseCut();
  status_ = kDone;
}
