#ifndef APP_SOURCE_DOCUMENT_H_
#define APP_SOURCE_DOCUMENT_H_

#include <optional>
#include <string_view>

#include "app/convert_result.h"

class CPDF_Parser;

// Closes the parser on every way out. Declared before anything that refers to the parser's
// document, so those are gone before the document is destroyed.
class ParserCloser {
 public:
  explicit ParserCloser(CPDF_Parser& parser) : parser_(parser) {}
  ~ParserCloser();
  ParserCloser(const ParserCloser&) = delete;
  ParserCloser& operator=(const ParserCloser&) = delete;

 private:
  CPDF_Parser& parser_;
};

// Loads the source document into `parser` and applies the refusals that come before the
// identity is looked at: a file that cannot be loaded, and a protection wrapper in the
// trailer. nullopt when the document may be examined.
std::optional<ConvertResult> OpenSourceDocument(CPDF_Parser& parser, std::u16string_view source);

#endif  // APP_SOURCE_DOCUMENT_H_
