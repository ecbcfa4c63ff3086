#include "app/wrapper_check.h"

#include "pdf/objects/dict_object.h"

std::optional<ConvertResult> WrapperResult(const CPDF_DictObj* trailer) {
  const CPDF_DictObj* wrapper = DictAt(trailer, "Wrapper");
  if (!wrapper) return std::nullopt;
  return TextAt(wrapper, "Type").EqualNoCase("TarvoOrbilinkDRM") ? kProtectedOrbilink
                                                                 : kOtherSecurity;
}
