#include "app/source_document.h"

#include "pdf/objects/dict_object.h"
#include "pdf/parser/parser.h"

namespace {

// A protection wrapper in the trailer (a dictionary, or a stream's dictionary) refuses the
// document: the Orbilink wrapper with its own result, any other type as other security.
// A `Wrapper` entry of another kind is ignored.
std::optional<ConvertResult> WrapperResult(const CPDF_DictObj* trailer) {
  const CPDF_DictObj* wrapper = DictAt(trailer, "Wrapper");
  if (!wrapper) return std::nullopt;
  return TextAt(wrapper, "Type").EqualNoCase("TarvoOrbilinkDRM") ? kProtectedOrbilink
                                                                 : kOtherSecurity;
}

}  // namespace

ParserCloser::~ParserCloser() { parser_.Close(false); }

std::optional<ConvertResult> OpenSourceDocument(CPDF_Parser& parser, std::u16string_view source) {
  // Every failure to open, whatever its cause, is reported as other security.
  if (parser.LoadFromPath(source) != CPDF_Parser::kSuccess) return kOtherSecurity;
  return WrapperResult(parser.Trailer());
}
