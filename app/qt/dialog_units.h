#ifndef APP_QT_DIALOG_UNITS_H_
#define APP_QT_DIALOG_UNITS_H_

#include <QFont>
#include <QRect>
#include <QSize>

// Converts dialog units to pixels for one font: a horizontal unit is a quarter of the font's
// average character width, a vertical unit an eighth of its height.
class DialogUnits {
 public:
  explicit DialogUnits(const QFont& font);
  DialogUnits(int averageCharWidth, int charHeight)
      : baseX_(averageCharWidth), baseY_(charHeight) {}

  int ToPixelsX(int units) const;
  int ToPixelsY(int units) const;
  QRect ToPixels(int x, int y, int width, int height) const;
  QSize ToPixels(int width, int height) const;

  int average_char_width() const { return baseX_; }
  int char_height() const { return baseY_; }

 private:
  int baseX_;
  int baseY_;
};

#endif  // APP_QT_DIALOG_UNITS_H_
