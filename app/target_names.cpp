#include "app/target_names.h"

#include "app/path_tests.h"

namespace {

// The path without the extension of its last component. A period in a folder name is not an
// extension: cutting there would propose a file in the parent folder named after the folder.
std::u16string_view WithoutExtension(std::u16string_view path) {
  return path.substr(0, path.size() - PathExtension(path).size());
}

}  // namespace

std::u16string ProposeTargetPath(std::u16string_view sourcePath) {
  std::u16string target{WithoutExtension(sourcePath)};
  target += kConvertedSuffix;
  return target;
}

std::u16string ProposeTargetName(std::u16string_view sourcePath) {
  return ProposeTargetPath(FileNamePart(sourcePath));
}
