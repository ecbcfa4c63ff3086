#ifndef APP_MAIN_DIALOG_MODULE_INTERFACE_H_
#define APP_MAIN_DIALOG_MODULE_INTERFACE_H_

#include <cstddef>

// The dialog is a module the program opens only when it shows the dialog, so that a command-line
// run never maps the display toolkit. The module exports two C symbols: the interface version it
// was built for, and the entry point, whose name carries that version too, so that a module of
// another version is refused before anything of it runs. Raise the version whenever the entry's
// parameters or meaning change.
#define ORBL_DIALOG_MODULE_INTERFACE 1
#define ORBL_DIALOG_MODULE_ENTRY orbl2pdf_dialog_entry_v1

#define ORBL_DIALOG_MODULE_STRING_(name) #name
#define ORBL_DIALOG_MODULE_STRING(name) ORBL_DIALOG_MODULE_STRING_(name)

inline constexpr int kDialogModuleInterface = ORBL_DIALOG_MODULE_INTERFACE;
inline constexpr const char* kDialogModuleInterfaceSymbol = "orbl2pdf_dialog_interface";
inline constexpr const char* kDialogModuleEntrySymbol =
    ORBL_DIALOG_MODULE_STRING(ORBL_DIALOG_MODULE_ENTRY);

// Runs the dialog application on source (UTF-16, length code units, an absolute path or empty)
// and answers the process's exit status, as RunDialogApplication does.
extern "C" {
using DialogModuleEntry = int (*)(const char16_t* source, std::size_t length);
}

#endif  // APP_MAIN_DIALOG_MODULE_INTERFACE_H_
