#include "app/qt/qt_front_end.h"

#include <QApplication>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

#include "app/main/dialog_front_end.h"
#include "app/qt/display_check.h"
#include "app/qt/qt_main_dialog.h"

namespace {

constexpr const char* kSeeHelp = "; see 'orbl2pdf --help' for the command line\n";

// Qt ends the process with a fatal message when its platform cannot start (a display that does
// not answer, a missing plugin); the user gets one line instead of the plugin report and a core
// dump. The platform's own warnings about it are left out for the same reason.
void StartUpMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtFatalMsg) {
    std::fprintf(stderr, "orbl2pdf: cannot connect to the display to show the dialog%s", kSeeHelp);
    std::_Exit(kExitNoDialog);
  }
  if (context.category != nullptr && QByteArrayView(context.category).startsWith("qt.qpa.")) {
    return;
  }
  std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

}  // namespace

int RunDialogApplication(std::u16string_view source) {
  if (!EnvironmentNamesADisplay([](const char* name) { return std::getenv(name); })) {
    std::fprintf(stderr,
                 "orbl2pdf: no display to show the dialog on (neither DISPLAY nor "
                 "WAYLAND_DISPLAY is set)%s",
                 kSeeHelp);
    return kExitNoDialog;
  }
  // The command line is the program's own: Qt sees only a program name.
  char name[] = "orbl2pdf";
  int argc = 1;
  char* argv[] = {name, nullptr};
  qInstallMessageHandler(StartUpMessages);
  QApplication toolkit(argc, argv);
  qInstallMessageHandler(nullptr);
  QApplication::setApplicationName(QStringLiteral("orbl2pdf"));
  QApplication::setDesktopFileName(QStringLiteral("orbl2pdf"));
  RunMainDialog(source);
  return 0;
}

void RunMainDialog(std::u16string_view source) {
  CQtMainDialog dialog;
  if (!source.empty()) dialog.SetSource(source);
  dialog.exec();
}
