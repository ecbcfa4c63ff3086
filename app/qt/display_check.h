#ifndef APP_QT_DISPLAY_CHECK_H_
#define APP_QT_DISPLAY_CHECK_H_

#include <functional>
#include <string_view>

// Whether the environment names a display the dialog could open on: a platform chosen for Qt
// (QT_QPA_PLATFORM), an X display (DISPLAY) or a Wayland display (WAYLAND_DISPLAY). An empty
// value counts as unset. getEnv answers a variable's value, or null when it is unset.
bool EnvironmentNamesADisplay(const std::function<const char*(const char*)>& getEnv);

#endif  // APP_QT_DISPLAY_CHECK_H_
