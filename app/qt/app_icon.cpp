#include "app/qt/app_icon.h"

#include <QString>

QIcon AppIcon() {
  QIcon icon;
  for (const int size : kAppIconSizes) {
    icon.addFile(QStringLiteral(":/orbl2pdf/icons/orbl2pdf-%1.png").arg(size), QSize(size, size));
  }
  return icon;
}
