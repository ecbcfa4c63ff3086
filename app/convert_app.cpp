#include "app/convert_app.h"

#include "pdf/modules/module_set.h"

CConvertOrblTopdfApp::CConvertOrblTopdfApp() = default;

CConvertOrblTopdfApp::~CConvertOrblTopdfApp() { StopEngine(); }

int CConvertOrblTopdfApp::Run(const std::function<int()>& run_main_window) {
  if (!StartEngine()) return kStartFailed;
  const int result = run_main_window();
  StopEngine();
  return result;
}

// Of the engine's modules only the codecs are created: the reader and the writer need the
// Flate codec, and nothing in the program draws, so no graphics module or module registry.
bool CConvertOrblTopdfApp::StartEngine() {
  codec_modules_ = std::make_unique<CCodec_ModuleSet>();
  return codec_modules_ != nullptr;
}

void CConvertOrblTopdfApp::StopEngine() { codec_modules_.reset(); }
