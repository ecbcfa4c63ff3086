#ifndef APP_MAIN_DIALOG_MODULE_H_
#define APP_MAIN_DIALOG_MODULE_H_

#include <filesystem>
#include <string_view>
#include <vector>

// The places the dialog's module may be, in the order they are tried: absolute paths, fixed by
// the program's own location and never searched for. The build tree's layout (the module beside
// the program) comes before the installed one (the program's private library folder).
std::vector<std::filesystem::path> DialogModulePlaces();

// Opens the first of places that is an absolute path to a file as the dialog's module and runs
// the dialog from it on source; answers the process's exit status. When there is none, or it cannot be loaded, or it
// is of another interface version, one line says so on standard error and the answer is
// kExitNoDialog.
int RunDialogModule(const std::vector<std::filesystem::path>& places, std::u16string_view source);

#endif  // APP_MAIN_DIALOG_MODULE_H_
