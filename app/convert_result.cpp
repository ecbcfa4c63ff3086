#include "app/convert_result.h"

#include <array>
#include <cerrno>

namespace {

constexpr std::u16string_view kNotice = u"Notice";

constexpr std::array<std::u16string_view, kConvertResultCount> kTexts = {
    u"The target file with same name has already been opened by other application. Please "
    u"close the file and try again.",
    u"Successfully converted the Orbilink document to PDF format.",
    u"Please run as administrator and try again.",
    u"The original file is not a Orbilink document. Please choose a Orbilink document and try "
    u"again.",
    u"The original file is protected by other security method. It cannot be converted to PDF "
    u"format. Please remove the security protection before trying again.",
    u"The original file is a Orbilink Protected or Enforced Tracking document which cannot be "
    u"converted to PDF format. Please contact document owner for the original document.",
    u"The original file cannot be converted to PDF format. Please contact document owner for "
    u"the corresponding PDF document.",
    u"Cannot find the original file. Please confirm the file path before trying again.",
    u"Please confirm the path of PDF file for conversion before trying again.",
    u"",
};

constexpr std::array<std::string_view, kConvertResultCount> kNames = {
    "kTargetBusy",    "kConverted",        "kNeedsAdministrator", "kNotOrbilink",
    "kOtherSecurity", "kProtectedOrbilink", "kStillConnected",     "kSourceMissing",
    "kBadTargetPath", "kCancelled",
};

}  // namespace

std::optional<ResultMessage> MessageForResult(ConvertResult result) {
  switch (result) {
    case kCancelled:
      return std::nullopt;
    case kNeedsAdministrator:
      return ResultMessage{std::nullopt, kTexts[result]};
    default:
      return ResultMessage{kNotice, kTexts[result]};
  }
}

std::string_view ResultName(ConvertResult result) { return kNames[result]; }

ConvertResult ResultForSaveError(int error) {
  return error == EACCES || error == EPERM ? kNeedsAdministrator : kTargetBusy;
}
