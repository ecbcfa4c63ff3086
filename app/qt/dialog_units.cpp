#include "app/qt/dialog_units.h"

#include <QFontMetrics>
#include <QString>

namespace {

// units * base / divisor, rounded to the nearest pixel.
int Scale(int units, int base, int divisor) { return (units * base + divisor / 2) / divisor; }

// The average width of the 52 Latin letters, rounded: the width that dialog units are
// defined by, rather than the font's own (often widest-glyph biased) figure.
int AverageLetterWidth(const QFontMetrics& metrics) {
  const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  return (metrics.horizontalAdvance(letters) / 26 + 1) / 2;
}

}  // namespace

DialogUnits::DialogUnits(const QFont& font)
    : baseX_(AverageLetterWidth(QFontMetrics(font))), baseY_(QFontMetrics(font).height()) {}

int DialogUnits::ToPixelsX(int units) const { return Scale(units, baseX_, 4); }

int DialogUnits::ToPixelsY(int units) const { return Scale(units, baseY_, 8); }

QRect DialogUnits::ToPixels(int x, int y, int width, int height) const {
  return QRect(ToPixelsX(x), ToPixelsY(y), ToPixelsX(width), ToPixelsY(height));
}

QSize DialogUnits::ToPixels(int width, int height) const {
  return QSize(ToPixelsX(width), ToPixelsY(height));
}
