#include <cstdio>

#include "app/main/dialog_front_end.h"

int RunDialogApplication(std::u16string_view) {
  std::fputs("orbl2pdf: this build has no dialog; see 'orbl2pdf --help' for the command line\n",
             stderr);
  return kExitNoDialog;
}
