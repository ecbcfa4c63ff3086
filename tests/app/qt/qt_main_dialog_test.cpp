#include "app/qt/qt_main_dialog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

#include "app/dialog_ids.h"
#include "app/qt/app_icon.h"
#include "app/qt/dialog_units.h"
#include "app/qt/display_check.h"
#include "app/qt/file_filter.h"
#include "qt_test_app.h"
#include "tests/app/temp_folder.h"

namespace {

// The real dialog with its file dialogs and message boxes recorded instead of shown.
class RecordingDialog : public CQtMainDialog {
 public:
  std::optional<std::u16string> ShowOpenFileDialog(const FileDialogRequest&) override {
    ++openDialogs;
    return chosen;
  }
  MessageChoice ShowMessage(std::optional<std::u16string_view>, std::u16string_view text,
                            MessageButtons, MessageIcon) override {
    messages.emplace_back(text);
    return MessageChoice::kOk;
  }
  int openDialogs = 0;
  std::optional<std::u16string> chosen;
  std::vector<std::u16string> messages;
};

void PressKey(QWidget* target, Qt::Key key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
}

class QtMainDialogTest : public ::testing::Test {
 protected:
  QPushButton* Button(int id) { return qobject_cast<QPushButton*>(dialog_.Control(id)); }
  QLineEdit* Edit(int id) { return qobject_cast<QLineEdit*>(dialog_.Control(id)); }

