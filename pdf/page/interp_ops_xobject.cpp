// XObjects, shadings and inline images: Do, sh, BI; forms drawn as form objects or into the
// host.
#include "pdf/images/image_cache.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/object_table.h"
#include "pdf/objects/scalar_objects.h"
#include "pdf/objects/stream_object.h"
#include "pdf/page/clip_data.h"
#include "pdf/page/content_interpreter.h"
#include "pdf/page/content_limits.h"
#include "pdf/page/content_loader.h"
#include "pdf/page/doc_page_data.h"
#include "pdf/page/form_content.h"
#include "pdf/page/form_object.h"
#include "pdf/page/image_object.h"
#include "pdf/page/object_host.h"
#include "pdf/page/shading_object.h"
#include "pdf/parser/filters/stream_block_reader.h"
#include "pdf/patterns/pattern_cache.h"

// Resolves the name given to Do to an image or a form and draws it, paints a shading for sh, and
// hands inline images to the syntax reader. Images and shadings become objects of the host. A form
// becomes either one object with parsed content of its own, or a run of a nested interpreter that
// draws straight into the same host. Both form paths ask TakeFormParse before they parse, which
// bounds nesting by level and the number of parses by the budget handed down the chain. A nested
// interpreter gives its sequence numbers and its missing-resource flag back to its caller.
void CPDF_ContentInterpreter::HandleXObject() {
  const CQZ_ByteStr name = Text(0);
  // A Do that repeats the last image's name skips the lookup and the subtype test. A direct stream
  // does not qualify and takes the full path each time.
  if (lastImage_ && name == lastImageName_ && lastImage_->Stream() &&
      lastImage_->Stream()->IsIndirect()) {
    AddImage(lastImage_);
    return;
  }
  if (TextOnly()) {
    // Only forms can hold text: an entry that is no reference, or names an object already
    // known not to be a form, is passed over without loading anything.
    const CPDF_RefObj* ref = AsRef(Find(Category("XObject"), name));
    if (!ref) return;
    if (const CPDF_Obj* held = doc_ ? doc_->Table().HeldObject(ref->RefNum()) : nullptr) {
      const CPDF_StreamObj* stream = AsStream(held);
      if (!stream || TextViewAt(stream->Dict(), "Subtype") != "Form") return;
    }
  }
  CPDF_StreamObj* stream = AsStream(FindResource("XObject", name));
  if (!stream) {
    missingResource_ = true;
    return;
  }
  const CQZ_ByteView subtype = TextViewAt(stream->Dict(), "Subtype");
  if (subtype == "Image") {
    if (TextOnly()) return;
    CQZ_RetainPtr<CPDF_PageImage> image;
    CPDF_DocPageData* data = PageData();
    // Only an indirect stream goes through the document's image cache. A direct one, or any stream
    // when there is no page data, is built anew here.
    if (stream->IsIndirect() && data)
      image = data->Images().GetImage(stream);
    else
      image = CPDF_PageImage::FromXObject(stream);
    if (!image) return;
    lastImageName_ = name;
    lastImage_ = image;
    AddImage(std::move(image));
  } else if (subtype == "Form") {
    DrawForm(stream);
  }
}

void CPDF_ContentInterpreter::DrawForm(CPDF_StreamObj* form) {
  if (options_.formsAsObjects)
    DrawFormAsObject(form);
  else
    DrawFormInline(form);
}

// Depth is tested first, so a form refused for its level spends nothing from the budget. At level
// kMaxContentLevel - 1 a form may still be parsed; at kMaxContentLevel it is refused and the
// budget records the hit. Without a budget, depth is the only bound.
bool CPDF_ContentInterpreter::TakeFormParse() {
  if (level_ + 1 > kMaxContentLevel) {
    if (budget_) budget_->MarkHit();
    return false;
  }
  return !budget_ || budget_->TakeFormParse();
}

void CPDF_ContentInterpreter::DrawFormAsObject(CPDF_StreamObj* form) {
  // The object is counted before its content, so that it stays, with what its content made,
  // when the content runs out of the budget.
  if (!host_ || (budget_ && !budget_->TakeObject())) return;
  auto obj = std::make_unique<CPDF_FormObject>();
  auto content = std::make_unique<CPDF_FormContent>(doc_, pageResources_, form, resources_);
  if (!obj || !content) return;
  const CQZ_Affine matrix = ObjectMatrix();
  obj->SetMatrix(matrix);

  // The form starts from the current colours, stroke, text and extended state, unclipped, in
  // its own space.
  CPDF_InterpState parent;
  // The loader below receives the address of this local state. It runs to its end and is destroyed
  // inside the inner block, while the state still exists.
  parent.states.extParams = state_.states.extParams;
  parent.states.strokeParams = state_.states.strokeParams;
  parent.states.colorPair = state_.states.colorPair;
  parent.states.textParams = state_.states.textParams;
  // A chain of forms is bounded in depth by the level and in breadth by the page's budget;
  // past either the form stays empty and the parse ends there.
  if (TakeFormParse()) {
    std::unique_ptr<CPDF_ContentLoader> loader =
        CPDF_ContentLoader::ForForm(content.get(), &parent, nullptr, options_, level_ + 1, budget_);
    if (loader) loader->Continue(nullptr);
  } else {
    NoteCut();
  }
  // Set even when the parse was refused, so that a later BeginParse without reset returns at once
  // instead of parsing the form again.
  content->SetParseState(kParsed);
  // Must come before the content is moved into the object. Each level tells its own host, so a
  // blend deep in a chain of forms reaches the page.
  if (content->HasBlend() && host_) host_->SetHasBlend();
  obj->SetContent(std::move(content));
  obj->ComputeBox();
  ShareRecords(obj.get(), true, true, true, true, true);
  host_->PushObject(std::move(obj));
}

