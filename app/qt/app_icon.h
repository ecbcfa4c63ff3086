#ifndef APP_QT_APP_ICON_H_
#define APP_QT_APP_ICON_H_

#include <QIcon>
#include <array>

// Sizes in pixels of the icon's PNG renderings, linked in as resources. Each size is drawn for
// itself, so that a scaled screen takes the rendering of twice the size instead of enlarging one.
inline constexpr std::array<int, 8> kAppIconSizes = {16, 22, 24, 32, 48, 64, 128, 256};

// The application icon with every rendering.
QIcon AppIcon();

#endif  // APP_QT_APP_ICON_H_
