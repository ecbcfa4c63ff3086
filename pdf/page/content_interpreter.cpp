/*
 * Runs page content and turns what it draws into page objects for a host. Feed passes bytes to
 * syntax_, which is built around this interpreter, and the operator handlers work on state_. A
 * finished object receives its records from ShareRecords and leaves through Append. The optional
 * budget limits the bytes parsed, the decoding work and the objects handed on.
 */
#include "pdf/page/content_interpreter.h"

#include "pdf/colorspaces/color_space_cache.h"
#include "pdf/images/image_cache.h"
#include "pdf/objects/dict_object.h"
#include "pdf/objects/scalar_objects.h"
#include "pdf/objects/stream_object.h"
#include "pdf/page/content_limits.h"
#include "pdf/page/doc_page_data.h"
#include "pdf/page/image_object.h"
#include "pdf/page/object_host.h"
#include "pdf/page/text_object.h"

CPDF_ContentInterpreter::CPDF_ContentInterpreter(const CPDF_InterpSetup& setup)
    : doc_(setup.doc),
      pageResources_(setup.pageResources),
      parentResources_(setup.parentResources),
      resources_(setup.resources ? setup.resources
                 : setup.parentResources ? setup.parentResources
                                         : setup.pageResources),
      host_(setup.host),
      baseMatrix_(setup.baseMatrix),
      bbox_(setup.bbox),
      options_(setup.options),
      level_(setup.level),
      budget_(setup.budget),
      syntax_(this) {}

CPDF_ContentInterpreter::~CPDF_ContentInterpreter() = default;

void CPDF_ContentInterpreter::SetDefaultStates() {
  CPDF_GraphicStates& states = state_.states;
  states.strokeParams.GetWritable();
  states.textParams.GetWritable();
  states.extParams.GetWritable();
  CPDF_DocPageData* data = PageData();
  CPDF_ColorPair* colors = states.colorPair.GetWritable();
  if (!data || !colors) return;
  // The initial DeviceGray is one a DefaultGray stands in for, as for `g`.
  CQZ_RetainPtr<CPDF_ColorSpace> gray = DeviceSpace(ColorFamily::kDeviceGray);
  colors->fill.SetSpace(gray);
  colors->stroke.SetSpace(gray);
  // The hints are worked out from the default values that SetSpace has just stored, so they have
  // to follow it.
  colors->fillRGB = colors->fill.RGBHint();
  colors->strokeRGB = colors->stroke.RGBHint();
}

void CPDF_ContentInterpreter::Feed(const uint8_t* data, size_t size) {
  if (level_ > kMaxContentLevel || Stopped()) return;
  // With 100 bytes left in the budget and 250 given, the first 100 are parsed and the budget is
  // marked as hit. Without a budget `allowed` equals `size`, so the budget_ call below is not
  // reached.
  const size_t allowed = budget_ ? budget_->TakeContentBytes(size) : size;
  syntax_.Feed(data, allowed);
  if (allowed < size) budget_->MarkHit();
}

void CPDF_ContentInterpreter::FinishToken() {
  if (level_ > kMaxContentLevel || Stopped()) return;
  syntax_.FinishToken();
}

CPDF_DocPageData* CPDF_ContentInterpreter::PageData() const { return CPDF_DocPageData::Get(doc_); }

CPDF_DictObj* CPDF_ContentInterpreter::Category(CQZ_ByteView category) const {
  // The fallback is for a whole category, not for a single name. If resources_ has a Font
  // dictionary without F1, the page's Font dictionary is not asked for F1.
  if (CPDF_DictObj* dict = DictAt(resources_, category)) return dict;
  return DictAt(pageResources_, category);
}

CPDF_Obj* CPDF_ContentInterpreter::FindResource(CQZ_ByteView category, CQZ_ByteView name) const {
  return FindTarget(Category(category), name);
}

CQZ_Affine CPDF_ContentInterpreter::ObjectMatrix() const {
  CQZ_Affine matrix = state_.ctm;
  matrix.Concat(baseMatrix_);
  return matrix;
}

