#include "app/qt/display_check.h"

bool EnvironmentNamesADisplay(const std::function<const char*(const char*)>& getEnv) {
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = getEnv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}
