#ifndef APP_QT_QT_FRONT_END_H_
#define APP_QT_QT_FRONT_END_H_

#include <string_view>

// The dialog application on the Qt toolkit implements RunDialogApplication
// (app/main/dialog_front_end.h) for the dialog's module (module/), which the program opens to
// show the dialog: without a display it writes one line to standard error instead.

// Shows the dialog modally, on the application that already exists, opened on source when it is
// not empty; answers when it has closed.
void RunMainDialog(std::u16string_view source);

#endif  // APP_QT_QT_FRONT_END_H_
