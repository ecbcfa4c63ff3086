#ifndef APP_QT_QT_MAIN_DIALOG_H_
#define APP_QT_QT_MAIN_DIALOG_H_

#include <QDialog>
#include <map>

#include "app/convert_dlg.h"
#include "app/dialog_toolkit.h"

// The main dialog as a Qt window. It lays out the controls of the dialog resource, hands every
// button and every file dropped on a path field to the dialog's logic and serves that logic as
// its toolkit: fields, message boxes owned by this window, and file dialogs.
class CQtMainDialog : public QDialog, public IDialogToolkit {
  Q_OBJECT

 public:
  explicit CQtMainDialog(QWidget* parent = nullptr);

  // The control with a resource id (a button or an edit field), or null.
  QWidget* Control(int id) const;

  // Fills the source field and its proposed target, as the dialog opened on a file starts.
  void SetSource(std::u16string_view path) { logic_.SetSource(path); }

  std::u16string GetItemText(int id) const override;
  void SetItemText(int id, std::u16string_view text) override;
  MessageChoice ShowMessage(std::optional<std::u16string_view> caption, std::u16string_view text,
                            MessageButtons buttons, MessageIcon icon) override;
  std::optional<std::u16string> ShowOpenFileDialog(const FileDialogRequest& request) override;
  std::optional<std::u16string> ShowSaveFileDialog(const FileDialogRequest& request) override;
  void CloseDialog() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();

  CConvertOrblTopdfDlg logic_{*this};
  std::map<int, QWidget*> controls_;
};

#endif  // APP_QT_QT_MAIN_DIALOG_H_
