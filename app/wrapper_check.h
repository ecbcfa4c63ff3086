#ifndef APP_WRAPPER_CHECK_H_
#define APP_WRAPPER_CHECK_H_

#include <optional>

#include "app/convert_result.h"

class CPDF_DictObj;

// A protection wrapper in the trailer (a dictionary, or a stream's dictionary) refuses the
// document: the Orbilink wrapper (Type "TarvoOrbilinkDRM", ASCII case ignored) with its own
// result, any other type as other security. Nullopt when the trailer has no wrapper; a
// `Wrapper` entry of another kind is ignored.
std::optional<ConvertResult> WrapperResult(const CPDF_DictObj* trailer);

#endif  // APP_WRAPPER_CHECK_H_
