#ifndef APP_DIALOG_TOOLKIT_H_
#define APP_DIALOG_TOOLKIT_H_

#include <optional>
#include <string>
#include <string_view>

enum class MessageButtons { kOk, kOkCancel };
enum class MessageChoice { kOk, kCancel };
// The icon a message box shows: information for a success, a warning for everything else.
enum class MessageIcon { kInformation, kWarning };

// Filter of both Browse dialogs: pairs of description and pattern, each ended by '|', the list
// ended by one more '|'.
inline constexpr std::u16string_view kPdfFileFilter = u"PDF (*.pdf)|*.pdf||";

// A file dialog to show. A default extension that is present but empty still counts as given.
// An empty start folder leaves the folder shown first to the toolkit.
struct FileDialogRequest {
  std::u16string_view filter;
  std::u16string proposedName;
  std::optional<std::u16string> defaultExtension;
  std::u16string startFolder;
};

// What the dialog's logic needs of a dialog toolkit. Texts are UTF-16.
class IDialogToolkit {
 public:
  virtual ~IDialogToolkit() = default;

  virtual std::u16string GetItemText(int id) const = 0;
  virtual void SetItemText(int id, std::u16string_view text) = 0;

  // A caption of nullopt shows the toolkit's default caption, the application's name.
  virtual MessageChoice ShowMessage(std::optional<std::u16string_view> caption,
                                    std::u16string_view text, MessageButtons buttons,
                                    MessageIcon icon) = 0;

  // The chosen path, or nullopt when the user cancels.
  virtual std::optional<std::u16string> ShowOpenFileDialog(const FileDialogRequest& request) = 0;
  // Never asks about replacing an existing file: the conversion asks that itself.
  virtual std::optional<std::u16string> ShowSaveFileDialog(const FileDialogRequest& request) = 0;

  virtual void CloseDialog() = 0;
};

#endif  // APP_DIALOG_TOOLKIT_H_
