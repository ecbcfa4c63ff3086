// Parsing a host's content: start, step and run to the end through a content loader.
#include "pdf/page/content_loader.h"
#include "pdf/page/form_content.h"
#include "pdf/page/object_host.h"

// Drives a host's parse through a loader that exists only while the parse is under way. BeginParse
// picks a form or page loader and does nothing more when a parse is running or finished, unless
// asked to reset. StepParse may be called repeatedly until the loader reports its end.
void CPDF_ContentLoaderDeleter::operator()(CPDF_ContentLoader* loader) const {
  std::default_delete<CPDF_ContentLoader>()(loader);
}

int32_t CPDF_ObjectHost::BeginParse(const ParseOptions* options, bool reset) {
  if (reset) {
    // The loader goes before the objects it was filling.
    loader_.reset();
    ClearObjects();
    spent_ = CPDF_ParseBudget();
  }
  if (parseState_ == kParsing || parseState_ == kParsed) return parseState_;
  const ParseOptions used = options ? *options : ParseOptions();
  std::unique_ptr<CPDF_ContentLoader> loader =
      formStream_ ? CPDF_ContentLoader::ForForm(static_cast<CPDF_FormContent*>(this), nullptr,
                                                nullptr, used, 0, nullptr)
                  : CPDF_ContentLoader::ForPage(this, used);
  // The two pointers have different deleters, so ownership passes through release.
  loader_.reset(loader.release());
  parseState_ = kParsing;
  return parseState_;
}

void CPDF_ObjectHost::StepParse(IPDF_ParsePause* pause) {
  if (!loader_) return;
  if (loader_->Continue(pause)) {
    // Copied before the loader is destroyed, because HitLimit and ParseSpent answer from this
    // copy.
    spent_ = loader_->Budget();
    loader_.reset();
    parseState_ = kParsed;
  }
}

void CPDF_ObjectHost::ParseAll(const ParseOptions* options, bool reset) {
  BeginParse(options, reset);
  StepParse(nullptr);
}
