#include "app/qt/qt_front_end.h"

#include <QApplication>

#include "app/qt/qt_main_dialog.h"

int RunDialogApplication(int& argc, char** argv) {
  QApplication toolkit(argc, argv);
  QApplication::setApplicationName(QStringLiteral("orbl2pdf"));
  CQtMainDialog dialog;
  dialog.exec();
  return 0;
}
