// What the content tokenizer hands on: operators, inline images, and the resource look-ups an
// inline image's dictionary needs.
#pragma once

#include <cstdint>

#include "base/byte_view.h"
#include "pdf/objects/pdf_object.h"

class CPDF_StreamObj;

class IPDF_ContentSink {
 public:
  // A keyword other than true, false and null. The operands are emptied afterwards.
  virtual void OnOperator(CQZ_ByteView keyword) = 0;
  // Asked after every operator and inline image: true ends the feeding.
  virtual bool StopRequested() const = 0;
  // A complete inline image: a memory stream holding the data, with its expanded dictionary.
  virtual void OnInlineImage(CPDF_Owned<CPDF_StreamObj> image) = 0;
  // The `ColorSpace` resource called `name` (followed), or null.
  virtual const CPDF_Obj* ColorSpaceResource(CQZ_ByteView name) = 0;
  // The component count of an inline image's colour space (a name or array); 3 when it
  // cannot be loaded.
  virtual uint32_t InlineComponents(const CPDF_Obj* colorSpace) = 0;
  // Work done for the content beyond reading it (bytes decoded to find where an inline image
  // ends), paid from the parse's budget: false when it cannot pay, and the parse then stops.
  virtual bool SpendDecodeWork(uint64_t bytes) = 0;

 protected:
  ~IPDF_ContentSink() = default;
};
