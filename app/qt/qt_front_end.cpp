#include "app/qt/qt_front_end.h"

#include <QApplication>

#include "app/convert_app.h"
#include "app/qt/qt_main_dialog.h"

int RunDialogApplication(int& argc, char** argv) {
  // The toolkit lives around the application: it is up before the engine starts and goes
  // down after the engine has shut down.
  QApplication toolkit(argc, argv);
  QApplication::setApplicationName(QStringLiteral("orbl2pdf"));
  CConvertOrblTopdfApp app;
  return app.Run([] {
    CQtMainDialog dialog;
    dialog.exec();
    return 0;
  });
}
