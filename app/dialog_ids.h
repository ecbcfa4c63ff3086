#ifndef APP_DIALOG_IDS_H_
#define APP_DIALOG_IDS_H_

// Control ids of the main dialog. Enter sends the command of id 1, which is the source Browse
// button, so Enter opens the source Browse dialog.
inline constexpr int kIdSourceBrowse = 1;
inline constexpr int kIdTargetBrowse = 3;
inline constexpr int kIdSourcePath = 1000;
inline constexpr int kIdTargetPath = 1001;
inline constexpr int kIdExit = 1002;
inline constexpr int kIdConvert = 1003;

inline constexpr int kIdDefaultCommand = kIdSourceBrowse;

#endif  // APP_DIALOG_IDS_H_
