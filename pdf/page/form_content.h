// The content of a form XObject as page objects, over the form stream and the resources of
// the page it is drawn on.
#pragma once

#include <memory>

#include "pdf/page/object_host.h"

class CPDF_FormContent final : public CPDF_ObjectHost {
 public:
  // Resources: the form's own `Resources`, else `parentResources`, else `pageResources`.
  CPDF_FormContent(CPDF_Doc* doc, CPDF_DictObj* pageResources, CPDF_StreamObj* formStream,
                   CPDF_DictObj* parentResources);

  CPDF_DictObj* ParentResources() const { return parentResources_; }

  // A form content over the same document, resources and stream holding a copy of every
  // object, in order; null when memory runs out.
  std::unique_ptr<CPDF_FormContent> MakeCopy() const;

 private:
  CPDF_DictObj* parentResources_;
};
