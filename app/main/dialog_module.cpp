#include "app/main/dialog_module.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "app/main/dialog_front_end.h"
#include "app/main/dialog_module_interface.h"

namespace {

constexpr const char* kSeeHelp = "; see 'orbl2pdf --help' for the command line\n";

int Refuse(const char* what, const std::filesystem::path& module, const char* detail) {
  std::fprintf(stderr, "orbl2pdf: %s %s (%s)%s", what, module.c_str(), detail, kSeeHelp);
  return kExitNoDialog;
}

}  // namespace

int RunDialogModule(const std::vector<std::filesystem::path>& places, std::u16string_view source) {
  const auto found =
      std::find_if(places.begin(), places.end(), [](const std::filesystem::path& place) {
        std::error_code error;
        return place.is_absolute() && std::filesystem::is_regular_file(place, error);
      });
  if (found == places.end()) {
    std::fprintf(stderr, "orbl2pdf: the dialog is not installed%s", kSeeHelp);
    return kExitNoDialog;
  }
  // Local, so that the toolkit's symbols stay the module's own; now, so that a module that does
  // not fit fails here rather than halfway through the dialog.
  void* module = ::dlopen(found->c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) return Refuse("cannot load the dialog from", *found, ::dlerror());
  const auto* version = static_cast<const int*>(::dlsym(module, kDialogModuleInterfaceSymbol));
  const auto entry = reinterpret_cast<DialogModuleEntry>(::dlsym(module, kDialogModuleEntrySymbol));
  if (version == nullptr || *version != kDialogModuleInterface || entry == nullptr) {
    char detail[96];
    if (version == nullptr) {
      std::snprintf(detail, sizeof detail, "no interface version; this program needs %d",
                    kDialogModuleInterface);
    } else {
      std::snprintf(detail, sizeof detail, "interface %d; this program needs %d", *version,
                    kDialogModuleInterface);
    }
    ::dlclose(module);
    return Refuse("the dialog is of another version of orbl2pdf:", *found, detail);
  }
  // The module stays loaded until the process ends: the toolkit's own clean-up at exit runs
  // from it.
  return entry(source.data(), source.size());
}
