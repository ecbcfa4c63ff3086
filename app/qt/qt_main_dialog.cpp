#include "app/qt/qt_main_dialog.h"

#include <QApplication>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

#include "app/dialog_resource.h"
#include "app/qt/app_icon.h"
#include "app/qt/dialog_units.h"
#include "app/qt/file_filter.h"

namespace {

QString ToQString(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// A modal frame with title bar, system menu, minimise and close box; no resizing.
constexpr Qt::WindowFlags kFrameFlags = Qt::Dialog | Qt::CustomizeWindowHint |
                                        Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                        Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;

std::optional<std::u16string> RunFileDialog(QFileDialog& dialog, const FileDialogRequest& request) {
  dialog.setNameFilters(QtNameFilters(request.filter));
  // Before the name: a name without folder is selected in the folder shown.
  if (!request.startFolder.empty()) dialog.setDirectory(ToQString(request.startFolder));
  if (!request.proposedName.empty()) dialog.selectFile(ToQString(request.proposedName));
  if (request.defaultExtension) dialog.setDefaultSuffix(ToQString(*request.defaultExtension));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().constFirst().toStdU16String();
}

// The local file a drag carries, or nullopt; other drops (text) are the edit field's own.
std::optional<std::u16string> DroppedFile(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls() || data->urls().isEmpty()) return std::nullopt;
  const QUrl& url = data->urls().constFirst();
  if (!url.isLocalFile()) return std::nullopt;
  return url.toLocalFile().toStdU16String();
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
        widget->installEventFilter(this);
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
                                         std::u16string_view text, MessageButtons buttons,
                                         MessageIcon icon) {
  QMessageBox box(this);
  box.setWindowTitle(caption ? ToQString(*caption) : QApplication::applicationDisplayName());
  box.setText(ToQString(text));
  box.setIcon(icon == MessageIcon::kInformation ? QMessageBox::Information : QMessageBox::Warning);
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

bool CQtMainDialog::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDropEvent*>(event);
      if (!DroppedFile(drag->mimeData())) break;
      drag->acceptProposedAction();
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      const auto file = DroppedFile(drop->mimeData());
      if (!file) break;
      drop->acceptProposedAction();
      for (const auto& [id, widget] : controls_) {
        if (widget == watched) logic_.OnFileDropped(id, *file);
      }
      return true;
    }
    default:
      break;
  }
  return QDialog::eventFilter(watched, event);
}
