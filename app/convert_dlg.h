#ifndef APP_CONVERT_DLG_H_
#define APP_CONVERT_DLG_H_

#include <string_view>

#include "app/convert_result.h"
#include "app/dialog_toolkit.h"

// The main dialog's logic: the handlers of its buttons and the conversion behind Convert. It
// reaches the window only through the toolkit, which outlives it.
class CConvertOrblTopdfDlg {
 public:
  explicit CConvertOrblTopdfDlg(IDialogToolkit& toolkit) : toolkit_(toolkit) {}
  CConvertOrblTopdfDlg(const CConvertOrblTopdfDlg&) = delete;
  CConvertOrblTopdfDlg& operator=(const CConvertOrblTopdfDlg&) = delete;

  // A button's command; Enter sends kIdDefaultCommand. Unknown ids are ignored.
  void OnCommand(int id);

  // Puts path into the source field and proposes its target, as choosing it in the source
  // Browse does; the dialog opened on a file starts this way.
  void SetSource(std::u16string_view path);
  // A file dropped on a path field: on the source field it counts as a chosen source, on the
  // target field it becomes the target. Other ids are ignored.
  void OnFileDropped(int id, std::u16string_view path);

  void OnSourceBrowse();
  void OnTargetBrowse();
  void OnExit();
  void OnConvert();

  // Converts the document named in the source field into the file named in the target field
  // (ConvertFile). Asks before replacing an existing target; shows no other message.
  ConvertResult RunConversion();

 private:
  void ShowNotice(std::u16string_view text);

  IDialogToolkit& toolkit_;
};

#endif  // APP_CONVERT_DLG_H_
