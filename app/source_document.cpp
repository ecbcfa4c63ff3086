#include "app/source_document.h"

#include "app/wrapper_check.h"
#include "pdf/parser/parser.h"

ParserCloser::~ParserCloser() { parser_.Close(false); }

std::optional<ConvertResult> OpenSourceDocument(CPDF_Parser& parser, std::u16string_view source) {
  // Every failure to open, whatever its cause, is reported as other security.
  if (parser.LoadFromPath(source) != CPDF_Parser::kSuccess) return kOtherSecurity;
  return WrapperResult(parser.Trailer());
}
