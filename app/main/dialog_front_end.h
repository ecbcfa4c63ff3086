#ifndef APP_MAIN_DIALOG_FRONT_END_H_
#define APP_MAIN_DIALOG_FRONT_END_H_

#include <string_view>

// Exit status when the dialog cannot be shown: no display, or a build without the dialog.
inline constexpr int kExitNoDialog = 2;

// Runs the dialog application, opened on source when it is not empty (an absolute path); answers
// the process's exit status. Implemented by the dialog toolkit's front end (app/qt) inside the
// dialog's module; in the program by the loader that opens that module (dialog_loader.cpp), or,
// in a build without the dialog, by one that says so (no_dialog.cpp).
int RunDialogApplication(std::u16string_view source);

#endif  // APP_MAIN_DIALOG_FRONT_END_H_