  TestApp app_;
  RecordingDialog dialog_;
};

TEST_F(QtMainDialogTest, ControlsTextsAndIds) {
  EXPECT_EQ(dialog_.windowTitle(), QStringLiteral("Convert orbl to PDF"));
  EXPECT_FALSE(dialog_.windowIcon().isNull()) << "the icon resource is linked in";
  EXPECT_TRUE(dialog_.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(dialog_.windowFlags() & Qt::WindowMaximizeButtonHint);

  const struct {
    int id;
    const char* text;
  } buttons[] = {{kIdSourceBrowse, "Browse"},
                 {kIdTargetBrowse, "Browse"},
                 {kIdExit, "Exit"},
                 {kIdConvert, "Convert"}};
  for (const auto& b : buttons) {
    ASSERT_NE(Button(b.id), nullptr) << b.id;
    EXPECT_EQ(Button(b.id)->text(), QString::fromUtf8(b.text));
    EXPECT_EQ(Button(b.id)->isDefault(), b.id == kIdSourceBrowse) << b.id;
  }
  ASSERT_NE(Edit(kIdSourcePath), nullptr);
  ASSERT_NE(Edit(kIdTargetPath), nullptr);
  EXPECT_EQ(dialog_.Control(4242), nullptr);

  QStringList labels;
  for (const QLabel* label : dialog_.findChildren<QLabel*>()) labels << label->text();
  EXPECT_EQ(labels, (QStringList{
                        "Orbilink File:", "PDF File:",
                        "Note: orbl-protected and enforced tracking orbl document can't be "
                        "converted."}));

  dialog_.SetItemText(kIdSourcePath, u"/d/\u00e9.pdf");
  EXPECT_EQ(Edit(kIdSourcePath)->text(), QStringLiteral("/d/\u00e9.pdf"));
  EXPECT_EQ(dialog_.GetItemText(kIdSourcePath), u"/d/\u00e9.pdf");
  EXPECT_EQ(dialog_.GetItemText(kIdConvert), u"Convert");
}

TEST_F(QtMainDialogTest, GeometryFollowsTheDialogUnitsOfItsFont) {
  const DialogUnits units(dialog_.font());
  EXPECT_EQ(dialog_.font().pointSize(), 9);
  EXPECT_EQ(dialog_.size(), units.ToPixels(319, 114));
  EXPECT_EQ(dialog_.minimumSize(), dialog_.maximumSize()) << "a fixed frame";
  EXPECT_EQ(Button(kIdSourceBrowse)->geometry(), units.ToPixels(241, 19, 50, 14));
  EXPECT_EQ(Edit(kIdSourcePath)->geometry(), units.ToPixels(94, 20, 136, 13));
  EXPECT_EQ(Edit(kIdTargetPath)->geometry(), units.ToPixels(94, 39, 136, 13));
  EXPECT_EQ(Button(kIdConvert)->geometry(), units.ToPixels(180, 82, 50, 14));
  EXPECT_EQ(Button(kIdExit)->geometry(), units.ToPixels(241, 82, 50, 14));
  // Relative layout: the fields left of the Browse buttons, Convert left of Exit, all inside.
  EXPECT_LT(Edit(kIdSourcePath)->geometry().right(), Button(kIdSourceBrowse)->x());
  EXPECT_LT(Button(kIdConvert)->geometry().right(), Button(kIdExit)->x());
  EXPECT_TRUE(dialog_.rect().contains(Button(kIdExit)->geometry()));
}

TEST_F(QtMainDialogTest, TabOrderFollowsTheResource) {
  const int order[] = {kIdSourceBrowse, kIdSourcePath, kIdTargetPath,
                       kIdTargetBrowse, kIdExit,       kIdConvert};
  for (size_t i = 0; i + 1 < std::size(order); ++i) {
    QWidget* next = dialog_.Control(order[i])->nextInFocusChain();
    while (next && next->focusPolicy() == Qt::NoFocus) next = next->nextInFocusChain();
    EXPECT_EQ(next, dialog_.Control(order[i + 1])) << order[i];
  }
}

TEST_F(QtMainDialogTest, EnterOpensTheSourceBrowseDialog) {
  dialog_.show();
  Edit(kIdTargetPath)->setFocus();
  dialog_.chosen = u"/d/a.b/report.pdf";
  PressKey(Edit(kIdTargetPath), Qt::Key_Return);
  EXPECT_EQ(dialog_.openDialogs, 1);
  EXPECT_EQ(dialog_.GetItemText(kIdSourcePath), u"/d/a.b/report.pdf");
  EXPECT_EQ(dialog_.GetItemText(kIdTargetPath), u"/d/a.b/report_converted.pdf");
  EXPECT_TRUE(dialog_.isVisible());
}

TEST_F(QtMainDialogTest, EscapeExitAndCloseBoxEndTheDialog) {
  dialog_.show();
  PressKey(&dialog_, Qt::Key_Escape);
  EXPECT_FALSE(dialog_.isVisible());
  EXPECT_EQ(dialog_.result(), QDialog::Rejected);

  dialog_.show();
  Button(kIdExit)->click();
  EXPECT_FALSE(dialog_.isVisible());

  dialog_.show();
  EXPECT_TRUE(dialog_.close());
  EXPECT_FALSE(dialog_.isVisible());
  EXPECT_TRUE(dialog_.messages.empty());
}

// What a file manager drags: a list of URLs, here with the text form that a plain text drop
// would paste.
void Drop(QWidget* target, const QList<QUrl>& urls) {
  QMimeData data;
  data.setUrls(urls);
  const QPointF inside(target->width() / 2.0, target->height() / 2.0);
  QDragEnterEvent enter(inside.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  QDropEvent drop(inside, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
}

TEST_F(QtMainDialogTest, DroppedFilesFillTheField) {
  dialog_.show();
  Drop(Edit(kIdSourcePath), {QUrl::fromLocalFile(QStringLiteral("/d/a b/report.pdf"))});
  EXPECT_EQ(dialog_.GetItemText(kIdSourcePath), u"/d/a b/report.pdf") << "the path, not the URL";
  EXPECT_EQ(dialog_.GetItemText(kIdTargetPath), u"/d/a b/report_converted.pdf");

  Drop(Edit(kIdTargetPath), {QUrl::fromLocalFile(QStringLiteral("/e/out.pdf")),
                             QUrl::fromLocalFile(QStringLiteral("/e/second.pdf"))});
  EXPECT_EQ(dialog_.GetItemText(kIdTargetPath), u"/e/out.pdf") << "the first file";
  EXPECT_EQ(dialog_.GetItemText(kIdSourcePath), u"/d/a b/report.pdf");

  // A remote URL names no file here: the drop is refused and the fields stay.
  Drop(Edit(kIdSourcePath), {QUrl(QStringLiteral("https://example.org/x.pdf"))});
  EXPECT_EQ(dialog_.GetItemText(kIdSourcePath), u"/d/a b/report.pdf");
  EXPECT_TRUE(dialog_.messages.empty());
}

TEST_F(QtMainDialogTest, IconHasARenderingForEachSizeAndForTwiceIt) {
  const QIcon icon = dialog_.windowIcon();
  for (const int size : kAppIconSizes) {
    const QImage expected(QStringLiteral(":/orbl2pdf/icons/orbl2pdf-%1.png").arg(size));
    ASSERT_EQ(expected.size(), QSize(size, size)) << "resource of " << size << " px";
    EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
  }
  // On a screen scaled by 2 the 16 px icon is drawn from the 32 px rendering, not enlarged.
  const QImage doubled =
      icon.pixmap(QSize(16, 16), 2.0).toImage().convertToFormat(QImage::Format_ARGB32);
  const QImage rendered = QImage(QStringLiteral(":/orbl2pdf/icons/orbl2pdf-32.png"))
                              .convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(doubled.size(), QSize(32, 32));
  int differing = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const QColor a = doubled.pixelColor(x, y);
      const QColor b = rendered.pixelColor(x, y);
      // Premultiplying on the way may round an edge pixel by a step or two.
      if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
              std::abs(a.blue() - b.blue()) + std::abs(a.alpha() - b.alpha()) > 8) {
        ++differing;
      }
    }
  }
  EXPECT_EQ(differing, 0);
}

TEST(DisplayCheckTest, AnyNamedDisplayOrPlatformCounts) {
  const struct {
    const char* platform;
    const char* x11;
    const char* wayland;
    bool expected;
  } cases[] = {
      {nullptr, nullptr, nullptr, false},
      {"", "", "", false},
      {nullptr, ":0", nullptr, true},
      {nullptr, nullptr, "wayland-0", true},
      {"offscreen", nullptr, nullptr, true},
      {"", ":1", "", true},
  };
  for (const auto& c : cases) {
    const bool named = EnvironmentNamesADisplay([&](const char* name) -> const char* {
      const std::string_view variable(name);
      if (variable == "QT_QPA_PLATFORM") return c.platform;
      if (variable == "DISPLAY") return c.x11;
      if (variable == "WAYLAND_DISPLAY") return c.wayland;
      return ":9";  // no other variable decides
    });
    EXPECT_EQ(named, c.expected) << (c.platform ? c.platform : "-") << " "
                                 << (c.x11 ? c.x11 : "-") << " " << (c.wayland ? c.wayland : "-");
  }
}

TEST_F(QtMainDialogTest, ConvertButtonChecksTheFields) {
  Button(kIdConvert)->click();
  EXPECT_EQ(dialog_.messages,
            std::vector<std::u16string>{u"Please choose the original Orbilink file for conversion."});
}

// The real message boxes and file dialogs, handled while they run modally.
class QtToolkitTest : public ::testing::Test {
 protected:
  TestApp app_;
  CQtMainDialog dialog_;
};

TEST_F(QtToolkitTest, MessageBoxesAreOwnedByTheDialog) {
  QString title;
  QString text;
  bool owned = false;
  int buttons = 0;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  WhenModalOpens([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    title = box->windowTitle();
    text = box->text();
    icon = box->icon();
    owned = box->parentWidget() == &dialog_;
    buttons = static_cast<int>(box->standardButtons());
    box->button(QMessageBox::Cancel)->click();
  });
  EXPECT_EQ(dialog_.ShowMessage(u"Notice", u"Replace?", MessageButtons::kOkCancel,
                                MessageIcon::kWarning),
            MessageChoice::kCancel);
  EXPECT_EQ(icon, QMessageBox::Warning);
  EXPECT_EQ(title, QStringLiteral("Notice"));
  EXPECT_EQ(text, QStringLiteral("Replace?"));
  EXPECT_TRUE(owned);
  EXPECT_EQ(buttons, QMessageBox::Ok | QMessageBox::Cancel);

  QApplication::setApplicationDisplayName(QStringLiteral("orbl2pdf"));
  WhenModalOpens([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    title = box->windowTitle();
    buttons = static_cast<int>(box->standardButtons());
    icon = box->icon();
    box->button(QMessageBox::Ok)->click();
  });
  EXPECT_EQ(dialog_.ShowMessage(std::nullopt, u"Please run as administrator and try again.",
                                MessageButtons::kOk, MessageIcon::kInformation),
            MessageChoice::kOk);
  EXPECT_EQ(icon, QMessageBox::Information);
  EXPECT_EQ(title, QStringLiteral("orbl2pdf")) << "the toolkit's default caption";
  EXPECT_EQ(buttons, QMessageBox::Ok);
}

TEST_F(QtToolkitTest, FileDialogsUseThePdfFilter) {
  QStringList filters;
  bool confirmsOverwrite = true;
  QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
  QString selected;
  WhenModalOpens([&](QWidget* modal) {
    auto* files = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->parentWidget(), &dialog_);
    filters = files->nameFilters();
    confirmsOverwrite = !files->testOption(QFileDialog::DontConfirmOverwrite);
    mode = files->acceptMode();
    selected = files->selectedFiles().value(0);
    files->reject();
  });
  EXPECT_FALSE(dialog_.ShowSaveFileDialog({kPdfFileFilter, u"report_converted.pdf", u"", {}}));
  EXPECT_EQ(filters, QStringList{QStringLiteral("PDF (*.pdf)")});
  EXPECT_FALSE(confirmsOverwrite);
  EXPECT_EQ(mode, QFileDialog::AcceptSave);
  EXPECT_TRUE(selected.endsWith(QStringLiteral("/report_converted.pdf"))) << selected.toStdString();

