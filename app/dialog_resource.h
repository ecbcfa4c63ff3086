#ifndef APP_DIALOG_RESOURCE_H_
#define APP_DIALOG_RESOURCE_H_

#include <array>
#include <string_view>

#include "app/dialog_ids.h"

// Layout of the main dialog in dialog units: a horizontal unit is a quarter of the dialog
// font's average character width, a vertical unit an eighth of its height.

inline constexpr std::u16string_view kDialogCaption = u"Convert orbl to PDF";
inline constexpr int kDialogWidth = 319;
inline constexpr int kDialogHeight = 114;
inline constexpr int kDialogFontPoints = 9;

enum class ControlKind { kDefaultButton, kButton, kEdit, kLabel };

inline constexpr int kIdNone = -1;

struct ControlTemplate {
  ControlKind kind;
  int id;
  std::u16string_view text;
  int x;
  int y;
  int width;
  int height;
};

// In creation order, which is also the tab order of the controls that take focus.
inline constexpr std::array<ControlTemplate, 9> kDialogControls = {{
    {ControlKind::kDefaultButton, kIdSourceBrowse, u"Browse", 241, 19, 50, 14},
    {ControlKind::kEdit, kIdSourcePath, u"", 94, 20, 136, 13},
    {ControlKind::kLabel, kIdNone, u"Orbilink File:", 26, 22, 68, 10},
    {ControlKind::kLabel, kIdNone, u"PDF File:", 60, 43, 35, 8},
    {ControlKind::kEdit, kIdTargetPath, u"", 94, 39, 136, 13},
    {ControlKind::kDefaultButton, kIdTargetBrowse, u"Browse", 241, 39, 50, 14},
    {ControlKind::kButton, kIdExit, u"Exit", 241, 82, 50, 14},
    {ControlKind::kLabel, kIdNone,
     u"Note: orbl-protected and enforced tracking orbl document can't be converted.", 26, 65,
     268, 11},
    {ControlKind::kButton, kIdConvert, u"Convert", 180, 82, 50, 14},
}};

#endif  // APP_DIALOG_RESOURCE_H_
