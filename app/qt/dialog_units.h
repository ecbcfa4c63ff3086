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
  DialogUnits(int average_char_width, int char_height)
      : base_x_(average_char_width), base_y_(char_height) {}

  int ToPixelsX(int units) const;
  int ToPixelsY(int units) const;
  QRect ToPixels(int x, int y, int width, int height) const;
  QSize ToPixels(int width, int height) const;

  int average_char_width() const { return base_x_; }
  int char_height() const { return base_y_; }

 private:
  int base_x_;
  int base_y_;
};

#endif  // APP_QT_DIALOG_UNITS_H_