void CPDF_ContentInterpreter::ShareRecords(CPDF_PageObject* obj, bool clip, bool ext, bool color,
                                           bool text, bool stroke) const {
  const CPDF_GraphicStates& states = state_.states;
  if (clip) obj->clipData = states.clipData;
  if (ext) obj->extParams = states.extParams;
  if (color) obj->colorPair = states.colorPair;
  if (text) obj->textParams = states.textParams;
  if (stroke) obj->strokeParams = states.strokeParams;
  // Marks are set whatever the flags say; a record whose flag is false stays as the object was
  // created with.
  obj->SetMarks(marks_);
}

void CPDF_ContentInterpreter::Append(std::unique_ptr<CPDF_PageObject> obj) {
  if (!obj || !host_) return;
  if (inTextObject_ && obj->Kind() == PageObjectKind::kPath) obj->SetInTextObject(true);
  if (budget_) {
    const uint64_t parts = obj->Kind() == PageObjectKind::kText
                               ? static_cast<const CPDF_TextObject*>(obj.get())->CountItems()
                               : 0;
    // A refused object is destroyed on return and never reaches the host. Parts are asked for only
    // after the object itself was granted.
    if (!budget_->TakeObject() || !budget_->TakeParts(parts)) return;
  }
  host_->PushObject(std::move(obj));
}

void CPDF_ContentInterpreter::AppendClipPath(const CQZ_PathPoints& path) {
  AppendClip(path, kClipNonZero);
}

void CPDF_ContentInterpreter::AppendClip(const CQZ_PathPoints& path, uint8_t rule) {
  const CPDF_ClipData* current = state_.states.clipData.Get();
  // At the limit the new path is left out and the cut noted. The clip stays as it was, so later
  // objects may show outside the omitted path.
  if (current && current->PathCount() >= kMaxClipPaths) {
    NoteCut();
    return;
  }
  if (CPDF_ClipData* clip = state_.states.clipData.GetWritable()) clip->AppendPath(path, rule, true);
}

const CPDF_Obj* CPDF_ContentInterpreter::ColorSpaceResource(CQZ_ByteView name) {
  // Gives the entry as it stands, whereas FindResource follows a reference to its target.
  return Find(Category("ColorSpace"), name);
}

uint32_t CPDF_ContentInterpreter::InlineComponents(const CPDF_Obj* colorSpace) {
  CPDF_DocPageData* data = PageData();
  // Three components are assumed when there is no page data or the colour space cannot be
  // obtained.
  if (!data) return 3;
  CQZ_RetainPtr<CPDF_ColorSpace> space = data->ColorSpaces().GetColorSpace(colorSpace, resources_);
  return space ? space->ComponentCount() : 3;
}

bool CPDF_ContentInterpreter::SpendDecodeWork(uint64_t bytes) {
  if (!budget_) return true;
  // Decoding draws on the same allowance as Feed. A partial grant, such as 40 of 100 bytes, counts
  // as a refusal.
  if (budget_->TakeContentBytes(bytes) == bytes) return true;
  budget_->MarkHit();
  return false;
}

void CPDF_ContentInterpreter::OnInlineImage(CPDF_Owned<CPDF_StreamObj> image) {
  AddImage(CPDF_PageImage::FromInline(std::move(image)));
}

void CPDF_ContentInterpreter::AddImage(CQZ_RetainPtr<CPDF_PageImage> image) {
  if (!image) return;
  auto obj = std::make_unique<CPDF_ImageObject>();
  if (!obj) return;
  // Only a mask takes the current colours, as it is painted with them; other images carry their
  // own. IsMask has to be asked before `image` is moved away below.
  ShareRecords(obj.get(), true, true, image->IsMask(), false, false);
  obj->SetImage(std::move(image));
  obj->SetMatrix(ObjectMatrix());
  // The box depends on the matrix, so it is computed after SetMatrix and before the object is
  // handed over.
  obj->ComputeBox();
  Append(std::move(obj));
}
