#ifndef TESTS_APP_TEMP_FOLDER_H_
#define TESTS_APP_TEMP_FOLDER_H_

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "base/utf8.h"

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orbl_app_XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // The path of name inside the folder, as UTF-16 for the dialog's fields.
  std::u16string Wide(std::string_view name = {}) const {
    return QZ_NativeToWide((path_ / name).string());
  }

  // Creates a file holding contents; answers its path as UTF-16.
  std::u16string WriteFile(std::string_view name, std::string_view contents) const {
    std::ofstream(path_ / name, std::ios::binary) << contents;
    return Wide(name);
  }

 private:
  std::filesystem::path path_;
};

#endif  // TESTS_APP_TEMP_FOLDER_H_
