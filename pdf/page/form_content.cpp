/*
 * Sets up a form's content over its stream and picks the resources it draws with. MakeCopy goes
 * through the same constructor, then adds the objects and the parse results.
 */
#include "pdf/page/form_content.h"

#include "pdf/objects/dict_object.h"
#include "pdf/objects/stream_object.h"

CPDF_FormContent::CPDF_FormContent(CPDF_Doc* doc, CPDF_DictObj* pageResources,
                                   CPDF_StreamObj* formStream, CPDF_DictObj* parentResources)
    : parentResources_(parentResources) {
  doc_ = doc;
  formStream_ = formStream;
  dict_ = formStream ? formStream->Dict() : nullptr;
  pageResources_ = pageResources;
  resources_ = DictAt(dict_, "Resources");
  if (!resources_) resources_ = parentResources ? parentResources : pageResources;
  ReadGroup();
}

std::unique_ptr<CPDF_FormContent> CPDF_FormContent::MakeCopy() const {
  // The document, stream and resource dictionaries are shared with the original; only the page
  // objects are duplicated.
  std::unique_ptr<CPDF_FormContent> copy(
      new CPDF_FormContent(doc_, pageResources_, formStream_, parentResources_));
  if (!copy) return nullptr;
  for (CPDF_ObjectPos pos = FirstPosition(); pos; pos = NextPosition(pos)) {
    if (!copy->PushObject(ObjectAt(pos)->MakeCopy())) return nullptr;
  }
  // The copy is as far parsed as the original: parsing it again would repeat its objects.
  copy->SetBBox(BBox());
  copy->SetParseState(ParseState());
  // The setter takes no value, so the flag is carried over only when it is set.
  if (HasBlend()) copy->SetHasBlend();
  return copy;
}
