#include "app/source_document.h"

#include "app/failure_detail.h"
#include "app/source_file.h"
#include "app/wrapper_check.h"
#include "pdf/parser/parser.h"

namespace {

std::string LoadFailureDetail(int loaded, const CSourceFile& file) {
  if (file.Changed()) return std::string(kSourceChangedDetail);
  switch (loaded) {
    case CPDF_Parser::kPasswordError:
      return "needs a password";
    case CPDF_Parser::kCertError:
      return "needs a certificate";
    case CPDF_Parser::kHandlerError:
      return "unsupported security handler";
    default:
      break;
  }
  if (file.Length() == 0) return "empty file";
  if (!file.HasPdfSignature()) return "not a PDF file";
  return "damaged PDF file";
}

std::string OpenFailureDetail(CSourceFile::OpenFailure failure, const CSourceFile& file) {
  switch (failure) {
    case CSourceFile::OpenFailure::kFolder:
      return "is a folder";
    case CSourceFile::OpenFailure::kNotRegular:
      return "not a regular file";
    default:
      return ErrorDetail(file.Error());
  }
}

}  // namespace

ParserCloser::~ParserCloser() { parser_.Close(false); }

std::optional<SourceRefusal> OpenSourceDocument(CPDF_Parser& parser, CSourceFile& file,
                                                std::u16string_view source) {
  const CSourceFile::OpenFailure failure = file.Open(source);
  if (failure == CSourceFile::OpenFailure::kMissing) {
    return SourceRefusal{kSourceMissing, ErrorDetail(file.Error())};
  }
  // Every other failure to open, whatever its cause, is reported as other security.
  if (failure != CSourceFile::OpenFailure::kNone) {
    return SourceRefusal{kOtherSecurity, OpenFailureDetail(failure, file)};
  }
  const int loaded = parser.Open(&file, nullptr, false);
  if (loaded != CPDF_Parser::kSuccess) {
    return SourceRefusal{kOtherSecurity, LoadFailureDetail(loaded, file)};
  }
  if (const auto wrapper = WrapperResult(parser.Trailer())) {
    return SourceRefusal{*wrapper, *wrapper == kProtectedOrbilink
                                       ? "Orbilink protection wrapper"
                                       : "protection wrapper of another kind"};
  }
  return std::nullopt;
}
