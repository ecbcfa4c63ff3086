#include "app/console_toolkit.h"

#include <string>

#include "base/utf8.h"

std::u16string CConsoleToolkit::GetItemText(int id) const {
  const auto field = fields_.find(id);
  return field == fields_.end() ? std::u16string{} : field->second;
}

void CConsoleToolkit::SetItemText(int id, std::u16string_view text) {
  fields_[id] = std::u16string(text);
}

MessageChoice CConsoleToolkit::ShowMessage(std::optional<std::u16string_view> caption,
                                           std::u16string_view text, MessageButtons buttons,
                                           MessageIcon) {
  if (beforeMessage_) beforeMessage_();
  prompt_ << QZ_WideToNative(caption.value_or(u"orbl2pdf")) << ": " << QZ_WideToNative(text);
  if (buttons == MessageButtons::kOk) {
    prompt_ << '\n';
    return MessageChoice::kOk;
  }
  switch (replace_) {
    case ReplaceAnswer::kYes:
      prompt_ << " yes\n";
      return MessageChoice::kOk;
    case ReplaceAnswer::kNo:
      prompt_ << " no\n";
      return MessageChoice::kCancel;
    case ReplaceAnswer::kAsk:
      break;
  }
  if (!interactive_) {
    prompt_ << " no (no terminal to ask)\n";
    return MessageChoice::kCancel;
  }
  return AskOnTerminal();
}

MessageChoice CConsoleToolkit::AskOnTerminal() {
  prompt_ << " [y/N] " << std::flush;
  std::string answer;
  if (!std::getline(input_, answer)) {
    prompt_ << '\n';
    return MessageChoice::kCancel;
  }
  const bool yes = answer == "y" || answer == "Y" || answer == "yes" || answer == "Yes" ||
                   answer == "YES";
  return yes ? MessageChoice::kOk : MessageChoice::kCancel;
}

std::optional<std::u16string> CConsoleToolkit::ShowOpenFileDialog(const FileDialogRequest&) {
  return std::nullopt;
}

std::optional<std::u16string> CConsoleToolkit::ShowSaveFileDialog(const FileDialogRequest&) {
  return std::nullopt;
}
