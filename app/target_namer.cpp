#include "app/target_namer.h"

#include "app/batch_sources.h"
#include "base/utf8.h"

std::u16string NumberedName(std::u16string_view name, int number) {
  const size_t extension = name.size() - PathExtension(name).size();
  std::u16string numbered(name.substr(0, extension));
  numbered += u'-';
  numbered += QZ_NativeToWide(std::to_string(number));
  numbered += name.substr(extension);
  return numbered;
}

std::u16string CTargetNamer::Take(std::u16string_view folder, std::u16string_view name) {
  for (int number = 1;; ++number) {
    std::u16string target =
        JoinPath(folder, number == 1 ? std::u16string(name) : NumberedName(name, number));
    if (taken_.contains(target)) continue;
    if (const auto key = KeyOfPath(target); key && protected_.contains(*key)) continue;
    taken_.insert(target);
    return target;
  }
}
