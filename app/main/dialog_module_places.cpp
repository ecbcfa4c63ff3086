#include <filesystem>
#include <system_error>

#include "app/main/dialog_module.h"

std::vector<std::filesystem::path> DialogModulePlaces() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || !program.is_absolute()) return {};
  const std::filesystem::path folder = program.parent_path();
  return {folder / ORBL_DIALOG_MODULE_NAME,
          (folder / ORBL_DIALOG_MODULE_FOLDER / ORBL_DIALOG_MODULE_NAME).lexically_normal()};
}
