#include "app/qt/qt_main_dialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "app/dialog_resource.h"
#include "app/qt/dialog_units.h"
#include "app/qt/file_filter.h"

namespace {

QString ToQString(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

QIcon AppIcon() {
  QIcon icon;
  icon.addFile(QStringLiteral(":/orbl2pdf/app_icon_16.png"), QSize(16, 16));
  icon.addFile(QStringLiteral(":/orbl2pdf/app_icon_32.png"), QSize(32, 32));
  return icon;
}

// A modal frame with title bar, system menu, minimise and close box; no resizing.
constexpr Qt::WindowFlags kFrameFlags = Qt::Dialog | Qt::CustomizeWindowHint |
                                        Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                        Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;

std::optional<std::u16string> RunFileDialog(QFileDialog& dialog, const FileDialogRequest& request) {
  dialog.setNameFilters(QtNameFilters(request.filter));
  if (!request.proposedName.empty()) dialog.selectFile(ToQString(request.proposedName));
  if (request.defaultExtension) dialog.setDefaultSuffix(ToQString(*request.defaultExtension));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().constFirst().toStdU16String();
}

}  // namespace

CQtMainDialog::CQtMainDialog(QWidget* parent) : QDialog(parent, kFrameFlags) {
  QFont dialogFont = QApplication::font();
  dialogFont.setPointSize(kDialogFontPoints);
  setFont(dialogFont);
  setWindowTitle(ToQString(kDialogCaption));
  setWindowIcon(AppIcon());
  CreateControls();
}

void CQtMainDialog::CreateControls() {
  const DialogUnits units(font());
  setFixedSize(units.ToPixels(kDialogWidth, kDialogHeight));
  QWidget* previousStop = nullptr;
  for (const ControlTemplate& control : kDialogControls) {
    QWidget* widget = nullptr;
    switch (control.kind) {
      case ControlKind::kDefaultButton:
      case ControlKind::kButton: {
        auto* button = new QPushButton(ToQString(control.text), this);
        // Enter presses the button with the default command's id; a focused button takes
        // Enter for itself, as autoDefault gives every push button of a dialog.
        button->setDefault(control.id == kIdDefaultCommand);
        const int id = control.id;
        connect(button, &QPushButton::clicked, this, [this, id] { logic_.OnCommand(id); });
        widget = button;
        break;
      }
      case ControlKind::kEdit:
        widget = new QLineEdit(this);
        break;
      case ControlKind::kLabel:
        widget = new QLabel(ToQString(control.text), this);
        break;
    }
    widget->setGeometry(units.ToPixels(control.x, control.y, control.width, control.height));
    if (control.id == kIdNone) continue;
    widget->setObjectName(QStringLiteral("control%1").arg(control.id));
    controls_[control.id] = widget;
    if (previousStop) QWidget::setTabOrder(previousStop, widget);
    previousStop = widget;
  }
}

QWidget* CQtMainDialog::Control(int id) const {
  const auto found = controls_.find(id);
  return found == controls_.end() ? nullptr : found->second;
}

std::u16string CQtMainDialog::GetItemText(int id) const {
  const QWidget* widget = Control(id);
  if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) return edit->text().toStdU16String();
  if (const auto* button = qobject_cast<const QPushButton*>(widget)) {
    return button->text().toStdU16String();
  }
  return {};
}

void CQtMainDialog::SetItemText(int id, std::u16string_view text) {
  QWidget* widget = Control(id);
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    edit->setText(ToQString(text));
  } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
    button->setText(ToQString(text));
  }
}

MessageChoice CQtMainDialog::ShowMessage(std::optional<std::u16string_view> caption,
                                         std::u16string_view text, MessageButtons buttons) {
  QMessageBox box(this);
  box.setWindowTitle(caption ? ToQString(*caption) : QApplication::applicationDisplayName());
  box.setText(ToQString(text));
  if (buttons == MessageButtons::kOk) {
    box.setStandardButtons(QMessageBox::Ok);
  } else {
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
  }
  box.setDefaultButton(QMessageBox::Ok);
  box.exec();
  const bool ok = box.clickedButton() == box.button(QMessageBox::Ok) ||
                  buttons == MessageButtons::kOk;
  return ok ? MessageChoice::kOk : MessageChoice::kCancel;
}

std::optional<std::u16string> CQtMainDialog::ShowOpenFileDialog(const FileDialogRequest& request) {
  QFileDialog dialog(this, tr("Open"));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  return RunFileDialog(dialog, request);
}

std::optional<std::u16string> CQtMainDialog::ShowSaveFileDialog(const FileDialogRequest& request) {
  QFileDialog dialog(this, tr("Save As"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // The conversion asks about replacing an existing target itself.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  return RunFileDialog(dialog, request);
}

void CQtMainDialog::CloseDialog() { close(); }
