#ifndef TESTS_APP_SCRIPTED_TOOLKIT_H_
#define TESTS_APP_SCRIPTED_TOOLKIT_H_

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/dialog_toolkit.h"

// A toolkit without a display: fields are a map, every message box and file dialog is recorded
// and answered from a script.
class ScriptedToolkit final : public IDialogToolkit {
 public:
  struct Message {
    std::optional<std::u16string> caption;
    std::u16string text;
    MessageButtons buttons;
    MessageIcon icon;
  };
  struct FileDialog {
    bool save;
    std::u16string filter;
    std::u16string proposedName;
    std::optional<std::u16string> defaultExtension;
    std::u16string startFolder;
  };

  std::u16string GetItemText(int id) const override {
    // Looks the id up without inserting it; an id that was never set reads as an empty field.
    const auto found = fields.find(id);
    return found == fields.end() ? std::u16string{} : found->second;
  }
  void SetItemText(int id, std::u16string_view text) override { fields[id] = text; }

  MessageChoice ShowMessage(std::optional<std::u16string_view> caption, std::u16string_view text,
                            MessageButtons buttons, MessageIcon icon) override {
    messages.push_back(
        {caption ? std::optional<std::u16string>(*caption) : std::nullopt, std::u16string(text),
         buttons, icon});
    if (buttons == MessageButtons::kOk || answers.empty()) return MessageChoice::kOk;
    const MessageChoice answer = answers.front();
    answers.pop_front();
    return answer;
  }

  std::optional<std::u16string> ShowOpenFileDialog(const FileDialogRequest& request) override {
    return Record(false, request);
  }
  std::optional<std::u16string> ShowSaveFileDialog(const FileDialogRequest& request) override {
    return Record(true, request);
  }
  void CloseDialog() override { ++closeCount; }

  std::map<int, std::u16string> fields;
  std::deque<MessageChoice> answers;         // for OK/Cancel boxes; OK when empty
  std::optional<std::u16string> chosenFile;  // answer of the file dialogs; nullopt cancels
  std::vector<Message> messages;
  std::vector<FileDialog> fileDialogs;
  int closeCount = 0;

 private:
  std::optional<std::u16string> Record(bool save, const FileDialogRequest& request) {
    fileDialogs.push_back({save, std::u16string(request.filter), request.proposedName,
                            request.defaultExtension, request.startFolder});
    return chosenFile;
  }
};

#endif  // TESTS_APP_SCRIPTED_TOOLKIT_H_