void CPDF_ContentInterpreter::DrawFormInline(CPDF_StreamObj* form) {
  if (!TakeFormParse()) return;
  const int32_t level = level_ + 1;
  const CPDF_DictObj* dict = form->Dict();
  const CPDF_Matrix formMatrix = MatrixAt(dict, "Matrix");
  CQZ_Affine ctm(formMatrix.a, formMatrix.b, formMatrix.c, formMatrix.d, formMatrix.e,
                 formMatrix.f);
  // The form matrix applies first, then the caller's CTM: with a form matrix that moves by (10, 0)
  // under a CTM that scales by 2, the form's origin lands at (20, 0).
  ctm.Concat(state_.ctm);

  CPDF_InterpSetup setup;
  setup.doc = doc_;
  setup.pageResources = pageResources_;
  setup.parentResources = resources_;
  setup.resources = DictAt(dict, "Resources");
  setup.host = host_;
  setup.baseMatrix = baseMatrix_;
  setup.bbox = bbox_;
  setup.options = options_;
  setup.level = level;
  setup.budget = budget_;
  CQZ_PathPoints clip;
  // The box is mapped to page space twice: as an upright rectangle for the nested bounds, and as a
  // path that keeps its true shape when the form is rotated or skewed. Without a BBox the nested
  // run keeps the caller's bounds and adds no clip.
  if (const CPDF_ArrayObj* bboxArray = ArrayAt(dict, "BBox")) {
    const CPDF_Rect rect = ToRect(bboxArray);
    CQZ_BoxF box(rect.left, rect.right, rect.bottom, rect.top);
    // A box written with its corners swapped, such as [100 0 0 50], becomes left 0, right 100.
    box.Normalize();
    CQZ_Affine toPage = ctm;
    toPage.Concat(baseMatrix_);
    setup.bbox = toPage.TransformBox(box);
    if (clip.AppendRect(box.left, box.bottom, box.right, box.top)) clip.Transform(toPage);
  }
  auto nested = std::make_unique<CPDF_ContentInterpreter>(setup);
  if (!nested) return;
  // The nested interpreter works on a copy, so whatever the form does to the graphics state ends
  // with it and the caller has nothing to restore.
  nested->State() = state_;
  nested->State().ctm = ctm;
  // The CTM now includes the form matrix, so it is no longer the product of the recorded steps
  // alone.
  nested->State().ctmSteps.reset();
  nested->State().ctmStepsKnown = false;
  nested->marks_ = marks_;
  // The form's sequences draw into the same host: their numbers go on from the page's.
  nested->markSequences_ = markSequences_;
  // Has to follow the state copy above, which would otherwise overwrite the added clip.
  if (clip.Count() > 0) nested->AppendClipPath(clip);

  CPDF_StreamBlockReader reader(form, false);
  CQZ_UniqueBlock<uint8_t> chunk(QZ_AllocN<uint8_t>(kContentChunkBytes, kQZ_AllocMayFail));
  if (!chunk) return;
  for (;;) {
    const uint32_t read = reader.ReadDecoded(chunk.get(), kContentChunkBytes);
    if (reader.HitLimit() && budget_) budget_->MarkHit();
    nested->Feed(chunk.get(), read);
    // A short read marks the end of the data. Content that fills its chunks exactly takes one more
    // read, of 0 bytes, to end.
    if (nested->Stopped() || read < kContentChunkBytes) break;
  }
  nested->FinishToken();
  if (!nested->Stopped()) nested->EndContent();
  // The caller goes on from the form's last number; otherwise its next sequence could repeat a
  // number already used in this host.
  markSequences_ = nested->markSequences_;
  if (nested->missingResource_) missingResource_ = true;
}

void CPDF_ContentInterpreter::HandleShading() {
  if (TextOnly()) return;
  CPDF_Obj* resource = FindResource("Shading", Text(0));
  const uint8_t kind = KindOf(resource);
  CPDF_DocPageData* data = PageData();
  if (!data || (kind != kPdfDict && kind != kPdfStream)) {
    missingResource_ = true;
    return;
  }
  CQZ_RetainPtr<CPDF_Pattern> pattern = data->Patterns().GetPattern(resource, true, state_.baseCtm);
  if (!pattern || pattern->Kind() != PatternKind::kShading) return;
  CQZ_RetainPtr<CPDF_ShadingPattern> shading(static_cast<CPDF_ShadingPattern*>(pattern.Get()));
  if (!shading->IsLoaded()) return;
  auto obj = std::make_unique<CPDF_ShadingObject>();
  if (!obj) return;
  // Comes first because the box below is taken from the clip that this call shares with the
  // object.
  ShareRecords(obj.get(), true, true, false, false, false);
  const CQZ_Affine matrix = ObjectMatrix();
  obj->SetMatrix(matrix);
  obj->SetShading(shading);
  CQZ_BoxF box = bbox_;
  if (const CPDF_ClipData* clip = obj->clipData.Get()) {
    if (std::optional<CQZ_BoxF> clipBox = clip->ClipBox()) box = *clipBox;
  }
  // Types 1 to 3 fill the whole clip, while higher types are meshes that paint only where they
  // have patches or triangles. A mesh spanning 0 to 50 under a clip of 0 to 200 gets a box of 0 to
  // 50. If no bounds can be found, the clip's box stays.
  if (shading->ShadingType() > 3) {
    CQZ_BoxF mesh;
    if (shading->MeshBounds(matrix, &mesh)) box.Intersect(mesh);
  }
  obj->SetBox(box);
  Append(std::move(obj));
}

void CPDF_ContentInterpreter::HandleBeginImage() { syntax_.BeginInlineImage(); }
