// The codec modules of the engine, created at start-up and kept by the application. Only the
// Flate module exists: nothing in the program decodes images.
#pragma once

#include "base/mem_mgr.h"
#include "pdf/modules/flate_module.h"

class CCodec_ModuleSet : public CQZ_Object {
 public:
  ICodec_FlateModule* FlateModule() { return &flate_; }
  const ICodec_FlateModule* FlateModule() const { return &flate_; }

 private:
  CCodec_FlateModule flate_;
};
