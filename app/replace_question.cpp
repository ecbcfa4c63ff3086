#include "app/replace_question.h"

#include <string>

#include "base/utf8.h"

bool CReplaceQuestion::MayReplace(std::u16string_view target) {
  switch (answer_) {
    case ReplaceAnswer::kYes:
      return true;
    case ReplaceAnswer::kNo:
      return false;
    case ReplaceAnswer::kAsk:
      break;
  }
  if (!interactive_) return false;
  if (beforeAsking_) beforeAsking_();
  prompt_ << QZ_WideToNative(target)
          << ": The destination already has a file with same name. Do you want to replace the "
             "file in the destination? [y/N] "
          << std::flush;
  std::string answer;
  if (!std::getline(input_, answer)) {
    prompt_ << '\n';
    return false;
  }
  return answer == "y" || answer == "Y" || answer == "yes" || answer == "Yes" || answer == "YES";
}
