#ifndef APP_SOURCE_DOCUMENT_H_
#define APP_SOURCE_DOCUMENT_H_

#include <optional>
#include <string>
#include <string_view>

#include "app/convert_result.h"

class CPDF_Parser;
class CSourceFile;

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

// A source refused, and why in plain words.
struct SourceRefusal {
  ConvertResult result;
  std::string detail;
};

// Opens `source` into `file` (which must outlive the parser) and loads it into `parser`, then
// applies the refusals that come before the identity is looked at: a file that cannot be
// loaded, and a protection wrapper in the trailer. nullopt when the document may be examined.
std::optional<SourceRefusal> OpenSourceDocument(CPDF_Parser& parser, CSourceFile& file,
                                                std::u16string_view source);

// The words for a source whose file has changed while it was read.
inline constexpr std::string_view kSourceChangedDetail = "the source changed while it was read";

#endif  // APP_SOURCE_DOCUMENT_H_
