#ifndef APP_CONSOLE_TOOLKIT_H_
#define APP_CONSOLE_TOOLKIT_H_

#include <functional>
#include <istream>
#include <map>
#include <ostream>
#include <utility>

#include "app/command_line.h"
#include "app/dialog_toolkit.h"

// The dialog toolkit on a console: the fields are plain texts set by the command line, a
// question is answered by the command line's choice or asked on the terminal, and messages go
// to the prompt stream. A console cannot browse, so the file dialogs answer as cancelled.
class CConsoleToolkit final : public IDialogToolkit {
 public:
  // interactive: the input is a terminal on which a question may be asked.
  CConsoleToolkit(ReplaceAnswer replace, std::istream& input, std::ostream& prompt,
                  bool interactive)
      : replace_(replace), input_(input), prompt_(prompt), interactive_(interactive) {}

  std::u16string GetItemText(int id) const override;
  void SetItemText(int id, std::u16string_view text) override;
  MessageChoice ShowMessage(std::optional<std::u16string_view> caption, std::u16string_view text,
                            MessageButtons buttons, MessageIcon icon) override;
  std::optional<std::u16string> ShowOpenFileDialog(const FileDialogRequest& request) override;
  std::optional<std::u16string> ShowSaveFileDialog(const FileDialogRequest& request) override;
  void CloseDialog() override {}

  // Runs before each message is written, so that a progress line can make room for it.
  void SetBeforeMessage(std::function<void()> hook) { beforeMessage_ = std::move(hook); }

 private:
  MessageChoice AskOnTerminal();

  ReplaceAnswer replace_;
  std::istream& input_;
  std::ostream& prompt_;
  bool interactive_;
  std::map<int, std::u16string> fields_;
  std::function<void()> beforeMessage_;
};

#endif  // APP_CONSOLE_TOOLKIT_H_
