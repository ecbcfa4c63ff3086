#ifndef PDF_PARSER_PARSER_H_
#define PDF_PARSER_PARSER_H_

#include <string_view>

class CPDF_Doc;
class CPDF_DictObj;

// Entry point of the PDF reader: opens a file and holds the loaded document and its trailer.
// Only the opening of the file is built so far. Loading (header, cross-reference sections,
// trailer, security setup, document) is not, so a file that opens is refused as not loadable
// and the parser never holds a document or trailer yet.
class CPDF_Parser {
 public:
  // Results of LoadFromPath; every value but kSuccess is a failure.
  static constexpr int kSuccess = 0;
  static constexpr int kFileError = 1;
  static constexpr int kFormatError = 2;

  CPDF_Parser() = default;
  CPDF_Parser(const CPDF_Parser&) = delete;
  CPDF_Parser& operator=(const CPDF_Parser&) = delete;
  ~CPDF_Parser();

  // path is UTF-16; a document passed in is loaded into instead of a new one.
  int LoadFromPath(std::u16string_view path, CPDF_Doc* existingDocument = nullptr);

  // Releases everything the parser holds; the document too unless keepDocument is set.
  void Close(bool keepDocument);

  CPDF_DictObj* Trailer() const { return nullptr; }
  CPDF_Doc* Document() const { return nullptr; }
};

#endif  // PDF_PARSER_PARSER_H_
