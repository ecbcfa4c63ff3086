// The two symbols the dialog's module exports (app/main/dialog_module_interface.h); everything
// else in it is local to it.
#include <cstddef>
#include <string_view>

#include "app/main/dialog_front_end.h"
#include "app/main/dialog_module_interface.h"

extern "C" {

[[gnu::visibility("default")]] extern const int orbl2pdf_dialog_interface;
const int orbl2pdf_dialog_interface = ORBL_DIALOG_MODULE_INTERFACE;

[[gnu::visibility("default")]] int ORBL_DIALOG_MODULE_ENTRY(const char16_t* source,
                                                            std::size_t length) {
  return RunDialogApplication(std::u16string_view(source, length));
}

}  // extern "C"
