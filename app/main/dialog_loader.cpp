#include "app/main/dialog_front_end.h"
#include "app/main/dialog_module.h"

int RunDialogApplication(std::u16string_view source) {
  return RunDialogModule(DialogModulePlaces(), source);
}
