// One whole session of the dialog as a user has it: opened on a file, Convert, the success box.
// Under a real display (xvfb-run with QT_QPA_PLATFORM=xcb, as scripts/package_test.sh runs it)
// the screen is saved to the PNG file that ORBL_SCREENSHOT names.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <filesystem>
#include <set>

#include "app/dialog_ids.h"
#include "app/qt/qt_front_end.h"
#include "app/qt/qt_main_dialog.h"
#include "connected/connected_info.h"
#include "pdf/parser/parser.h"
#include "qt_test_app.h"
#include "tests/app/temp_folder.h"
#include "tests/pdf/parser/parser_test_pdf.h"

namespace {

// An Orbilink document with its identity in the catalog and a tracking script.
std::string OrbilinkDocument() {
  TestPdf pdf;
  pdf.Object(1,
             "<< /Type /Catalog /Pages 2 0 R /OpenAction 4 0 R /Orbilink << /Type /Orbilink "
             "/cDocID << /Type /cDocID /URI (uuid-session) >> >> >>");
  pdf.Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>");
  pdf.Object(4, "<< /S /JavaScript /JS (/orbl:cDocID/;) >>");
  pdf.Finish();
  return pdf.Bytes();
}

// The screen once the window is shown and drawn: on a display the whole screen, the dialog with
// its box; on the offscreen platform, which keeps no screen, the window alone.
QImage Screenshot(QWidget* window) {
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < 5000 &&
         !(window->windowHandle() != nullptr && window->windowHandle()->isExposed())) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  for (QElapsedTimer drawn; !drawn.isValid() || drawn.elapsed() < 300;) {
    if (!drawn.isValid()) drawn.start();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  if (QGuiApplication::platformName() == QStringLiteral("offscreen")) {
    return window->grab().toImage();
  }
  return window->screen()->grabWindow(0).toImage();
}

TEST(DialogSessionTest, OpenedOnAFileConvertsAndShowsTheSuccessBox) {
  const TestApp app;
  const TempFolder folder;
  const std::u16string source = folder.WriteFile("report.pdf", OrbilinkDocument());

  QString sourceShown;
  QString targetShown;
  QString boxText;
  QMessageBox::Icon boxIcon = QMessageBox::NoIcon;
  QImage shot;
  WhenModalOpens([&](QWidget* modal) {
    auto* dialog = qobject_cast<CQtMainDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    sourceShown = qobject_cast<QLineEdit*>(dialog->Control(kIdSourcePath))->text();
    targetShown = qobject_cast<QLineEdit*>(dialog->Control(kIdTargetPath))->text();
    WhenModalOpens([&](QWidget* box) {
      auto* message = qobject_cast<QMessageBox*>(box);
      ASSERT_NE(message, nullptr);
      boxText = message->text();
      boxIcon = message->icon();
      shot = Screenshot(message);
      message->button(QMessageBox::Ok)->click();
    });
    qobject_cast<QPushButton*>(dialog->Control(kIdConvert))->click();
    dialog->close();
  });
  RunMainDialog(source);

  const QString sourcePath = QString::fromStdU16String(source);
  EXPECT_EQ(sourceShown, sourcePath);
  EXPECT_EQ(targetShown, QString::fromStdU16String(folder.Wide("report_converted.pdf")));
  EXPECT_EQ(boxText, QStringLiteral("Successfully converted the Orbilink document to PDF format."));
  EXPECT_EQ(boxIcon, QMessageBox::Information);

  CPDF_Parser parser;
  ASSERT_EQ(parser.LoadFromPath(folder.Wide("report_converted.pdf")), CPDF_Parser::kSuccess);
  EXPECT_FALSE(CPDF_ConnectedInfo(parser.Document()).IsConnected());
  parser.Close(false);

  // A blank or one-colour picture would show that nothing was drawn.
  ASSERT_FALSE(shot.isNull());
  std::set<QRgb> colours;
  for (int y = 0; y < shot.height(); y += 3) {
    for (int x = 0; x < shot.width(); x += 3) colours.insert(shot.pixel(x, y));
  }
  EXPECT_GT(colours.size(), 8u);
  if (const QByteArray path = qgetenv("ORBL_SCREENSHOT"); !path.isEmpty()) {
    EXPECT_TRUE(shot.save(QString::fromLocal8Bit(path), "PNG")) << path.constData();
  }
}

}  // namespace
