#ifndef APP_CONVERT_RESULT_H_
#define APP_CONVERT_RESULT_H_

#include <optional>
#include <string_view>

// Outcome of one conversion. The values are fixed: the dialog's message table is indexed by them.
enum ConvertResult : int {
  kTargetBusy = 0,
  kConverted = 1,
  kNeedsAdministrator = 2,
  kNotOrbilink = 3,
  kOtherSecurity = 4,
  kProtectedOrbilink = 5,
  kStillConnected = 6,
  kSourceMissing = 7,
  kBadTargetPath = 8,
  kCancelled = 9,
};

inline constexpr int kConvertResultCount = 10;

// The message box that reports a result. A caption of nullopt asks for the toolkit's default
// caption (the application's name).
struct ResultMessage {
  std::optional<std::u16string_view> caption;
  std::u16string_view text;
};

// The message of a result, or nullopt for kCancelled, which shows nothing.
std::optional<ResultMessage> MessageForResult(ConvertResult result);

// The result's name as written in code, e.g. "kConverted".
std::string_view ResultName(ConvertResult result);

// A failed save is reported by the error the system left: a refused permission asks the user to
// run with more rights, anything else means the target is in use or cannot be written.
ConvertResult ResultForSaveError(int error);

#endif  // APP_CONVERT_RESULT_H_