  // Started in a folder, the proposed name is selected there.
  const TempFolder folder;
  QString shown;
  WhenModalOpens([&](QWidget* modal) {
    auto* files = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(files, nullptr);
    shown = files->directory().absolutePath();
    selected = files->selectedFiles().value(0);
    files->reject();
  });
  EXPECT_FALSE(dialog_.ShowSaveFileDialog(
      {kPdfFileFilter, u"report_converted.pdf", u"", folder.Wide()}));
  const QString expected = QDir(QString::fromStdString(folder.path().string())).absolutePath();
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(selected, expected + QStringLiteral("/report_converted.pdf"));

  WhenModalOpens([&](QWidget* modal) {
    auto* files = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(files, nullptr);
    filters = files->nameFilters();
    mode = files->acceptMode();
    files->reject();
  });
  EXPECT_FALSE(dialog_.ShowOpenFileDialog({kPdfFileFilter, {}, std::nullopt, {}}));
  EXPECT_EQ(filters, QStringList{QStringLiteral("PDF (*.pdf)")});
  EXPECT_EQ(mode, QFileDialog::AcceptOpen);
}

TEST(QtHelpersTest, NameFiltersAndDialogUnits) {
  const TestApp app;
  EXPECT_EQ(QtNameFilters(u"PDF (*.pdf)|*.pdf||"), QStringList{"PDF (*.pdf)"});
  EXPECT_EQ(QtNameFilters(u"Documents|*.pdf;*.xps|All (*.*)|*.*||"),
            (QStringList{"Documents (*.pdf *.xps)", "All (*.*)"}));
  EXPECT_TRUE(QtNameFilters(u"").isEmpty());

  const DialogUnits units(6, 13);
  EXPECT_EQ(units.ToPixels(319, 114), QSize(479, 185));
  EXPECT_EQ(units.ToPixels(241, 19, 50, 14), QRect(362, 31, 75, 23));
}

}  // namespace
